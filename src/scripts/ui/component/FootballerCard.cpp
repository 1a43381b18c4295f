#include "scripts/ui/component/FootballerCard.hpp"

#include <algorithm>
#include <memory>

#include "kilnplugins/Font.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/ui/component/popupLayout.hpp"
#include "scripts/ui/loadingSmaCardRes.hpp"

namespace velmora::component {

void FootballerCard::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, cards::CardPtr card,
                          double x, double y) {
    rtAgent = agent->newAgent();
    cardData = std::move(card);
    node = engine::Node::create();
    node->setPosition(x, y);
    if (parent) parent->addChild(node);
    if (cardData) loadingSmaCardRes::loadingRes(rtAgent, cards::lookOf(*cardData), node);
}

void FootballerCard::startAni() {
    if (!node) return;
    node->setScale(0.5);
    std::weak_ptr<engine::Node> weak = node;
    auto grown = std::make_shared<double>(0);
    rtAgent->enterFrame.add([weak, grown](double, double dt) {
        auto n = weak.lock();
        if (!n || *grown >= 1) return;
        *grown = std::min(1.0, *grown + dt / 0.25);
        n->setScale(0.5 + 0.5 * *grown);
    });
}

void FootballerCard::setExpCardNum(std::optional<long long> count) {
    count_ = count;
    if (badge_) badge_->remove();
    badge_.reset();
    if (!count || !node) return;
    badge_ = engine::Node::create();
    badge_->setPosition(40, -50);
    node->addChild(badge_);
    auto text = std::make_shared<Text>(sysfonts::sysfont16(), "x" + std::to_string(*count));
    badge_->setPresentation(text);
}

void FootballerCard::remove() {
    if (node) node->remove();
    if (rtAgent && !rtAgent->removed()) rtAgent->remove();
}

FootballerCardPtr createFootballerCard(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent,
                                       cards::CardPtr card, double x, double y, int, int) {
    auto tile = std::make_shared<FootballerCard>();
    tile->init(agent, parent, std::move(card), x, y);
    return tile;
}

}  // namespace velmora::component
