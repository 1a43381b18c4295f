/*
 * Gathers encoded objects in a list and joins them into a complete file. Each adding method
 * returns the object's index, which containers then use as a reference. The file ends with the
 * offset table and a 32-byte trailer that names object 0 as the top, so the root must be added
 * first and refers forward to its contents.
 */
#pragma once
// Writes small binary property lists for the tests, object by object.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class BplistBuilder {
public:
    // Bytes per reference. Containers encode with it at once and build() writes it to the trailer,
    // so set it before the first container and leave it alone; 1 reaches index 255.
    int refSize = 1;

    // Gives the lowest n bytes of v, highest first: be(300, 2) is 01 2c. Higher bytes are cut off
    // silently, and n may be at most 8.
    static std::string be(std::uint64_t v, int n) {
        std::string out;
        for (int i = n - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xff);
        return out;
    }
    // Counts below 15 fit in the low half of the marker, so 3 with kind 5 gives 53. Otherwise that
    // half is 15 and the count follows as an 8-byte integer object.
    static std::string marker(unsigned kind, std::uint64_t count) {
        if (count < 15) return std::string(1, static_cast<char>((kind << 4) | count));
        return std::string(1, static_cast<char>((kind << 4) | 15)) + "\x13" + be(count, 8);
    }

    int raw(std::string bytes) {
        objects_.push_back(std::move(bytes));
        return static_cast<int>(objects_.size() - 1);
    }
    int null() { return raw(std::string(1, '\0')); }
    int boolean(bool b) { return raw(std::string(1, b ? '\x09' : '\x08')); }
    // The size is given as a power of two: log2bytes 1 writes 2 bytes, and 3 is the largest that
    // be() can serve.
    int integer(std::uint64_t v, int log2bytes) {
        return raw(std::string(1, static_cast<char>(0x10 | log2bytes)) + be(v, 1 << log2bytes));
    }
    int real(double d) { return raw("\x23" + be(std::bit_cast<std::uint64_t>(d), 8)); }
    int real32(float f) { return raw("\x22" + be(std::bit_cast<std::uint32_t>(f), 4)); }
    int str(const std::string& s) { return raw(marker(5, s.size()) + s); }
    // Containers take references that may point forward or at themselves.
    int array(const std::vector<int>& refs) {
        std::string b = marker(10, refs.size());
        for (int r : refs) b += be(static_cast<std::uint64_t>(r), refSize);
        return raw(b);
    }
    // All key references come first, then all value references. The count is taken from keys
    // alone, so both lists must have the same length.
    int dict(const std::vector<int>& keys, const std::vector<int>& values) {
        std::string b = marker(13, keys.size());
        for (int r : keys) b += be(static_cast<std::uint64_t>(r), refSize);
        for (int r : values) b += be(static_cast<std::uint64_t>(r), refSize);
        return raw(b);
    }
    // Sets the bytes of an object made earlier (for containers that refer forward).
    void replace(int index, std::string bytes) { objects_[static_cast<std::size_t>(index)] = std::move(bytes); }
    // The index the next object will get, which lets a container refer to itself or to what is
    // added after it.
    int next() const { return static_cast<int>(objects_.size()); }

    std::string build(int offsetSize = 4) const {
        std::string out = "bplist00";
        std::vector<std::uint64_t> offsets;
        for (const auto& o : objects_) {
            // Offsets count from the start of the file, so the first object is at 8, behind the
            // header. The offset size must hold the largest of them.
            offsets.push_back(out.size());
            out += o;
        }
        std::uint64_t table = out.size();
        for (auto off : offsets) out += be(off, offsetSize);
        out += std::string(6, '\0');
        out += static_cast<char>(offsetSize);
        out += static_cast<char>(refSize);
        // Number of objects, index of the top object and start of the offset table, in that order.
        out += be(objects_.size(), 8) + be(0, 8) + be(table, 8);
        return out;
    }

private:
    std::vector<std::string> objects_;
};

}  // namespace testsupport
