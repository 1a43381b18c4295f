#pragma once
// The footballer card tile, for now the least the result screen needs: the
// card's small picture at a place under a parent node, its level, and a
// count badge for stacked training cards. The shared card widget replaces
// this body; its callers keep these operations.

#include <memory>
#include <optional>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "scripts/logic/cards.hpp"

namespace velmora::component {

class FootballerCard {
public:
    engine::Agent::Ptr rtAgent;
    engine::Node::Ptr node;
    cards::CardPtr cardData;

    void init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, cards::CardPtr card, double x,
              double y);
    const cards::CardPtr& getCard() const { return cardData; }
    // The entrance: the tile grows in.
    void startAni();
    // The badge of a stack; none hides it.
    void setExpCardNum(std::optional<long long> count);
    std::optional<long long> expCardNum() const { return count_; }
    void remove();

private:
    engine::Node::Ptr badge_;
    std::optional<long long> count_;
};
using FootballerCardPtr = std::shared_ptr<FootballerCard>;

FootballerCardPtr createFootballerCard(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                                       cards::CardPtr card, double x, double y, int page = 0, int count = 0);

}  // namespace velmora::component
