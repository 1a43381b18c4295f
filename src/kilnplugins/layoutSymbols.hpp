#pragma once
// Layout symbols as the toolkit's effect modules see them: member name to the
// display node of that member's widget. Held weakly, so that work over a
// layout stops touching a member once its node is gone.

#include <map>
#include <string>

#include "engine/Node.hpp"

namespace velmora {

using SymbolNodes = std::map<std::string, engine::Node::Weak>;

}  // namespace velmora
