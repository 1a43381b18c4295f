#include "kilnplugins/markup.hpp"

namespace velmora::markup {

std::string plainText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Bytes of UTF-8 sequences are never markup, so they pass whole.
    read(
        text, [&](char32_t unit) { out.push_back(static_cast<char>(unit)); }, [](const std::string&) {});
    return out;
}

std::string escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out.push_back(c);
        if (c == '|') out.push_back('|');
    }
    return out;
}

}  // namespace velmora::markup
