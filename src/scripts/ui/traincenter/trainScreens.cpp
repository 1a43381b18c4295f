/*
 * Supplies the training screens with their header, hint animation and tile strip, each tied to the
 * screen's agent. The header writes its values once and then follows two dispatchers, while the
 * strip's scroller moves a holder node that newStripHolder prepares. Header callbacks hold weak
 * references, so they fall silent after a removal even while still registered.
 */
#include "scripts/ui/traincenter/trainScreens.hpp"

#include "kilnplugins/ttffont.hpp"
#include "scripts/logic/userInfo.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/shared/eventCollection.hpp"

namespace velmora::traincenter {

std::string cardCountText(long long owned) {
    return std::to_string(owned) + "/" + std::to_string(userInfo::getMyCardsMax());
}

// The current gold and count are written first because the listeners react only to later changes.
// A layout without the gold holder still gets its count label.
void TrainHeader::build(const engine::Agent::Ptr& agent, const component::PopupLayout& layout,
                        const std::string& goldHolder, const std::string& countLabel) {
    if (auto holder = layout.member(goldHolder)) {
        gold_ = component::createGoldShow(agent, holder);
        gold_->setGold(static_cast<double>(userInfo::getGold()));
        gold_->addListener();
        std::weak_ptr<component::goldShow> weakGold = gold_;
        bindUntil(agent, userInfo::evChangeGold(), [weakGold] {
            if (auto g = weakGold.lock()) g->setGold(static_cast<double>(userInfo::getGold()));
        });
    }
    auto label = layout.member(countLabel);
    component::setSysText(label, sysfonts::sysfont14(),
                          cardCountText(static_cast<long long>(cards::getMyCardsNum() + cards::getMyExpCardsNum())));
    std::weak_ptr<gameui::UIBase> weakLabel = label;
    // The label belongs to the layout and may outlive the header, so its weak pointer alone would
    // not stop updates after remove(). This token does.
    std::weak_ptr<bool> alive = alive_;
    bindUntil(agent, eventCollection::evCardsUpdata(), [weakLabel, alive](int left) {
        if (alive.expired()) return;
        if (auto l = weakLabel.lock()) component::setSysText(l, sysfonts::sysfont14(), cardCountText(left));
    });
}

void TrainHeader::remove() {
    // Replacing the token drops its one strong reference, so the count listener finds it expired
    // and returns. The new token serves a later build().
    alive_ = std::make_shared<bool>(true);
    if (gold_) gold_->remove();
    gold_.reset();
}

void Pulse::start() {
    if (running_ || !agent_ || agent_->removed() || !member_ || !member_->getNode()) return;
    auto on = agent_;
    // A child agent gives the animation an owner that stop() can remove without touching the
    // screen's agent. Without ownAgent the scale runs on the screen's agent and stop() just
    // cancels it.
    if (ownAgent_) on = child_ = agent_->newAgent();
    running_ = gameui::trailer::breathScale(on, member_->getNode(), kPulsePeriod, kPulseAmplitude);
}

void Pulse::stop() {
    if (running_) running_->cancel();
    running_.reset();
    if (child_) child_->remove();
    child_.reset();
}

void StripScroll::bind(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, const engine::Node::Ptr& moved,
                       std::size_t count) {
    // A missing node or a removed agent leaves the earlier scroller and count as they were.
    if (!agent || agent->removed() || !parent || !moved) return;
    // A strip rebuilt in a fresh holder gets a scroller of its own; the same holder is bound again.
    if (!scroll_ || scroll_->moved != moved || scroll_->parent != parent)
        scroll_ = component::createHorizontalScroll(agent, parent, kTileStep, kTouchWidth, kTouchHeight, kVisibleWidth,
                                                    {kFriction, kPinGravity, kPinFriction, kMaxVelocity}, moved);
    // Runs for a reused scroller too, since the number of tiles may have changed while the holder
    // stayed the same.
    scroll_->bindScollNode(static_cast<int>(count));
    count_ = count;
}

void StripScroll::remove() {
    if (scroll_ && scroll_->touchNode()) scroll_->touchNode()->remove();
    scroll_.reset();
    count_ = 0;
}

// The offset sits on the inner node, so scrolling the outer one does not disturb it. Tile 3, at
// 276 among the tiles, stands at 346 in the moved holder.
StripNodes newStripHolder(const engine::Node::Ptr& content) {
    StripNodes s{engine::Node::create(), engine::Node::create()};
    content->addChild(s.moved);
    s.moved->addChild(s.tiles);
    s.tiles->setPosition(70, 100);
    return s;
}

void showIn(const component::PopupLayout& layout, const std::string& member, bool on) {
    if (auto w = layout.member(member)) on ? w->show() : w->hide();
}

void enableIn(const component::PopupLayout& layout, const std::string& button, bool on) {
    component::setButtonEnabled(layout.member(button), on);
}

bool enabledIn(const component::PopupLayout& layout, const std::string& button) {
    return component::buttonEnabled(layout.member(button));
}

}  // namespace velmora::traincenter
