#pragma once
// A card's ten attributes. Equipment, passive skills, formations and tactics
// name the first nine by number (1 `str` to 9 `fig`); balance has no number.

#include <array>
#include <optional>
#include <string_view>

namespace velmora::skillMaxTable {

enum class Attr { str, spe, sho, dri, pas, awa, ste, int_, fig, bal };
inline constexpr int kNumbered = 9;
inline constexpr int kAttributes = 10;

// The card field of each attribute, in Attr order.
inline constexpr std::array<std::string_view, kAttributes> kFields = {"str", "spe", "sho", "dri", "pas",
                                                                      "awa", "ste", "int", "fig", "bal"};
// The labels the screens show for the numbered ones.
inline constexpr std::array<std::string_view, kNumbered> kLabels = {"力量", "速度", "射门", "盘带", "传球",
                                                                    "意识", "抢断", "拦截", "扑救"};

inline constexpr int index(Attr a) { return static_cast<int>(a); }
inline constexpr std::string_view field(Attr a) { return kFields[static_cast<std::size_t>(a)]; }

// The attribute numbered n (1 to 9); nothing for any other number.
inline constexpr std::optional<Attr> ofNumber(long long n) {
    if (n < 1 || n > kNumbered) return std::nullopt;
    return static_cast<Attr>(n - 1);
}

// The attribute of a card field name; nothing for a field that is none.
inline constexpr std::optional<Attr> ofField(std::string_view name) {
    for (std::size_t i = 0; i < kFields.size(); ++i)
        if (kFields[i] == name) return static_cast<Attr>(i);
    return std::nullopt;
}

}  // namespace velmora::skillMaxTable
