#pragma once
// The equipment screen "ui.traincenter.teamerequipment" (screen
// "teamerequipment"): the chosen footballer's big card with four slots
// around it and a tray that slides up with either the footballer strip or
// the free pieces of one kind. A slot tap takes its piece off and lists the
// free pieces of that kind; a row tap puts the piece on. A failed equip
// places nothing and leaves the tray where it is; a failed unequip puts the
// piece back in its slot and lists nothing. Closing fires the equipment
// change event, so views of the line-up refresh.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Agent.hpp"
#include "kilnplugins/gameui/Group.hpp"
#include "kilnplugins/gameui/trailer.hpp"
#include "scripts/logic/cards.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/component/HorizontalScroll.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"
#include "scripts/ui/component/equipCom.hpp"
#include "scripts/ui/component/goldShow.hpp"

namespace velmora::teamerequipment {

inline constexpr const char* kModule = "ui.traincenter.teamerequipment";
inline constexpr const char* kLayout = "res://res/ui/Resources/train_equip.ccb";
inline constexpr const char* kSymbolsName = "train_equip";
inline constexpr double kTraySeconds = 0.3, kTrayUpY = -210, kMaskUpY = -580;
inline constexpr double kCardPitch = 133, kEquipPitch = 143;
inline constexpr double kTouchWidth = 1935, kTouchHeight = 215, kContentWidth = 940, kStripHeight = 200;
inline constexpr double kPulsePeriod = 0.5, kPulseAmplitude = 0.1;
inline constexpr component::ScrollPhysics kPhysics{2000, 3000, 1500, 1500};

// The free pieces of a kind in the store's order, leaving one out (0 for none).
std::vector<equip::EquipPtr> freeList(int kind, std::int64_t leaveOut = 0);

class TeamerEquipmentScreen : public component::StageScreen,
                              public std::enable_shared_from_this<TeamerEquipmentScreen> {
public:
    std::vector<cards::CardPtr> footballers;  // line-up first, read at building
    cards::CardPtr chosen;
    bool openStrip = true;  // the footballer button's next tap opens the strip
    bool trayUp = false;
    int stripKind = 0;                                   // 0 the footballer strip, else the kind listed
    engine::Node::Ptr stripHolder, stripTiles, bigCard;  // the moved strip, the tiles' origin in it
    std::vector<component::FootballerCardPtr> tiles;
    std::vector<component::EquipComPtr> rows;    // the equipment strip
    std::array<component::EquipComPtr, 4> worn;  // by slot
    std::shared_ptr<gameui::Group> slots;
    component::HorizontalScrollPtr scroller;
    component::GoldShowPtr gold;

    static std::shared_ptr<TeamerEquipmentScreen> make(const engine::Agent::Ptr& agent);
    // A tile's report: the card it selected, or none.
    void choose(const cards::CardPtr& card);
    void footballerButton();
    void slotTapped(int slot);
    // An equipment row's answer.
    void equipped(const equip::EquipPtr& piece, const Error& err);
    void toggleTray();
    void buildFootballerStrip();
    void buildEquipStrip(int kind, std::int64_t leaveOut = 0);
    bool noticeShown() const;

protected:
    void onShow(const engine::Values& args) override;
    void onClose() override;

private:
    void clearShown();
    void place(const equip::EquipPtr& piece);
    void newStrip(int count, double pitch);
    void writeCardCount();
    std::vector<gameui::trailer::RunningPtr> pulses_;
    bool moving_ = false;
    engine::ListenerId goldId_ = 0, countId_ = 0;
};

std::shared_ptr<TeamerEquipmentScreen> current();

}  // namespace velmora::teamerequipment
