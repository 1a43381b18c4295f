#pragma once
// The screens that consume copies of one footballer, break-through and
// awakening: a strip of candidates, a panel with the footballer before on the
// left, the copy in the middle and the footballer after on the right, and a
// start button enabled only while the chosen footballer has its copies. The
// two screens differ in their rule, the number of copies, the picture on the
// right and how their prompt breathes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scripts/actions/trainActions.hpp"
#include "scripts/ui/component/cardPictures.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/traincenter/trainScreens.hpp"

namespace velmora::traincenter {

class CopyTrainScreen : public component::StageScreen, public std::enable_shared_from_this<CopyTrainScreen> {
public:
    // Member names are the prefix's: "trainbreak" or "trainawake".
    struct Names {
        std::string prefix;  // bt_<prefix>_start, frame_<prefix>_role_content, ...
        std::string cut;     // the content member clipped to the screen
        std::string names;   // the names frame; empty for none
    };

    std::vector<cards::CardPtr> ordered;     // the owned footballer cards, line-up first
    std::vector<cards::CardPtr> candidates;  // in that order
    std::vector<component::FootballerCardPtr> tiles;
    cards::CardPtr chosen;
    std::vector<std::int64_t> materials;
    engine::Value snapshot;
    bool panelUp = false;
    // The three pictures while shown.
    engine::Node::Ptr left, middle, right;

    component::FootballerCardPtr tileOf(std::int64_t uuid) const;
    void tapTile(std::int64_t uuid);
    bool startEnabled() const;
    std::string name(const std::string& kind, const std::string& part) const;
    const StripScroll& strip() const { return scroll_; }
    const TrainHeader& header() const { return header_; }

protected:
    void build(const engine::Agent::Ptr& opener, const std::string& layoutUri, Names names);
    void rebuildStrip();
    void removePictures();
    void showPlaceholders(bool on);
    void togglePanel();
    // The chosen card's big picture on the left and its small one, at 0.8, in the middle; its look.
    cards::Look showChosen();
    void choose(const cards::CardPtr& card);
    void refreshStep();
    void closeStrip();
    // The training reply as both screens take it: an error already shown
    // ends it, another is written as a warning and start stays off; on
    // success the change hint hides and `then` gets the refreshed card.
    cards::TargetCallback onTrained(std::function<void(CopyTrainScreen& self, const cards::CardPtr& refreshed)> then);

    virtual bool candidate(const Card& card) const = 0;
    virtual std::size_t copiesNeeded() const = 0;
    // What the screen adds when its choice has no copies, and when it has them.
    virtual void noCopies() = 0;
    virtual void withCopies() = 0;
    virtual void noneChosen() = 0;
    // The panel's prompt as it moves up (false) and down (true).
    virtual void promptOn(bool on) = 0;
    virtual void noCandidates() {}
    virtual void startPressed() = 0;

    Names names_;
    engine::Node::Ptr holder_;
    TrainHeader header_;
    StripScroll scroll_;
    bool closed_ = false;
};

}  // namespace velmora::traincenter
