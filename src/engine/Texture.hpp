#pragma once
// Textures by URI (PNG or JPEG through the resource path hook), loaded on a
// later frame so that a caller sees size 0 until the picture is ready, and
// blank textures that glyph atlases fill rectangle by rectangle.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Dispatcher.hpp"
#include "engine/Geometry.hpp"
#include "engine/Image.hpp"

namespace engine {

// What a renderer keeps on a texture (its GPU copy); freed with the texture.
struct GpuTexture {
    virtual ~GpuTexture() = default;
};

class Texture {
public:
    using Ptr = std::shared_ptr<Texture>;
    enum class State { Loading, Ready, Failed, Unloaded };

    explicit Texture(std::string uri) : uri_(std::move(uri)) {}
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& uri() const { return uri_; }
    State state() const { return state_; }
    bool ready() const { return state_ == State::Ready; }
    // Pixel size; 0 while loading, after a failure and after unload.
    int width() const { return ready() ? width_ : 0; }
    int height() const { return ready() ? height_ : 0; }
    std::size_t byteSize() const { return ready() ? std::size_t(width_) * std::size_t(height_) * 4 : 0; }

    // Blank textures: clear to transparent, or copy in a block of pixels.
    enum class Format { RGBA, Alpha };  // Alpha: one byte per pixel, drawn white
    void clearRect(int x, int y, int w, int h);
    // `pitch` is the bytes per source row (0: tightly packed). Clipped to the texture.
    void upload(int x, int y, int w, int h, const std::uint8_t* data, Format format, int pitch = 0);

    // Drops the pixels and the GPU copy and fires the unload event.
    void unload();

    // For renderers: the pixels, the region changed since the last take, the GPU copy.
    const Image& image() const;
    bool takeDirty(Rect& region);
    std::unique_ptr<GpuTexture> gpu;
    // A renderer that has made the GPU copy of a picture read from its file,
    // and not changed since, lets the CPU copy go (false: it is kept); should
    // the pixels be asked for again, `image` reads the file again.
    bool dropPixels();

    // Used by the loader; `fromFile`: the pixels are the file's, as decoded.
    void finishLoad(Image img, bool fromFile = false);
    void failLoad();

private:
    void markDirty(int x, int y, int w, int h);
    std::string uri_;
    mutable Image image_;  // read again from the file when a renderer dropped it
    int width_ = 0, height_ = 0;
    State state_ = State::Loading;
    Rect dirty_;
    bool hasDirty_ = false;
    mutable bool fromFile_ = false;
    mutable bool dropped_ = false;
};

namespace textures {

struct ResourceEvent {
    std::size_t size = 0;  // bytes of pixels
    std::string type;      // "Texture"
    std::string uri;
};
Dispatcher<const ResourceEvent&>& loaded();
Dispatcher<const ResourceEvent&>& unloaded();

// Starts loading; the texture becomes ready on a later frame. A URI already
// loading or loaded gives the same texture.
Texture::Ptr load(const std::string& uri);
// Loads at once (a failure leaves the texture Failed, with size 0).
Texture::Ptr loadNow(const std::string& uri);
// The pixel size of a picture: a loaded texture's, else read from the
// file's header without decoding it; {0, 0} when the file cannot be read
// or is no picture.
image::Size imageSize(const std::string& uri);
// A transparent texture of w × h pixels, ready at once.
Texture::Ptr createBlank(int w, int h, const std::string& name = "blank");

}  // namespace textures
}  // namespace engine
