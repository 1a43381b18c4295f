/*
 * Times the property list parser on an XML and a binary document, each generated in memory before
 * the timed loop starts. The XML one is plain text concatenation. The binary one is assembled
 * object by object, and objects refer to one another by their index in a vector, so an index must
 * not change once it is handed out. Byte offsets are worked out only when everything is joined,
 * and the trailer then tells the parser where to begin.
 */
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "kilnplugins/plist.hpp"

namespace {

// A layout-like XML property list of about 1 MB: an array of member dictionaries.
std::string sampleXml() {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><array>\n";
    // The size is tested before each entry, so the text ends a little over 1,000,000 bytes, plus
    // the closing tags.
    for (int i = 0; s.size() < 1000000; ++i) {
        s += "<dict><key>displayName</key><string>btn_main_" + std::to_string(i) +
             "</string><key>position</key><array><real>" + std::to_string(i * 1.5) + "</real><integer>" +
             std::to_string(i) + "</integer></array><key>visible</key><true/><key>tag</key><integer>" +
             std::to_string(i * 3) + "</integer></dict>\n";
    }
    return s + "</array></plist>";
}

// Writes the low n bytes of v, most significant first, as the binary format requires: be(258, 4)
// gives 00 00 01 02. Higher bytes are dropped, so v must fit in n bytes.
std::string be(std::uint64_t v, int n) {
    std::string out;
    for (int i = n - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    return out;
}

// A binary property list of about 1 MB with the same shape: objects written
// one by one, then the offset table and the trailer.
std::string sampleBinary() {
    std::vector<std::string> objects(1);  // object 0: the top array, written last
    // The returned index is the object's reference number, which arrays and dictionaries store
    // instead of the object itself.
    auto add = [&](std::string o) {
        objects.push_back(std::move(o));
        return static_cast<std::uint32_t>(objects.size() - 1);
    };
    // The high half of the marker byte means an ASCII string and the low half is its length: 0x5b
    // is 11 characters. The literal is split after the marker because the d of displayName would
    // otherwise be read as another hex digit of the escape.
    std::uint32_t kName =
                      add("\x5b"
                          "displayName"),
                  kPos =
                      add("\x58"
                          "position"),
                  kTag =
                      add("\x53"
                          "tag");
    std::vector<std::uint32_t> items;
    std::size_t size = 0;
    for (int i = 0; size < 1000000; ++i) {
        std::string name = "btn_main_" + std::to_string(i);
        // Length 15 in the marker means that the real length follows as an integer object, here
        // 0x10 and a single byte.
        std::uint32_t n =
            add(static_cast<char>(0x50 | 15) + std::string("\x10") + static_cast<char>(name.size()) + name);
        std::uint32_t x = add("\x23" + be(std::bit_cast<std::uint64_t>(i * 1.5), 8));
        std::uint32_t y = add("\x12" + be(static_cast<std::uint64_t>(i), 4));
        std::uint32_t pos = add("\xa2" + be(x, 4) + be(y, 4));
        std::uint32_t tag = add("\x12" + be(static_cast<std::uint64_t>(i * 3), 4));
        // A dictionary of three pairs lists all its key references first, then the values in the
        // same order.
        items.push_back(add("\xd3" + be(kName, 4) + be(kPos, 4) + be(kTag, 4) + be(n, 4) + be(pos, 4) + be(tag, 4)));
        // An estimate of the bytes per entry, used only to decide when to stop.
        size += name.size() + 70;
    }
    std::string top = "\xaf\x12" + be(items.size(), 4);
    for (auto r : items) top += be(r, 4);
    objects[0] = top;
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    // Each offset is taken before its object is appended and counts from the start of the file, so
    // object 0 sits at 8, just after the header.
    for (const auto& o : objects) {
        offsets.push_back(out.size());
        out += o;
    }
    std::uint64_t table = out.size();
    for (auto o : offsets) out += be(o, 4);
    // The 32-byte trailer: six zero bytes, the widths of an offset and of a reference (4 each,
    // matching the be calls above), the object count, the top object's index and the table's
    // position.
    out += std::string(6, '\0') + "\x04\x04" + be(objects.size(), 8) + be(0, 8) + be(table, 8);
    return out;
}

void BM_PlistXml1MB(benchmark::State& st) {
    std::string text = sampleXml();
    for (auto _ : st) benchmark::DoNotOptimize(velmora::plist::parse(text));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_PlistXml1MB)->Unit(benchmark::kMillisecond);

void BM_PlistBinary1MB(benchmark::State& st) {
    std::string data = sampleBinary();
    for (auto _ : st) benchmark::DoNotOptimize(velmora::plist::parse(data));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * data.size()));
    st.counters["bytes"] = static_cast<double>(data.size());
}
BENCHMARK(BM_PlistBinary1MB)->Unit(benchmark::kMillisecond);

}  // namespace
