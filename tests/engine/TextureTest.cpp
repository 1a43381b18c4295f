#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "engine/Files.hpp"
#include "engine/ResourcePath.hpp"
#include "engine/Texture.hpp"
#include "support/EngineFixture.hpp"
#include "support/TestImages.hpp"

namespace {

using engine::Texture;
namespace textures = engine::textures;

class TextureTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        textures::loaded().add([this](const textures::ResourceEvent& e) { loads.push_back(e); });
        textures::unloaded().add([this](const textures::ResourceEvent& e) { unloads.push_back(e); });
    }
    void TearDown() override {
        engine::setResourcePathHook(nullptr);
        EngineFixture::TearDown();
    }
    std::vector<textures::ResourceEvent> loads, unloads;
};

TEST_F(TextureTest, AsyncLoadReadsSizeZeroUntilALaterFrameThenFiresLoad) {
    ASSERT_TRUE(engine::files::write("data://pic.png", testsupport::pngBytes(testsupport::quadrantImage(16, 8))));
    auto t = textures::load("data://pic.png");
    EXPECT_EQ(t->width(), 0);
    EXPECT_EQ(t->height(), 0);
    EXPECT_EQ(t->state(), Texture::State::Loading);
    EXPECT_TRUE(loads.empty());
    EXPECT_EQ(textures::load("data://pic.png"), t);  // one texture per URI

    frames(1);
    EXPECT_EQ(t->width(), 16);
    EXPECT_EQ(t->height(), 8);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].size, 16u * 8 * 4);
    EXPECT_EQ(loads[0].type, "Texture");
    EXPECT_EQ(loads[0].uri, "data://pic.png");
    const std::uint8_t* px = t->image().at(12, 1);  // top-right: green
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 255);

    t->unload();
    EXPECT_EQ(t->width(), 0);
    ASSERT_EQ(unloads.size(), 1u);
    EXPECT_EQ(unloads[0].uri, "data://pic.png");
    EXPECT_EQ(unloads[0].size, 16u * 8 * 4);
    t->unload();
    EXPECT_EQ(unloads.size(), 1u);
    EXPECT_NE(textures::load("data://pic.png"), t);  // an unloaded texture is loaded afresh
}

// Loads dropped before any frame runs are swept from the waiting list as it
// grows; the ones still held are loaded all the same.
TEST_F(TextureTest, TexturesKeptAmongManyDroppedBeforeAFrameStillLoad) {
    ASSERT_TRUE(engine::files::write("data://pic.png", testsupport::pngBytes(testsupport::quadrantImage(16, 8))));
    std::vector<Texture::Ptr> kept;
    for (int round = 0; round < 300; ++round) {
        for (int i = 0; i < 5; ++i) textures::load("data://pic.png?dropped" + std::to_string(i));  // dropped at once
        if (round % 50 == 0) kept.push_back(textures::load("data://pic.png"));
        if (round % 60 == 0) kept.push_back(textures::load("data://kept" + std::to_string(round) + ".png"));
    }
    frames(1);
    for (const auto& t : kept) {
        if (t->uri() == "data://pic.png") {
            EXPECT_EQ(t, kept.front());
            EXPECT_EQ(t->width(), 16);
        } else {
            EXPECT_EQ(t->state(), Texture::State::Failed) << t->uri();  // looked for, not forgotten
        }
    }
    EXPECT_EQ(loads.size(), 1u);
}

TEST_F(TextureTest, LoadsGoThroughTheResourcePathHook) {
    ASSERT_TRUE(
        engine::files::write("data://cache/pic.jpg", testsupport::jpegBytes(testsupport::quadrantImage(16, 16))));
    engine::setResourcePathHook([](std::string_view uri) {
        return uri == "res://pic.jpg" ? std::string("data://cache/pic.jpg") : std::string(uri);
    });
    auto t = textures::loadNow("res://pic.jpg");
    ASSERT_TRUE(t->ready());
    EXPECT_EQ(t->width(), 16);
    const std::uint8_t* px = t->image().at(3, 12);  // bottom-left: blue, within JPEG's error
    EXPECT_LT(px[0], 40);
    EXPECT_GT(px[2], 215);
    EXPECT_EQ(px[3], 255);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].uri, "res://pic.jpg");
}

TEST_F(TextureTest, MissingOrBrokenFilesFailWithAMessageAndSizeZero) {
    struct Case {
        const char* uri;
        std::string bytes;  // empty: no file
        const char* message;
    };
    std::string png = testsupport::pngBytes(testsupport::quadrantImage(8, 8));
    const Case cases[] = {
        {"data://none.png", "", "Cannot open uri data://none.png"},
        {"data://text.png", "not a picture at all", "neither PNG nor JPEG"},
        {"data://cut.png", png.substr(0, png.size() / 2), "Cannot decode texture data://cut.png"},
        {"data://cut.jpg", "\xFF\xD8\xFF\xE0", "Cannot decode texture data://cut.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        clearLog();
        if (!c.bytes.empty()) {
            ASSERT_TRUE(engine::files::write(c.uri, c.bytes));
        }
        auto t = textures::load(c.uri);
        frames(1);
        EXPECT_EQ(t->state(), Texture::State::Failed);
        EXPECT_EQ(t->width(), 0);
        EXPECT_TRUE(logContains(c.message));
    }
    EXPECT_TRUE(loads.empty());
}

// Layouts ask for sizes without drawing: the header answers, a loaded
// texture first, and a file written again is read again.
TEST_F(TextureTest, ImageSizeComesFromTheHeaderAndFollowsTheFile) {
    ASSERT_TRUE(engine::files::write("data://a.png", testsupport::pngBytes(testsupport::quadrantImage(8, 6))));
    ASSERT_TRUE(engine::files::write("data://b.jpg", testsupport::jpegBytes(testsupport::quadrantImage(16, 12))));
    ASSERT_TRUE(engine::files::write("data://text.png", "not a picture at all"));
    auto size = [](const char* uri) {
        auto s = textures::imageSize(uri);
        return std::pair(s.width, s.height);
    };
    EXPECT_EQ(size("data://a.png"), std::pair(8, 6));
    EXPECT_EQ(size("data://b.jpg"), std::pair(16, 12));
    EXPECT_TRUE(loads.empty());  // nothing was decoded into a texture
    clearLog();
    EXPECT_EQ(size("data://text.png"), std::pair(0, 0));
    EXPECT_TRUE(logContains("neither PNG nor JPEG"));
    EXPECT_EQ(size("data://none.png"), std::pair(0, 0));
    EXPECT_TRUE(logContains("Cannot open uri data://none.png"));
    // Replaced (as the updater does, by a rename) and rewritten in place.
    ASSERT_TRUE(engine::files::write("data://a.png", testsupport::pngBytes(testsupport::quadrantImage(4, 20))));
    EXPECT_EQ(size("data://a.png"), std::pair(4, 20));
    auto t = textures::loadNow("data://b.jpg");
    EXPECT_EQ(size("data://b.jpg"), std::pair(t->width(), t->height()));
    for (const auto& [w, h] : {std::pair(8, 6), std::pair(16, 12)}) {
        auto bytes = testsupport::pngBytes(testsupport::quadrantImage(w, h));
        auto header = engine::image::size(bytes);
        ASSERT_TRUE(header);
        EXPECT_EQ(std::pair(header->width, header->height), std::pair(w, h));
    }
    EXPECT_FALSE(engine::image::size("\xFF\xD8\xFF\xE0"));
}

namespace {
// A PNG of RGBA rows (or gray ones), each chunk with its CRC, as the game's
// pictures are written; each row filtered by its entry in `filters` (none
// where the list runs out) and the stream cut into `idats` chunks.
std::string pngOf(int w, int h, int colourType, const std::string& pixels, const std::string& filters = "",
                  int idats = 1) {
    auto chunk = [](const char* type, const std::string& data) {
        std::string body = std::string(type, 4) + data;
        auto be = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
        auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
        return be(std::uint32_t(data.size())) + body + be(std::uint32_t(crc));
    };
    const int bpp = colourType == 6 ? 4 : 1, n = w * bpp;
    auto px = [&](int x, int y) -> int {
        return x < 0 || y < 0 ? 0 : static_cast<unsigned char>(pixels[std::size_t(y * n + x)]);
    };
    std::string raw;
    for (int y = 0; y < h; ++y) {
        int f = y < int(filters.size()) ? filters[std::size_t(y)] : 0;
        raw += char(f);
        for (int x = 0; x < n; ++x) {
            int a = px(x - bpp, y), b = px(x, y - 1), c = px(x - bpp, y - 1);
            int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            int pred[] = {0, a, b, (a + b) / 2, pa <= pb && pa <= pc ? a : pb <= pc ? b : c};
            raw += char(px(x, y) - (f < 5 ? pred[f] : 0));  // an unknown filter leaves the row as it is
        }
    }
    std::string packed(compressBound(uLong(raw.size())), '\0');
    uLongf size = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(size);
    std::string ihdr = {0, 0, 0, char(w), 0, 0, 0, char(h), 8, char(colourType), 0, 0, 0};
    std::string out = "\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr);
    std::size_t piece = (packed.size() + std::size_t(idats) - 1) / std::size_t(idats);
    for (std::size_t at = 0; at < packed.size(); at += piece) out += chunk("IDAT", packed.substr(at, piece));
    return out + chunk("IEND", "");
}
}  // namespace

// Pictures are read straight when they are plain 8-bit RGBA, by the general
// reader otherwise; a damaged or short file is an error, never a picture.
TEST(ImageDecode, PlainAndOtherPicturesAndDamagedOnes) {
    const std::string rgba = {char(255), 0,        0,        char(255), 0, char(255), 0, char(128), 0, 0, char(255), 0,
                              char(10),  char(20), char(30), char(40),  1, 2,         3, 4,         5, 6, 7,         8};
    // Ten rows of eight pixels, each filter on two of them, of values that
    // carry, wrap and tie among the neighbours in every one.
    std::string varied;
    for (std::uint32_t i = 0, v = 12345; i < 8 * 10 * 4; ++i) varied += char((v = v * 1103515245 + 12345) >> 24);
    const std::string filters = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0};
    // Paeth's ties: above and above-left alike go to above, left and
    // above-left alike to left.
    std::string ties;
    for (int v : {100, 80, 90, 110, 60, 33}) ties += std::string(4, char(v));
    const std::string plain = pngOf(3, 2, 6, rgba);
    std::string damaged = plain;
    damaged[damaged.find("IDAT") + 6] ^= 0x5A;  // inside the compressed rows: the chunk's CRC no longer holds
    std::string ihdrDamaged = plain;
    ihdrDamaged[16 + 8] = 7;  // bit depth 7, its CRC no longer holds
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::string> pixels;
    } cases[] = {
        {"plain RGBA", plain, rgba},
        {"every row filter", pngOf(8, 10, 6, varied, filters), varied},
        {"the first row's neighbours above are none", pngOf(8, 10, 6, varied, {4, 3, 2, 1, 0}), varied},
        {"Paeth's ties", pngOf(3, 2, 6, ties, {0, 4}), ties},
        {"rows in several chunks", pngOf(8, 10, 6, varied, filters, 4), varied},
        {"gray, through the general reader", pngOf(2, 2, 0, std::string{0, char(255), char(128), 64}),
         std::string{0, 0, 0, char(255), char(255), char(255), char(255), char(255), char(128), char(128), char(128),
                     char(255), 64, 64, 64, char(255)}},
        {"damaged rows", damaged, std::nullopt},
        {"damaged header", ihdrDamaged, std::nullopt},
        {"an unknown row filter", pngOf(3, 2, 6, rgba, {0, 5}), std::nullopt},
        {"cut short in its rows", plain.substr(0, plain.find("IDAT") + 10), std::nullopt},
        {"cut short in its header", plain.substr(0, 20), std::nullopt},
    };
    for (const Case& c : cases) {
        std::string error;
        auto img = engine::image::decode(c.bytes, &error);
        ASSERT_EQ(img.has_value(), c.pixels.has_value()) << c.what << ": " << error;
        if (!img) {
            EXPECT_FALSE(error.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(std::string(img->pixels.begin(), img->pixels.end()), *c.pixels) << c.what;
        EXPECT_EQ(img->width * img->height * 4, int(c.pixels->size())) << c.what;
    }
}

// A remembered size holds only until a file changes: an update downloaded
// beside the packaged picture, renamed over it or removed is
// seen at the next lookup.
TEST_F(TextureTest, ImageSizeSeesEveryChangeOfTheFiles) {
    auto png = [](int w, int h) { return testsupport::pngBytes(testsupport::quadrantImage(w, h)); };
    ASSERT_TRUE(engine::files::write("data://pack/p.png", png(8, 6)));
    engine::setResourcePathHook([](std::string_view uri) {  // the downloaded copy first, as the client's filter
        std::string rel(uri.substr(uri.find("://") + 3));
        return engine::files::exists("data://cache/" + rel) ? "data://cache/" + rel : "data://pack/" + rel;
    });
    auto size = [] {
        auto s = textures::imageSize("res://p.png");
        return std::pair(s.width, s.height);
    };
    EXPECT_EQ(size(), std::pair(8, 6));
    EXPECT_EQ(size(), std::pair(8, 6));  // remembered
    struct Step {
        const char* what;
        std::function<bool()> change;
        std::pair<int, int> seen;
    };
    const Step steps[] = {
        {"downloaded", [&] { return engine::files::write("data://cache/p.png", png(4, 20)); }, {4, 20}},
        {"renamed over it",
         [&] {
             return engine::files::write("data://new.png", png(12, 2)) &&
                    engine::files::rename("data://new.png", "data://cache/p.png");
         },
         {12, 2}},
        {"removed", [] { return engine::files::remove("data://cache/p.png"); }, {8, 6}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_TRUE(s.change());
        EXPECT_EQ(size(), s.seen);
    }
}

TEST_F(TextureTest, BlankTextureTakesSubImagesAndClearsRectangles) {
    auto t = textures::createBlank(8, 4, "atlas");
    ASSERT_TRUE(t->ready());
    engine::Rect dirty;
    ASSERT_TRUE(t->takeDirty(dirty));  // the whole new texture
    EXPECT_FALSE(t->takeDirty(dirty));

    const std::uint8_t glyph[] = {10, 20, 0, 30, 40, 0};  // 2 × 2 with a pitch of 3
    t->upload(1, 1, 2, 2, glyph, Texture::Format::Alpha, 3);
    ASSERT_TRUE(t->takeDirty(dirty));
    EXPECT_EQ(dirty, (engine::Rect{1, 1, 3, 3}));
    EXPECT_EQ(t->image().at(2, 2)[3], 40);
    EXPECT_EQ(t->image().at(2, 2)[0], 255);
    EXPECT_EQ(t->image().at(0, 0)[3], 0);

    // Clipped at the edge: only the pixel inside is written.
    const std::uint8_t red[] = {255, 0, 0, 255, 255, 0, 0, 255};
    t->upload(7, 3, 2, 1, red, Texture::Format::RGBA);
    EXPECT_EQ(t->image().at(7, 3)[0], 255);
    ASSERT_TRUE(t->takeDirty(dirty));
    EXPECT_EQ(dirty, (engine::Rect{7, 3, 8, 4}));

    t->clearRect(0, 0, 8, 4);
    EXPECT_EQ(t->image().at(2, 2)[3], 0);
    EXPECT_EQ(t->image().at(7, 3)[0], 0);
}

// A renderer holding a picture's GPU copy lets the CPU pixels go, but only
// pixels that its file gives again: never those of a blank texture or of a
// picture written into since; and a file that has gone or changed its size
// since gives a blank picture of the size it had, logged.
TEST_F(TextureTest, OnlyPixelsAFileGivesAgainAreDroppedAndTheyAreReadAgainWhenAskedFor) {
    auto quad = testsupport::quadrantImage(16, 8);
    ASSERT_TRUE(engine::files::write("data://pic.png", testsupport::pngBytes(quad)));
    auto t = textures::loadNow("data://pic.png");
    engine::Rect dirty;
    EXPECT_FALSE(t->dropPixels()) << "a change the renderer has not taken yet";
    t->takeDirty(dirty);
    ASSERT_TRUE(t->dropPixels());
    EXPECT_FALSE(t->dropPixels()) << "dropped already";
    EXPECT_EQ(t->width(), 16);
    EXPECT_EQ(t->height(), 8);
    EXPECT_EQ(t->byteSize(), 16u * 8 * 4);
    EXPECT_EQ(t->image().pixels, quad.pixels);
    EXPECT_FALSE(t->takeDirty(dirty)) << "reading them again changes nothing the GPU holds";

    const std::uint8_t dot[] = {255};
    for (const auto& [what, change] : std::vector<std::pair<const char*, std::function<void(Texture&)>>>{
             {"written into", [&](Texture& x) { x.upload(0, 0, 1, 1, dot, Texture::Format::Alpha); }},
             {"cleared", [](Texture& x) { x.clearRect(0, 0, 1, 1); }}}) {
        std::string uri = std::string("data://changed_") + std::to_string(what[0]) + ".png";
        ASSERT_TRUE(engine::files::write(uri, testsupport::pngBytes(quad)));
        auto w = textures::loadNow(uri);
        w->takeDirty(dirty);
        ASSERT_TRUE(w->dropPixels()) << what;
        change(*w);
        w->takeDirty(dirty);
        EXPECT_FALSE(w->dropPixels()) << what;
        EXPECT_EQ(std::vector<std::uint8_t>(w->image().at(1, 0), w->image().at(1, 0) + 4),
                  std::vector<std::uint8_t>(quad.at(1, 0), quad.at(1, 0) + 4))
            << what << ": the rest is the file's";
    }
    auto blank = textures::createBlank(4, 4);
    blank->takeDirty(dirty);
    EXPECT_FALSE(blank->dropPixels());

    ASSERT_TRUE(t->dropPixels());
    ASSERT_TRUE(engine::files::write("data://pic.png", testsupport::pngBytes(testsupport::quadrantImage(8, 8))));
    clearLog();
    EXPECT_EQ(t->image().width, 16);
    EXPECT_EQ(t->image().at(0, 0)[3], 0) << "blank";
    EXPECT_TRUE(logContains("Cannot read texture data://pic.png again; it stays blank"));
    EXPECT_FALSE(t->dropPixels()) << "blank pixels are no file's";
}

}  // namespace
