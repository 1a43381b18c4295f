/*
 * Loads pictures into shared textures by URI and lets callers edit their pixels. load() queues a
 * texture and books one tick, on which loadPending reads the queue and ends each load in
 * finishLoad or failLoad; loadNow does the same work at once. Edits grow a dirty rectangle that a
 * renderer collects with takeDirty, after which it may drop the pixels of an unedited file
 * picture, and image() reads them back. The cache, the queue and the two event dispatchers live in
 * one State reached through mod().
 */
#include "engine/Texture.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Files.hpp"
#include "engine/Log.hpp"
#include "engine/ResourcePath.hpp"

namespace engine {

namespace {
struct State {
    Dispatcher<const textures::ResourceEvent&> loaded, unloaded;
    // Weak, so the cache keeps no texture alive; an expired entry counts as absent and is replaced
    // by the next load of its URI.
    std::unordered_map<std::string, std::weak_ptr<Texture>> byUri;
    std::vector<std::weak_ptr<Texture>> pending;
    std::size_t sweepAt = 64;  // pending's size at which textures dropped before their load are swept out
    bool scheduled = false;
};
bool exiting = false;  // textures destroyed at exit fire nothing: their listeners may be gone
struct ExitGuard {
    ~ExitGuard() { exiting = true; }
};
State& mod() {
    // Made on the first call and destroyed at program exit, which sets exiting.
    static ExitGuard guard;
    return moduleState<State>();
}

void fire(Dispatcher<const textures::ResourceEvent&>& d, const Texture& t) {
    // byteSize() is 0 unless the texture is ready, so this must run before the state changes, as
    // unload() does.
    d.fire(textures::ResourceEvent{t.byteSize(), "Texture", t.uri()});
}

std::optional<Image> readImage(const std::string& uri) {
    std::string path = resolveResourcePath(uri);
    auto bytes = files::read(path);
    if (!bytes) {
        log::print("Cannot open uri " + path);
        return std::nullopt;
    }
    std::string err;
    auto img = image::decode(*bytes, &err);
    if (!img) log::print("Cannot decode texture " + path + ": " + err);
    return img;
}

void loadPending() {
    auto& s = mod();
    s.scheduled = false;
    // The queue is taken out and scheduled cleared first, so a loaded listener that calls load()
    // fills a new queue and books another tick instead of growing the list being walked.
    auto list = std::move(s.pending);
    s.pending.clear();
    s.sweepAt = 64;
    for (auto& w : list) {
        auto t = w.lock();
        // Passes over textures that were dropped, unloaded or already finished by loadNow.
        if (!t || t->state() != Texture::State::Loading) continue;
        if (auto img = readImage(t->uri()))
            t->finishLoad(std::move(*img), true);
        else
            t->failLoad();
    }
}
}  // namespace

Texture::~Texture() {
    if (ready() && !exiting) fire(mod().unloaded, *this);
}

void Texture::markDirty(int x, int y, int w, int h) {
    Rect r{double(x), double(y), double(x + w), double(y + h)};
    // Changes merge into their bounding box: 10 × 10 at (0, 0) and 5 × 5 at (50, 20) give 0, 0,
    // 55, 25.
    if (!hasDirty_)
        dirty_ = r;
    else
        dirty_ = {std::min(dirty_.left, r.left), std::min(dirty_.top, r.top), std::max(dirty_.right, r.right),
                  std::max(dirty_.bottom, r.bottom)};
    hasDirty_ = true;
}

bool Texture::takeDirty(Rect& region) {
    if (!hasDirty_) return false;
    region = dirty_;
    hasDirty_ = false;
    return true;
}

const Image& Texture::image() const {
    if (dropped_) {
        dropped_ = false;
        auto img = readImage(uri_);
        // dropPixels leaves width_ and height_ alone, so a file whose picture has changed size is
        // noticed here.
        if (img && img->width == width_ && img->height == height_) {
            image_ = std::move(*img);
        } else {
            // The file has gone or changed since: drawn blank at the size it had.
            log::print("Cannot read texture " + uri_ + " again; it stays blank");
            image_ = Image(width_, height_);
            // Stops dropPixels from dropping the blank picture, which would cause another read.
            fromFile_ = false;
        }
    }
    return image_;
}

bool Texture::dropPixels() {
    // Edited pixels cannot be had from the file again, and a dirty region is still waiting for the
    // renderer, so in both cases the pixels stay.
    if (!ready() || !fromFile_ || dropped_ || hasDirty_) return false;
    image_ = Image{};
    dropped_ = true;
    return true;
}

void Texture::clearRect(int x, int y, int w, int h) {
    if (!ready()) return;
    // Brings dropped pixels back before the edit; clearing fromFile_ then keeps dropPixels from
    // losing it.
    image();
    fromFile_ = false;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, image_.width), y1 = std::min(y + h, image_.height);
    if (x1 <= x0 || y1 <= y0) return;
    for (int row = y0; row < y1; ++row) std::memset(image_.at(x0, row), 0, static_cast<std::size_t>(x1 - x0) * 4);
    markDirty(x0, y0, x1 - x0, y1 - y0);
}

void Texture::upload(int x, int y, int w, int h, const std::uint8_t* data, Format format, int pitch) {
    if (!ready() || !data || w <= 0 || h <= 0) return;
    image();
    fromFile_ = false;
    int bpp = format == Format::RGBA ? 4 : 1;
    if (pitch <= 0) pitch = w * bpp;
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, image_.width), y1 = std::min(y + h, image_.height);
    if (x1 <= x0 || y1 <= y0) return;
    for (int row = y0; row < y1; ++row) {
        // Skips the clipped part of the source: with x = -2 and w = 10 in a wide enough texture,
        // x0 is 0, the source starts 2 pixels in and 8 are copied.
        const std::uint8_t* src =
            data + static_cast<std::size_t>(row - y) * pitch + static_cast<std::size_t>(x0 - x) * bpp;
        std::uint8_t* dst = image_.at(x0, row);
        if (format == Format::RGBA) {
            std::memcpy(dst, src, static_cast<std::size_t>(x1 - x0) * 4);
            continue;
        }
        for (int i = 0; i < x1 - x0; ++i, dst += 4) {
            dst[0] = dst[1] = dst[2] = 255;
            dst[3] = src[i];
        }
    }
    markDirty(x0, y0, x1 - x0, y1 - y0);
}

void Texture::unload() {
    if (state_ == State::Unloaded) return;
    bool wasReady = ready();
    if (wasReady && !exiting) fire(mod().unloaded, *this);
    state_ = State::Unloaded;
    image_ = Image{};
    width_ = height_ = 0;
    fromFile_ = dropped_ = false;
    gpu.reset();
    hasDirty_ = false;
    if (!exiting) {
        auto& m = mod().byUri;
        auto it = m.find(uri_);
        // After a failed load, a new load() may have put another texture under this URI; that
        // entry must stay.
        if (it != m.end() && it->second.lock().get() == this) m.erase(it);
    }
}

void Texture::finishLoad(Image img, bool fromFile) {
    image_ = std::move(img);
    width_ = image_.width, height_ = image_.height;
    fromFile_ = fromFile;
    dropped_ = false;
    state_ = State::Ready;
    // The old GPU copy goes and the whole picture is marked dirty. The event comes last, when size
    // and state are set.
    gpu.reset();
    markDirty(0, 0, image_.width, image_.height);
    fire(mod().loaded, *this);
}

void Texture::failLoad() {
    state_ = State::Failed;
    image_ = Image{};
    width_ = height_ = 0;
    fromFile_ = dropped_ = false;
}

namespace textures {

Dispatcher<const ResourceEvent&>& loaded() { return mod().loaded; }
Dispatcher<const ResourceEvent&>& unloaded() { return mod().unloaded; }

namespace {
Texture::Ptr cached(const std::string& uri) {
    auto& m = mod().byUri;
    auto it = m.find(uri);
    if (it == m.end()) return nullptr;
    auto t = it->second.lock();
    // A texture still loading is returned as it is. A failed or unloaded one counts as a miss, so
    // the next load makes a new object and old holders keep theirs.
    if (!t || t->state() == Texture::State::Unloaded || t->state() == Texture::State::Failed) return nullptr;
    return t;
}
}  // namespace

Texture::Ptr load(const std::string& uri) {
    if (auto t = cached(uri)) return t;
    auto t = std::make_shared<Texture>(uri);
    auto& s = mod();
    s.byUri[uri] = t;
    // A texture dropped before its load still holds its block through the
    // entry: while no frame runs (one long build after another), sweep them
    // out whenever the list has doubled, so it stays about the size of what is alive.
    if (s.pending.size() >= s.sweepAt) {
        std::erase_if(s.pending, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
        // With 50 alive the next sweep comes at 100 entries, with 20 alive at 64.
        s.sweepAt = std::max<std::size_t>(64, s.pending.size() * 2);
    }
    s.pending.push_back(t);
    if (!s.scheduled) {
        s.scheduled = true;
        Engine::get().root()->nextTick(loadPending);
    }
    return t;
}

Texture::Ptr loadNow(const std::string& uri) {
    // A texture still waiting from load() is finished in place below, so its holders see it ready
    // too.
    auto t = cached(uri);
    if (t && t->ready()) return t;
    if (!t) {
        t = std::make_shared<Texture>(uri);
        mod().byUri[uri] = t;
    }
    if (auto img = readImage(uri))
        t->finishLoad(std::move(*img), true);
    else
        t->failLoad();
    return t;
}

namespace {
// Picture sizes read from headers, by resolved path; an entry holds while no
// file has changed since (a stat per lookup cost more than the lookup).
struct SizeMemo {
    struct Entry {
        std::uint64_t changes;
        image::Size size;
    };
    std::unordered_map<std::string, Entry> byPath;
};
}  // namespace

image::Size imageSize(const std::string& uri) {
    if (auto t = cached(uri); t && t->ready()) return {t->width(), t->height()};
    std::string path = resolveResourcePath(uri);
    auto& memo = moduleState<SizeMemo>().byPath;
    // Taken before the file is read, so a change counted during the read makes the new entry stale
    // instead of wrongly current.
    std::uint64_t changes = files::changeCount();
    if (auto it = memo.find(path); it != memo.end() && it->second.changes == changes) return it->second.size;
    auto bytes = files::read(path);
    if (!bytes) {
        log::print("Cannot open uri " + path);
        return {};
    }
    if (auto s = image::size(*bytes)) {
        if (memo.size() >= 4096) memo.clear();  // a bound, not a policy: sizes are cheap to read again
        memo[path] = {changes, *s};
        return *s;
    }
    // Not a header decode takes: decoding says why, as loading it would.
    std::string err;
    if (!image::decode(*bytes, &err)) log::print("Cannot decode texture " + path + ": " + err);
    return {};
}

Texture::Ptr createBlank(int w, int h, const std::string& name) {
    auto t = std::make_shared<Texture>(name);
    // The texture is not entered in byUri, so load() with the same name does not find it; the
    // loaded event still fires.
    t->finishLoad(Image(std::max(w, 0), std::max(h, 0)));
    return t;
}

}  // namespace textures
}  // namespace engine
