#pragma once
// Layout documents (".ccb" property lists) converted into the layout data
// tree. Version 4 and up have their own rules; older documents are handed
// to the older converter. Bad documents end the conversion with an error and
// never leave a half-made tree behind.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/Value.hpp"
#include "kilnplugins/gameui/layoutData.hpp"

namespace velmora {

// A document whose shape is not what its rules read (a missing or mistyped
// property, a cycle among its nodes, nesting beyond reason).
struct LayoutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace ccb_converter {

struct Options {
    std::optional<std::string> filterType;  // preferred resolution; none: the first listed
    bool useViewName = false;               // nodes without a member name take their editor name
};

// The document at uri (relative ones under "res://"). Version 4 and up fill
// resList when given; older documents make no resource list.
layout::Tree convertCCBToKilnUI(std::string_view uri, const Options& options = {}, layout::ResList* resList = nullptr);
inline layout::Tree convertCCBToKilnUI(const std::string& uri, const Options& options = {},
                                       layout::ResList* resList = nullptr) {
    return convertCCBToKilnUI(std::string_view(uri), options, resList);
}
inline layout::Tree convertCCBToKilnUI(const char* uri, const Options& options = {},
                                       layout::ResList* resList = nullptr) {
    return convertCCBToKilnUI(std::string_view(uri), options, resList);
}
// A document already parsed; it must carry "filepath".
layout::Tree convertCCBToKilnUI(const engine::Value& document, const Options& options = {},
                                layout::ResList* resList = nullptr);

// The blend factor name of an OpenGL blend-factor number, or none.
std::optional<std::string> numToBlendState(double number);

// The resolution chosen by the last conversion (its preference while one runs).
const std::optional<std::string>& filterType();

}  // namespace ccb_converter

namespace ccb_converter_4_impl {
// `chosen`: the resolution the stage size was taken from (the preference, else the first listed).
layout::Tree procData(const engine::Value& document, layout::ResList& resList, const ccb_converter::Options& options,
                      const std::string& where, std::optional<std::string>& chosen);
}  // namespace ccb_converter_4_impl

namespace ccb_converter_1_impl {
layout::Tree procData(const engine::Value& document, const std::string& where);
}

}  // namespace velmora
