/*
 * Collects triangles into batches and draws them with one small OpenGL shader program. The factory
 * loads the entry points and builds the program before it hands the backend out. Within a frame,
 * beginFrame sets the state that later steps rely on, draw queues vertices as long as state and
 * texture stay the same, and flush sends the queue as a single draw call. Textures are uploaded
 * when first drawn and patched when their pixels change. A flag shared with each texture tells
 * whether its context still lives, and a fence at the end of each frame keeps the driver from
 * falling far behind.
 */
#include "engine/GLBackend.hpp"

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/Display.hpp"
#include "engine/Log.hpp"

namespace engine {

namespace {

// The GL 2.0 entry points that libGL need not export.
struct GL2 {
    GLuint (*CreateShader)(GLenum);
    void (*ShaderSource)(GLuint, GLsizei, const char* const*, const GLint*);
    void (*CompileShader)(GLuint);
    void (*GetShaderiv)(GLuint, GLenum, GLint*);
    void (*GetShaderInfoLog)(GLuint, GLsizei, GLsizei*, char*);
    GLuint (*CreateProgram)();
    void (*AttachShader)(GLuint, GLuint);
    void (*BindAttribLocation)(GLuint, GLuint, const char*);
    void (*LinkProgram)(GLuint);
    void (*GetProgramiv)(GLuint, GLenum, GLint*);
    void (*UseProgram)(GLuint);
    void (*DeleteShader)(GLuint);
    void (*DeleteProgram)(GLuint);
    GLint (*GetUniformLocation)(GLuint, const char*);
    void (*Uniform1f)(GLint, GLfloat);
    void (*Uniform1i)(GLint, GLint);
    void (*Uniform2f)(GLint, GLfloat, GLfloat);
    void (*EnableVertexAttribArray)(GLuint);
    void (*VertexAttribPointer)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*);
    void (*GenBuffers)(GLsizei, GLuint*);
    void (*BindBuffer)(GLenum, GLuint);
    void (*BufferData)(GLenum, std::ptrdiff_t, const void*, GLenum);
    void (*DeleteBuffers)(GLsizei, const GLuint*);
    // Fences (GL 3.2 or ARB_sync); null where the context has none.
    void* (*FenceSync)(GLenum, GLbitfield) = nullptr;
    GLenum (*ClientWaitSync)(void*, GLbitfield, std::uint64_t) = nullptr;
    void (*DeleteSync)(void*) = nullptr;

    bool load(GLProcLoader get) {
        bool ok = true;
        // Casts the address to whatever type the field has, so the field declarations above are
        // the only place where signatures are written. A wrong one there would not be noticed
        // here.
        auto one = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(get(name));
            if (!fn) ok = false;
        };
        one(CreateShader, "glCreateShader");
        one(ShaderSource, "glShaderSource");
        one(CompileShader, "glCompileShader");
        one(GetShaderiv, "glGetShaderiv");
        one(GetShaderInfoLog, "glGetShaderInfoLog");
        one(CreateProgram, "glCreateProgram");
        one(AttachShader, "glAttachShader");
        one(BindAttribLocation, "glBindAttribLocation");
        one(LinkProgram, "glLinkProgram");
        one(GetProgramiv, "glGetProgramiv");
        one(UseProgram, "glUseProgram");
        one(DeleteShader, "glDeleteShader");
        one(DeleteProgram, "glDeleteProgram");
        one(GetUniformLocation, "glGetUniformLocation");
        one(Uniform1f, "glUniform1f");
        one(Uniform1i, "glUniform1i");
        one(Uniform2f, "glUniform2f");
        one(EnableVertexAttribArray, "glEnableVertexAttribArray");
        one(VertexAttribPointer, "glVertexAttribPointer");
        one(GenBuffers, "glGenBuffers");
        one(BindBuffer, "glBindBuffer");
        one(BufferData, "glBufferData");
        one(DeleteBuffers, "glDeleteBuffers");
        // The result is fixed before the fences are looked up, so a context without them is still
        // accepted.
        bool required = ok;
        one(FenceSync, "glFenceSync");
        one(ClientWaitSync, "glClientWaitSync");
        one(DeleteSync, "glDeleteSync");
        // The fences work only as a set. endFrame tests FenceSync alone, so nulling it turns off
        // all three.
        if (!ok) FenceSync = nullptr;
        return required;
    }
};

// Values of GL names newer than 1.1, which GL/gl.h need not define.
constexpr GLenum kSyncGpuCommandsComplete = 0x9117, kTimeoutExpired = 0x911B;
constexpr GLbitfield kSyncFlushCommands = 0x1;
constexpr GLenum kArrayBuffer = 0x8892, kStreamDraw = 0x88E0, kCompileStatus = 0x8B81, kLinkStatus = 0x8B82,
                 kVertexShader = 0x8B31, kFragmentShader = 0x8B30, kClampToEdge = 0x812F;

// Positions come in pixels with y pointing down, and the shader maps them to clip space, where y
// points up. In an 800x600 view the point (200, 150) becomes (-0.5, 0.5).
const char* kVertexSrc = R"(#version 120
attribute vec2 aPos;
attribute vec2 aUV;
attribute vec4 aColor;
uniform vec2 uView;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uView.x * 2.0 - 1.0, 1.0 - aPos.y / uView.y * 2.0, 0.0, 1.0);
}
)";

// Colour factors above 1 brighten; grey takes the luminance first.
const char* kFragmentSrc = R"(#version 120
uniform sampler2D uTex;
uniform float uGrey;
varying vec2 vUV;
varying vec4 vColor;
void main() {
    vec4 t = texture2D(uTex, vUV);
    if (uGrey > 0.5) t.rgb = vec3(dot(t.rgb, vec3(0.299, 0.587, 0.114)));
    gl_FragColor = vec4(t.rgb * vColor.rgb, t.a * vColor.a);
}
)";

// A GL texture that dies with its engine texture, unless the context died first.
struct GLTexture : GpuTexture {
    GLuint id = 0;
    // No GL wrap mode has the value -1, so the first use of the texture always sets one.
    GLint wrap = -1;
    // The engine texture owns this object and may outlive the backend. Once the flag is false the
    // GL name is gone with its context, and deleting it could hit a texture of a newer one.
    std::shared_ptr<bool> contextAlive;
    ~GLTexture() override {
        if (*contextAlive) glDeleteTextures(1, &id);
    }
};

class GLBackend : public RenderBackend {
public:
    explicit GLBackend(const GL2& gl) : gl_(gl) {}
    // Needs the context still current, since it deletes GL objects itself. After a failed init
    // some names are still 0, which the GL delete calls ignore.
    ~GLBackend() override {
        if (frameFence_) gl_.DeleteSync(frameFence_);
        *alive_ = false;
        glDeleteTextures(1, &white_);
        gl_.DeleteBuffers(1, &vbo_);
        gl_.DeleteProgram(program_);
    }

    const char* name() const override { return "GL"; }
    bool init();
    void beginFrame(int width, int height, Color clear) override;
    void draw(const DrawState& state, const Vertex* v, std::size_t count) override;
    void flush() override;
    void endFrame() override;
    std::optional<Image> readPixels() override;
    int drawCalls() const override { return drawCalls_; }
    void finish() override {
        flush();
        glFinish();
    }
    void present(Display& display) override { display.present(); }

private:
    GLuint compile(GLenum kind, const char* src);
    GLuint textureFor(Texture& t);
    void apply(const DrawState& s, GLuint tex);
    void waitForFence(void* fence);

    GL2 gl_;
    // Serves also as the identity of this context: textureFor compares the pointers, not just the
    // value, to see whether a texture was made here.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    GLuint program_ = 0, vbo_ = 0, white_ = 0;
    GLint uView_ = -1, uGrey_ = -1, uTex_ = -1;
    int width_ = 0, height_ = 0;
    // All queued vertices share pendingState_ and pendingTex_, which mean something only while
    // this is not empty. Clearing it keeps the memory for the next batch.
    std::vector<Vertex> pending_;
    DrawState pendingState_;
    GLuint pendingTex_ = 0;
    int drawCalls_ = 0;
    void* frameFence_ = nullptr;  // the end of the frame before
};

// Returns 0 on failure, a name GL never gives to a shader, after logging the driver's message.
GLuint GLBackend::compile(GLenum kind, const char* src) {
    GLuint s = gl_.CreateShader(kind);
    gl_.ShaderSource(s, 1, &src, nullptr);
    gl_.CompileShader(s);
    GLint ok = 0;
    gl_.GetShaderiv(s, kCompileStatus, &ok);
    if (!ok) {
        char msg[1024] = {};
        gl_.GetShaderInfoLog(s, sizeof msg - 1, nullptr, msg);
        log::print(std::string("renderer: shader does not compile: ") + msg);
        gl_.DeleteShader(s);
        return 0;
    }
    return s;
}

bool GLBackend::init() {
    GLuint vs = compile(kVertexShader, kVertexSrc), fs = compile(kFragmentShader, kFragmentSrc);
    if (!vs || !fs) return false;
    program_ = gl_.CreateProgram();
    gl_.AttachShader(program_, vs);
    gl_.AttachShader(program_, fs);
    // Slots take effect only at linking, so they are bound before it. flush and beginFrame use the
    // same numbers 0, 1 and 2.
    gl_.BindAttribLocation(program_, 0, "aPos");
    gl_.BindAttribLocation(program_, 1, "aUV");
    gl_.BindAttribLocation(program_, 2, "aColor");
    gl_.LinkProgram(program_);
    // The program keeps attached shaders alive, so their own names can be given up now.
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    GLint ok = 0;
    gl_.GetProgramiv(program_, kLinkStatus, &ok);
    if (!ok) {
        log::print("renderer: shader program does not link");
        return false;
    }
    uView_ = gl_.GetUniformLocation(program_, "uView");
    uGrey_ = gl_.GetUniformLocation(program_, "uGrey");
    uTex_ = gl_.GetUniformLocation(program_, "uTex");
    gl_.GenBuffers(1, &vbo_);

    // One white texel lets untextured triangles use the same shader: white times the vertex colour
    // is the vertex colour.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    // GL's default minifying filter wants mipmaps, and without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    return true;
}

void GLBackend::beginFrame(int width, int height, Color clear) {
    width_ = width;
    height_ = height;
    drawCalls_ = 0;
    // Vertices queued but not flushed before this point are dropped.
    pending_.clear();
    glViewport(0, 0, width, height);
    // Clearing obeys the scissor, so one left on by the last batch would leave part of the old
    // picture standing.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    // flush depends on the program, buffer and attribute arrays set from here on and does not set
    // them again, so other GL code must not change them in mid-frame.
    gl_.UseProgram(program_);
    gl_.Uniform2f(uView_, float(width), float(height));
    gl_.Uniform1i(uTex_, 0);
    gl_.BindBuffer(kArrayBuffer, vbo_);
    gl_.EnableVertexAttribArray(0);
    gl_.EnableVertexAttribArray(1);
    gl_.EnableVertexAttribArray(2);
}

// Returns the GL name of a texture, uploading first what is needed. It may call flush, and it
// leaves its own binding behind, which apply replaces before the next draw.
GLuint GLBackend::textureFor(Texture& t) {
    auto* g = dynamic_cast<GLTexture*>(t.gpu.get());
    if (g && g->contextAlive != alive_) g = nullptr;  // made in a context that has gone since
    Rect dirty;
    // Taken even when the whole picture is about to be uploaded, since that upload covers the
    // changed part too.
    bool changed = t.takeDirty(dirty);
    // No flush is needed on this path: a texture without a GL object here cannot be in the queue.
    if (!g) {
        const Image& img = t.image();
        auto fresh = std::make_unique<GLTexture>();
        fresh->contextAlive = alive_;
        glGenTextures(1, &fresh->id);
        glBindTexture(GL_TEXTURE_2D, fresh->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
        g = fresh.get();
        t.gpu = std::move(fresh);
        // The driver holds the pixels now; a picture's file has them should they be needed again.
        t.dropPixels();
        return g->id;
    }
    if (changed) {
        // Triangles already queued must see the old pixels.
        flush();
        const Image& img = t.image();
        int x = int(dirty.left), y = int(dirty.top), w = int(dirty.width()), h = int(dirty.height());
        glBindTexture(GL_TEXTURE_2D, g->id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The changed part is read straight out of the full picture, so GL must step by the
        // picture's width: in one 256 pixels wide, each row starts 1024 bytes after the last,
        // however narrow the part is.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, img.width);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.at(x, y));
        // Back to the default, or the next full upload would step by this picture's width.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    return g->id;
}

// Appends to the batch, or flushes it first when state or texture differ. Ten quads of six
// vertices with equal state become one call of 60. The count should be a multiple of three, as a
// stray vertex would shift every triangle queued behind it.
void GLBackend::draw(const DrawState& state, const Vertex* v, std::size_t count) {
    if (count == 0) return;
    // Comes before the comparison because it may flush, which leaves the queue empty and lets the
    // new state start a batch.
    GLuint tex = state.texture ? textureFor(*state.texture) : white_;
    if (!pending_.empty() && (!(state == pendingState_) || tex != pendingTex_)) flush();
    if (pending_.empty()) {
        pendingState_ = state;
        pendingTex_ = tex;
    }
    pending_.insert(pending_.end(), v, v + count);
}

void GLBackend::apply(const DrawState& s, GLuint tex) {
    glBindTexture(GL_TEXTURE_2D, tex);
    if (s.texture) {
        if (auto* g = dynamic_cast<GLTexture*>(s.texture->gpu.get())) {
            GLint wrap = s.sampler == Sampler::Clamp ? GLint(kClampToEdge) : GLint(GL_REPEAT);
            // The wrap mode is stored in the GL texture itself, so it is remembered per texture
            // and set only when it changes.
            if (g->wrap != wrap) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
                g->wrap = wrap;
            }
        }
    }
    glBlendFunc(s.blend.src, s.blend.dst);
    if (s.scissor) {
        const Rect& r = *s.scissor;
        // Edges are rounded, not sizes, so two areas that share an edge meet without gap or
        // overlap.
        int x0 = int(std::lround(r.left)), y0 = int(std::lround(r.top));
        int x1 = int(std::lround(r.right)), y1 = int(std::lround(r.bottom));
        glEnable(GL_SCISSOR_TEST);
        // GL counts scissor rows from the bottom. With a height of 600, top 100 and bottom 250
        // give y 350 and height 150. An inverted rectangle becomes an empty one, as GL rejects
        // negative sizes.
        glScissor(x0, height_ - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    gl_.Uniform1f(uGrey_, s.grey ? 1.f : 0.f);
}

void GLBackend::flush() {
    if (pending_.empty()) return;
    apply(pendingState_, pendingTex_);
    // Gives the buffer new storage each time, so calls already issued keep the vertices they were
    // given.
    gl_.BufferData(kArrayBuffer, std::ptrdiff_t(pending_.size() * sizeof(Vertex)), pending_.data(), kStreamDraw);
    const auto stride = GLsizei(sizeof(Vertex));
    // With a buffer bound, the last argument is a byte offset into it and not an address.
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, x)));
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, u)));
    gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(pending_.size()));
    ++drawCalls_;
    pending_.clear();
}

// A frame ends as a window's buffer swap ends it: its commands go to the
// driver now, and the frame before must be drawn before the next one begins.
// An offscreen surface has no swap, and without this the software driver
// queues every frame's commands (and its vertex buffers) until a read-back,
// so a long headless run grew without bound.
void GLBackend::endFrame() {
    flush();
    // The first frame has no predecessor and waits for nothing; the second waits for the first
    // one's fence, and so on, so at most one finished frame is still being drawn.
    void* before = frameFence_;
    frameFence_ = gl_.FenceSync ? gl_.FenceSync(kSyncGpuCommandsComplete, 0) : nullptr;
    // Also reached when creating a fence fails. glFinish then waits for everything, the frame
    // before included, so its fence can go unawaited.
    if (!frameFence_) {
        if (before) gl_.DeleteSync(before);
        glFinish();  // no fences: this frame is drawn before the next begins
        return;
    }
    glFlush();
    if (before) waitForFence(before);
}

void GLBackend::waitForFence(void* fence) {
    // In steps of a tenth of a second, until the frame before is drawn.
    while (gl_.ClientWaitSync(fence, kSyncFlushCommands, 100'000'000) == kTimeoutExpired) {
    }
    gl_.DeleteSync(fence);
}

std::optional<Image> GLBackend::readPixels() {
    flush();
    // The size is 0 until the first beginFrame, so there is nothing to read before it.
    if (width_ <= 0 || height_ <= 0) return std::nullopt;
    Image img(width_, height_);
    std::vector<std::uint8_t> raw(img.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFinish();
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    const std::size_t row = std::size_t(width_) * 4;
    // GL returns the bottom row first, so rows are copied in reverse: with a height of 3, image
    // row 0 comes from raw row 2.
    for (int y = 0; y < height_; ++y) std::memcpy(img.at(0, y), raw.data() + std::size_t(height_ - 1 - y) * row, row);
    // The screen is opaque, whatever blending left in the alpha channel.
    for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

}  // namespace

// The context must be current, because init already makes GL calls. Returns null when an entry
// point, a shader or the link fails, with the cause in the log.
std::unique_ptr<RenderBackend> makeGLBackend(GLProcLoader loader) {
    GL2 gl{};
    if (!loader || !gl.load(loader)) {
        log::print("renderer: the GL context lacks GL 2.0 entry points");
        return nullptr;
    }
    auto b = std::make_unique<GLBackend>(gl);
    if (!b->init()) return nullptr;
    return b;
}

}  // namespace engine
