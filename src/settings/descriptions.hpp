#pragma once
// The description tables of formations and tactics: one paragraph of text
// per id, keyed by the id written out ("433", "1001").

#include <map>
#include <optional>
#include <string>

namespace velmora::descriptions {

// The paragraphs of the table at `uri`, read once per table through the
// cached reader; a bad table is reported and reads as empty.
const std::map<int, std::string>& of(const char* uri);
// One paragraph; none for an id the table lacks.
std::optional<std::string> text(const char* uri, int id);

}  // namespace velmora::descriptions

namespace velmora::formation_info {
inline constexpr const char* kUri = "res://settings/formation/formation_info.json";
// The paragraph on a formation's strengths.
inline std::optional<std::string> text(int fid) { return descriptions::text(kUri, fid); }
}  // namespace velmora::formation_info

namespace velmora::tactical_info {
inline constexpr const char* kUri = "res://settings/tactical/tactical_info.json";
// The paragraph explaining a tactic.
inline std::optional<std::string> text(int tid) { return descriptions::text(kUri, tid); }
}  // namespace velmora::tactical_info
