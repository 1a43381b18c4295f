#include "engine/Image.hpp"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "engine/Files.hpp"

namespace engine::image {

namespace {

bool isPng(std::string_view b) {
    return b.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(b.data()), 0, 8) == 0;
}
bool isJpeg(std::string_view b) {
    return b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[2]) == 0xFF;
}

// Pictures beyond this are refused rather than allocated.
constexpr std::uint32_t kMaxSide = 16384;

struct PngError {
    std::jmp_buf jump;
    char message[200];
};

struct PngSource {
    const unsigned char* data;
    std::size_t size, at;
};

void onPngError(png_structp png, png_const_charp message) {
    auto* e = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(e->message, sizeof e->message, "%s", message);
    std::longjmp(e->jump, 1);
}
void onPngWarning(png_structp, png_const_charp) {}

void readPngBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (n > src->size - src->at) png_error(png, "picture cut short");
    std::memcpy(out, src->data + src->at, n);
    src->at += n;
}

enum class Plain { Read, NotPlain, Failed };

// The pictures the game ships are 8-bit RGBA without colour chunks: their
// rows are the pixels, read straight in. The stream's own checksum is not
// summed again (each chunk's CRC still is): it cost a third of a screen's
// picture loading. Anything else goes to the general reader. Kept apart from
// C++ objects with destructors, because of the longjmp.
Plain readPlainPng(std::string_view bytes, Image& img, PngError& err) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, onPngError, onPngWarning);
    if (!png) return Plain::NotPlain;
    png_infop info = png_create_info_struct(png);
    PngSource src{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    if (!info || setjmp(err.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Plain::Failed;
    }
    png_set_read_fn(png, &src, readPngBytes);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_color_type(png, info) != PNG_COLOR_TYPE_RGBA ||
        png_get_interlace_type(png, info) != PNG_INTERLACE_NONE ||
        png_get_valid(png, info, PNG_INFO_gAMA | PNG_INFO_cHRM | PNG_INFO_iCCP) || w == 0 || h == 0 || w > kMaxSide ||
        h > kMaxSide) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Plain::NotPlain;
    }
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    img.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, img.pixels.data() + std::size_t(y) * w * 4, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return Plain::Read;
}

std::optional<Image> decodePng(std::string_view bytes, std::string* error) {
    {
        Image img;
        PngError err{};
        switch (readPlainPng(bytes, img, err)) {
            case Plain::Read: return img;
            case Plain::Failed:
                if (error) *error = err.message;
                return std::nullopt;
            case Plain::NotPlain: break;
        }
    }
    png_image pi;
    std::memset(&pi, 0, sizeof pi);
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&pi, bytes.data(), bytes.size())) {
        if (error) *error = pi.message;
        return std::nullopt;
    }
    if (pi.width == 0 || pi.height == 0 || pi.width > kMaxSide || pi.height > kMaxSide) {
        png_image_free(&pi);
        if (error) *error = "bad picture size";
        return std::nullopt;
    }
    pi.format = PNG_FORMAT_RGBA;
    Image img(static_cast<int>(pi.width), static_cast<int>(pi.height));
    if (!png_image_finish_read(&pi, nullptr, img.pixels.data(), 0, nullptr)) {
        if (error) *error = pi.message;
        png_image_free(&pi);
        return std::nullopt;
    }
    return img;
}

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Kept apart from C++ objects with destructors, because of the longjmp.
// Without `img` only the header is read, into `size`.
bool readJpeg(std::string_view bytes, Image* img, Size& size, JpegError& err) {
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = onJpegError;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    if (!img) {
        size.width = static_cast<int>(std::min<JDIMENSION>(cinfo.image_width, kMaxSide + 1));
        size.height = static_cast<int>(std::min<JDIMENSION>(cinfo.image_height, kMaxSide + 1));
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_width == 0 || cinfo.output_width > kMaxSide || cinfo.output_height > kMaxSide) {
        std::strcpy(err.message, "bad picture size");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    img->width = static_cast<int>(cinfo.output_width);
    img->height = static_cast<int>(cinfo.output_height);
    img->pixels.assign(static_cast<std::size_t>(img->width) * img->height * 4, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = img->pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * img->width * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool sideOk(int side) { return side > 0 && side <= static_cast<int>(kMaxSide); }

}  // namespace

std::optional<Size> size(std::string_view bytes) {
    Size s;
    if (isPng(bytes)) {
        png_image pi;
        std::memset(&pi, 0, sizeof pi);
        pi.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&pi, bytes.data(), bytes.size())) return std::nullopt;
        s.width = static_cast<int>(std::min<png_uint_32>(pi.width, kMaxSide + 1));
        s.height = static_cast<int>(std::min<png_uint_32>(pi.height, kMaxSide + 1));
        png_image_free(&pi);
    } else if (isJpeg(bytes)) {
        JpegError err{};
        if (!readJpeg(bytes, nullptr, s, err)) return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!sideOk(s.width) || !sideOk(s.height)) return std::nullopt;
    return s;
}

std::optional<Image> decode(std::string_view bytes, std::string* error) {
    if (isPng(bytes)) return decodePng(bytes, error);
    if (isJpeg(bytes)) {
        Image img;
        Size unused;
        JpegError err{};
        if (readJpeg(bytes, &img, unused, err)) return img;
        if (error) *error = err.message;
        return std::nullopt;
    }
    if (error) *error = "neither PNG nor JPEG";
    return std::nullopt;
}

std::optional<std::string> encodePng(const Image& img) {
    png_image pi;
    std::memset(&pi, 0, sizeof pi);
    pi.version = PNG_IMAGE_VERSION;
    pi.width = static_cast<png_uint_32>(img.width);
    pi.height = static_cast<png_uint_32>(img.height);
    pi.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(pi, size, 0, img.pixels.data(), 0, nullptr)) return std::nullopt;
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&pi, out.data(), &size, 0, img.pixels.data(), 0, nullptr)) return std::nullopt;
    out.resize(size);
    return out;
}

bool writePng(const Image& img, const std::string& where) {
    auto png = encodePng(img);
    if (!png) return false;
    if (where.find("://") != std::string::npos) return files::write(where, *png);
    std::ofstream f(where, std::ios::binary | std::ios::trunc);
    f.write(png->data(), static_cast<std::streamsize>(png->size()));
    return static_cast<bool>(f);
}

}  // namespace engine::image
