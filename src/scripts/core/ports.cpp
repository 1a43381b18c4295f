#include "scripts/core/ports.hpp"

#include "scripts/core/Team.hpp"

namespace velmora::match {

std::string MatchLink::clockText() const { return match::clockText(time()); }

}  // namespace velmora::match
