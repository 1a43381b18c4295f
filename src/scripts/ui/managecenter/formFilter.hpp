#pragma once
// The earlier auto line-up (`formFilter`), kept beside testFormFilter; no
// screen calls it. resetForm starts from the current line-up (the formation
// in use) or from a first line-up that fits the formation, improves it slot
// by slot within the leadership limit under the management centre's
// candidate rules, and answers with whichever of start and improvement
// uses more leadership.
//
// Its costs differ from testFormFilter's: quality 3 costs 4 here. A
// candidate must fit the headroom with its whole `leadernum`. The
// leadership limit is read at every call.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "scripts/logic/cards.hpp"
#include "scripts/logic/formation.hpp"

namespace velmora::formFilter {

// The leadership cost of a quality 1 to 6 (0 for another).
int cost(int quality);

// The owned footballers sorted into forwards, midfielders, defenders and
// goalkeepers (index 0 to 3), at most one card per footballer id.
using Lines = std::array<std::vector<cards::CardPtr>, 4>;
Lines lineLists(const std::vector<cards::CardPtr>& owned);

struct Result {
    int formationId = 0;
    std::vector<std::int64_t> ids;  // by slot; empty when not possible
};

// The computation over explicit inputs: the current line-up (none when none
// is held), the owned footballers and the leadership limit.
bool compute(int fid, const formation::LineUp* current, const std::vector<cards::CardPtr>& owned, double limit,
             Result& out);

// Over the owned footballers, the held line-up and the account's limit now;
// the callback (required) gets (possible, result) inside this call.
void resetForm(int fid, const std::function<void(bool possible, const Result& result)>& callback);

}  // namespace velmora::formFilter
