#pragma once
// Path operations on URIs: an optional root ("res://", "data://", "@data://",
// "/", an archive "x.zip##/") and components separated by "/".

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velmora {

// The version of these operations that modules may check.
inline constexpr int URI_VER = 10003;

namespace uri {

struct Parts {
    std::string head;
    std::string separator;
    std::string tail;
};

// True for "letters-or-digits://..." and for "/...". An "@"-marked URI is not absolute.
bool isabs(std::string_view str);
// The protocol run (letters, digits, "@") before the first "://", "://" and the rest.
std::optional<Parts> splitprotocol(std::string_view uri);
// Split at the last "##".
std::optional<Parts> splitarchieve(std::string_view uri);

std::string normalize(std::string_view uri);
std::string join(std::initializer_list<std::string_view> parts);
template <class... T>
std::string join(const T&... parts) {
    return join({std::string_view(parts)...});
}
std::string normjoin(std::initializer_list<std::string_view> parts);
template <class... T>
std::string normjoin(const T&... parts) {
    return normjoin({std::string_view(parts)...});
}

// Directory part and last component.
std::pair<std::string, std::string> split(std::string_view p);
std::string dirname(std::string_view p);
std::string basename(std::string_view p);
// Base and extension (the extension keeps its ".").
std::pair<std::string, std::string> splitext(std::string_view p);
std::string extension(std::string_view p);

// A relative path resolves under "res://"; a URI with a protocol is only normalised.
std::string absolute(std::string_view uri, int lvl = 2);
// The path of uri relative to start; the absolute uri when their roots differ.
std::string reluri(std::string_view uri, std::string_view start = "res://");

// Creates the directory and its missing ancestors, outermost first.
bool mkdirRecursively(std::string_view uri);

}  // namespace uri
}  // namespace velmora
