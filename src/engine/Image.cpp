#include "engine/Image.hpp"

#include <libdeflate.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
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

std::uint32_t bigEndian(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Undoes one row's filter in place: `row` holds the filtered bytes and is
// written from its start, no later than it is read, so the output may begin
// before it (rows are packed tight as they are undone); `prev` is the row
// above as undone, or none for the first.
bool unfilterRow(std::uint8_t filter, const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* prev,
                 std::size_t n) {
    constexpr std::size_t bpp = 4;
    switch (filter) {
        case 0: std::memmove(out, in, n); return true;
        case 1:
            for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(in[i] + (i >= bpp ? out[i - bpp] : 0));
            return true;
        case 2:
            for (std::size_t i = 0; i < n; ++i) out[i] = std::uint8_t(in[i] + (prev ? prev[i] : 0));
            return true;
        case 3:
            for (std::size_t i = 0; i < n; ++i) {
                unsigned left = i >= bpp ? out[i - bpp] : 0, up = prev ? prev[i] : 0;
                out[i] = std::uint8_t(in[i] + ((left + up) >> 1));
            }
            return true;
        case 4:
            for (std::size_t i = 0; i < n; ++i) {
                int a = i >= bpp ? out[i - bpp] : 0, b = prev ? prev[i] : 0, c = i >= bpp && prev ? prev[i - bpp] : 0;
                int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                int pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                out[i] = std::uint8_t(in[i] + pred);
            }
            return true;
        default: return false;
    }
}

// The pictures the game ships are 8-bit RGBA, not interlaced, without colour
// chunks. Those are read here: the chunks walked (each critical one's CRC
// checked), the rows inflated in one call and their filters undone in place,
// several times faster than libpng's row-by-row reading, which was most of a
// screen's opening. The stream's own checksum is not summed, as before. Any
// other picture, and any file this reader doubts, goes to the general reader,
// which also words the errors.
std::optional<Image> readPlainPng(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 8;
    std::uint32_t w = 0, h = 0;
    std::string_view single;  // the one IDAT chunk's data, as nearly every file has
    std::string joined;       // or all of them, when there are several
    int idats = 0;
    bool afterRows = false;
    for (;;) {
        if (size - at < 12) break;  // ends without IEND: the rows read so far decide
        std::uint32_t len = bigEndian(p + at);
        if (len > size - at - 12) return std::nullopt;
        const unsigned char* type = p + at + 4;
        const unsigned char* data = p + at + 8;
        std::string_view name(reinterpret_cast<const char*>(type), 4);
        bool critical = (type[0] & 0x20) == 0;
        if (critical && libdeflate_crc32(0, type, len + 4) != bigEndian(data + len)) return std::nullopt;
        at += 12 + std::size_t(len);
        if (name == "IHDR") {
            if (len != 13 || w != 0) return std::nullopt;
            w = bigEndian(data), h = bigEndian(data + 4);
            // bit depth 8, RGBA, deflate, adaptive filters, not interlaced
            if (data[8] != 8 || data[9] != 6 || data[10] != 0 || data[11] != 0 || data[12] != 0) return std::nullopt;
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
        } else if (w == 0) {
            return std::nullopt;  // IHDR comes first
        } else if (name == "IDAT") {
            if (afterRows) return std::nullopt;
            std::string_view piece(reinterpret_cast<const char*>(data), len);
            if (++idats == 1) {
                single = piece;
            } else {
                if (idats == 2) joined.assign(single);
                joined.append(piece);
            }
        } else if (idats > 0) {
            afterRows = true;
            if (name == "IEND") break;
        } else if (name == "gAMA" || name == "cHRM" || name == "iCCP" || name == "sRGB" || critical) {
            return std::nullopt;  // colour management, or a critical chunk not expected before the rows
        }
    }
    if (idats == 0) return std::nullopt;
    std::string_view stream = idats == 1 ? single : std::string_view(joined);
    // The zlib header: deflate, a window within 32K, no preset dictionary.
    if (stream.size() < 2) return std::nullopt;
    auto cmf = static_cast<unsigned char>(stream[0]), flg = static_cast<unsigned char>(stream[1]);
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (flg & 0x20) || (cmf * 256u + flg) % 31 != 0) return std::nullopt;
    stream.remove_prefix(2);

    const std::size_t rowBytes = std::size_t(w) * 4, stride = rowBytes + 1;
    if (stride * h / 1032 > stream.size()) return std::nullopt;  // more than deflate can expand to: not these rows
    Image img;
    img.width = int(w), img.height = int(h);
    img.pixels.resize(stride * h);
    struct Inflater {
        libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        ~Inflater() { libdeflate_free_decompressor(d); }
    };
    static thread_local Inflater inflater;
    if (!inflater.d) return std::nullopt;
    std::size_t out = 0;
    if (libdeflate_deflate_decompress(inflater.d, stream.data(), stream.size(), img.pixels.data(), img.pixels.size(),
                                      &out) != LIBDEFLATE_SUCCESS ||
        out != img.pixels.size())
        return std::nullopt;
    std::uint8_t* base = img.pixels.data();
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* in = base + y * stride;
        std::uint8_t* row = base + y * rowBytes;
        if (!unfilterRow(in[0], in + 1, row, y ? row - rowBytes : nullptr, rowBytes)) return std::nullopt;
    }
    img.pixels.resize(rowBytes * h);
    return img;
}

std::optional<Image> decodePng(std::string_view bytes, std::string* error) {
    if (auto img = readPlainPng(bytes)) return img;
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
