#pragma once
// Resolution of every resource path before it is opened: a chain of filters
// turns the requested path into an ordered list of candidates, and the first
// that exists is used. A leading "@" bypasses the chain.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::resourceFilter {

struct Candidate {
    std::string path;
    double scale = 1;
    bool operator==(const Candidate&) const = default;
};
using Candidates = std::vector<Candidate>;

// A filter is compared by identity, so that it can be replaced and removed.
using FilterFn = std::function<Candidates(Candidates)>;
using Filter = std::shared_ptr<const FilterFn>;
Filter makeFilter(FilterFn fn);

// What `mainFilter` answers: the path to open and its scale, or no scale when
// the path bypassed the chain (a leading "@") or no candidate exists.
struct Resolution {
    std::string path;
    std::optional<double> scale;
};

Filter addFilter(Filter f);
// f takes old's place (f empty: old is removed); appended when old is not in the chain.
Filter replaceFilter(Filter f, const Filter& old);
void removeFilter(const Filter& f);
// The candidate list for path after the whole chain.
Candidates filter(std::string_view path);
const std::vector<Filter>& filters();

// Suffix (before the extension) to scale factor; the empty suffix is added with 1.
void setContentScaleSuffixFilter(std::map<std::string, double> suffixes);
void removeScaleFilter();
void setLocaleSubdirFilter();
void removeLocaleFilter();

// Puts "data://cache/" + the path relative to "res://" ahead of each candidate.
Filter downloadedFilesFilter();

Resolution mainFilter(std::string_view path);

// Makes mainFilter the engine's resource path hook (done on first use of this module).
void install();
// Whether mainFilter is the hook in place.
bool installed();

}  // namespace velmora::resourceFilter
