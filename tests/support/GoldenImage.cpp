/*
 * Turns a rendered image into a gtest verdict against a stored PNG. matchesGolden derives the path
 * from the name, then either overwrites the golden and succeeds, or decodes it and hands both
 * images to compareImages. The verdict rests on equal sizes and the number of differing pixels;
 * the largest delta only appears in the failure message.
 */
#include "support/GoldenImage.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/EngineFixture.hpp"

namespace testsupport {

ImageDiff compareImages(const engine::Image& a, const engine::Image& b, int tolerance) {
    ImageDiff d;
    // The buffer sizes are compared too, because the loop below indexes both vectors with offsets
    // taken from a alone.
    d.sameSize = a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size();
    if (!d.sameSize) return d;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4) {
        // A pixel counts once however many channels are off: deltas 2, 9, 0, 7 with tolerance 6
        // give worst 9 and one differing pixel.
        int worst = 0;
        for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])));
        d.maxDelta = std::max(d.maxDelta, worst);
        if (worst > tolerance) ++d.differing;
    }
    return d;
}

::testing::AssertionResult matchesGolden(const engine::Image& actual, const std::string& name, int tolerance,
                                         double maxFraction) {
    auto path = sourceDir() / "tests" / "golden" / (name + ".png");
    if (const char* up = std::getenv("VELMORA_UPDATE_GOLDEN"); up && std::string(up) == "1") {
        if (!engine::image::writePng(actual, path.string()))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "golden written";
    }
    std::ifstream f(path, std::ios::binary);
    if (!f) return ::testing::AssertionFailure() << "no golden " << path << " (run with VELMORA_UPDATE_GOLDEN=1)";
    std::stringstream ss;
    ss << f.rdbuf();
    std::string err;
    auto golden = engine::image::decode(ss.str(), &err);
    if (!golden) return ::testing::AssertionFailure() << "golden " << path << " unreadable: " << err;
    ImageDiff d = compareImages(actual, *golden, tolerance);
    // The fraction is cut to whole pixels: at 0.001, a 100x55 picture allows 5 and a 30x30 one
    // allows none.
    long allowed = long(maxFraction * actual.width * actual.height);
    if (d.sameSize && d.differing <= allowed) return ::testing::AssertionSuccess();
    std::string out = name + ".actual.png";
    engine::image::writePng(actual, out);
    auto fail = ::testing::AssertionFailure();
    if (!d.sameSize)
        return fail << "size " << actual.width << "x" << actual.height << " against " << golden->width << "x"
                    << golden->height << "; actual written to " << out;
    return fail << d.differing << " pixels differ by more than " << tolerance << " (max " << d.maxDelta << ", allowed "
                << allowed << "); actual written to " << out;
}

}  // namespace testsupport
