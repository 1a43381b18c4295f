#pragma once
// The campaign module. For now it holds the match input record of the match
// being prepared, whatever its kind: the versus screen hands it over, the
// match scene edits it in place and the result screen reads it back. The
// record is checked when its command's reply arrives (match::readMatchInput),
// so what is held is always a whole record.

#include <memory>

#include "scripts/core/matchInput.hpp"

namespace velmora::level {

using MatchRecord = std::shared_ptr<match::MatchInput>;

// The record becomes the held one, replacing the one before.
void setPVData(MatchRecord record);
// The held record; none before the first and after clear.
MatchRecord getSerLeveData();
// Forgets the held record.
void clear();

}  // namespace velmora::level
