/*
 * Expands a requested path into candidates by running it through a chain of filters, then picks
 * the first one that exists. The chain lives in per-module state, reached through state(), which
 * also makes sure the engine hook is set. The scale and locale filters each have a slot beside the
 * chain, so setting one again replaces the earlier one where it stands. The engine hook passes on
 * only the path; a caller that needs the scale calls mainFilter itself.
 */
#include "kilnplugins/resourceFilter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"
#include "engine/Screen.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora::resourceFilter {

namespace {

struct State {
    std::vector<Filter> chain;
    Filter scaleFilter;
    Filter localeFilter;
    bool installed = false;
};

State& raw() { return engine::moduleState<State>(); }

State& state() {
    // Installed on first use, and again after an engine reset dropped the hook.
    if (!engine::hasResourcePathHook()) install();
    return raw();
}

// Replaces `slot` in the chain, or appends the new filter when there is none.
void putInPlace(Filter& slot, Filter f) {
    // The slot must still hold the old filter here, since that is how its place in the chain is
    // found.
    replaceFilter(f, slot);
    slot = std::move(f);
}

struct SuffixOrder {
    std::vector<std::pair<std::string, double>> pairs;
    // The content scale that pairs is sorted for; empty until the first sort.
    std::optional<double> forScale;
};

}  // namespace

Filter makeFilter(FilterFn fn) { return std::make_shared<const FilterFn>(std::move(fn)); }

Filter addFilter(Filter f) {
    // An empty filter is never stored, because filter() calls each entry without a check.
    if (f) state().chain.push_back(f);
    return f;
}

Filter replaceFilter(Filter f, const Filter& old) {
    auto& chain = state().chain;
    auto it = old ? std::find(chain.begin(), chain.end(), old) : chain.end();
    if (it != chain.end()) {
        if (f)
            *it = f;
        else
            chain.erase(it);
    } else if (f) {
        chain.push_back(f);
    }
    return f;
}

void removeFilter(const Filter& f) {
    auto& chain = state().chain;
    auto it = std::find(chain.begin(), chain.end(), f);
    if (it != chain.end()) chain.erase(it);
}

Candidates filter(std::string_view path) {
    Candidates list{{std::string(path), 1}};
    auto chain = state().chain;  // a filter may change the chain
    for (const auto& f : chain) list = (*f)(std::move(list));
    return list;
}

const std::vector<Filter>& filters() { return state().chain; }

void setContentScaleSuffixFilter(std::map<std::string, double> suffixes) {
    // Keeps the unsuffixed file among the candidates; a factor the caller gave for it stands.
    suffixes.try_emplace("", 1.0);
    auto order = std::make_shared<SuffixOrder>();
    order->pairs.assign(suffixes.begin(), suffixes.end());
    Filter f = makeFilter([order](Candidates in) {
        double cs = engine::screen::contentScale();
        // Sorts again only when the content scale has changed. At scale 2, factors 1 and 2 lie 1
        // and 0 away, so the suffix with factor 2 is tried first.
        if (order->forScale != cs) {
            std::stable_sort(order->pairs.begin(), order->pairs.end(), [cs](const auto& a, const auto& b) {
                return std::abs(a.second - cs) < std::abs(b.second - cs);
            });
            order->forScale = cs;
        }
        Candidates out;
        out.reserve(in.size() * order->pairs.size());
        for (const auto& c : in) {
            auto [base, ext] = uri::splitext(c.path);
            for (const auto& [suffix, scale] : order->pairs) out.push_back({base + suffix + ext, c.scale * scale});
        }
        return out;
    });
    putInPlace(state().scaleFilter, std::move(f));
}

void removeScaleFilter() {
    removeFilter(state().scaleFilter);
    state().scaleFilter.reset();
}

void setLocaleSubdirFilter() {
    Filter f = makeFilter([](Candidates in) {
        Candidates out;
        const std::string& locale = engine::files::locale();
        for (auto& c : in) {
            auto [folder, name] = uri::split(c.path);
            // Built before c is moved from below. For "de", "img/a.png" gives "img/de/a.png" and
            // "a.png" gives "de/a.png"; the plain path follows as the fallback.
            std::string localised = folder.empty() ? locale + "/" + name : folder + "/" + locale + "/" + name;
            out.push_back({std::move(localised), c.scale});
            out.push_back(std::move(c));
        }
        return out;
    });
    putInPlace(state().localeFilter, std::move(f));
}

void removeLocaleFilter() {
    removeFilter(state().localeFilter);
    state().localeFilter.reset();
}

Filter downloadedFilesFilter() {
    return makeFilter([](Candidates in) {
        Candidates out;
        out.reserve(in.size() * 2);
        for (auto& c : in) {
            out.push_back({uri::normjoin("data://cache", uri::reluri(c.path, "res://")), c.scale});
            out.push_back(std::move(c));
        }
        return out;
    });
}

Resolution mainFilter(std::string_view path) {
    if (!path.empty() && path.front() == '@') return {std::string(path.substr(1)), std::nullopt};
    // The "@" put before each candidate makes mainFilter return at once if the check comes back
    // through the hook, instead of running the chain again.
    for (auto& c : filter(path))
        if (engine::files::exists("@" + c.path)) return {std::move(c.path), c.scale};
    return {std::string(path), std::nullopt};
}

void install() {
    engine::setResourcePathHook([](std::string_view uri) { return mainFilter(uri).path; });
    raw().installed = true;
}

bool installed() { return state().installed; }

}  // namespace velmora::resourceFilter
