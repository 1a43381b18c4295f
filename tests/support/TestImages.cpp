/*
 * Paints a four-colour test picture and encodes pictures as PNG or JPEG bytes in memory. An Image
 * from quadrantImage can go straight into either encoder.
 */
#include "support/TestImages.hpp"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace testsupport {

engine::Image quadrantImage(int w, int h, bool border) {
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.at(x, y);
            // Odd sizes give the extra pixel to the right and bottom: with w = 5, columns 0 and 1
            // are left, 2 to 4 right.
            bool right = x >= w / 2, bottom = y >= h / 2;
            p[0] = (!right && !bottom) || (right && bottom) ? 255 : 0;
            p[1] = (right && !bottom) || (right && bottom) ? 255 : 0;
            p[2] = (!right && bottom) || (right && bottom) ? 255 : 0;
            p[3] = border && (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? 0 : 255;
        }
    return img;
}

std::string pngBytes(const engine::Image& img) { return engine::image::encodePng(img).value_or(""); }

std::string jpegBytes(const engine::Image& img, int quality) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buf, &size);
    c.image_width = JDIMENSION(img.width);
    c.image_height = JDIMENSION(img.height);
    c.input_components = 4;
    // The four-byte input format comes from libjpeg-turbo. JPEG stores no alpha, so a transparent
    // border is lost.
    c.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(img.at(0, int(c.next_scanline)));
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string out(reinterpret_cast<char*>(buf), size);
    // jpeg_mem_dest allocated this buffer and jpeg_destroy_compress leaves it to the caller, so it
    // is freed here, after the copy.
    std::free(buf);
    return out;
}

}  // namespace testsupport
