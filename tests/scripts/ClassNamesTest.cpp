// Earlier modules stand beside live ones whose class names they once had.
// With every module of the client registered, each live name must still
// make the live class, and each earlier module its own under its own name.

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "CardFixtures.hpp"
#include "FrameworkFixture.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/logic/equip.hpp"
#include "scripts/ui/component/CreateTopTips.hpp"
#include "scripts/ui/component/cardSubWidgets.hpp"
#include "scripts/ui/createOneLotterySelection.hpp"
#include "scripts/ui/masterpalace.hpp"
#include "scripts/ui/recharge.hpp"

namespace {

using engine::Value;
namespace component = velmora::component;

class ClassNames : public testsupport::FrameworkFixture {};

TEST_F(ClassNames, EveryLiveNameStillMakesTheLiveClassAndTheEarlierOnesTheirOwn) {
    auto parent = velmora::gameui::newCCB(agent, velmora::gameui::Father(), component::kGiftLayout).root;
    auto card = cardfixtures::card(5110003, 1);
    auto piece = velmora::equip::getEquipBaseData(4020002);
    ASSERT_TRUE(card && piece);
    Value record = engine::json::parse(R"({"resId": 5110003, "quality": 5, "location": 1, "fame": 60})");
    struct Row {
        const char* name;
        std::function<std::shared_ptr<velmora::KilnObject>()> make;
        const std::type_info& type;
    } rows[] = {
        // live
        {"CreateBigRole", [&] { return component::createBigRole(agent, parent, card, true); },
         typeid(component::CreateBigRole)},
        {"CreateLotterySelector", [&] { return component::createEquip::create(agent, parent, *piece); },
         typeid(component::CreateLotterySelector)},
        // earlier, under their module names
        {"createBigRole", [&] { return velmora::masterpalace::createBigRole(agent, 1, parent, 0, 0, record); },
         typeid(velmora::masterpalace::BigRoleTile)},
        {"createOneLotterySelection", [&] { return velmora::lotterySelection::create(agent, parent, *piece); },
         typeid(velmora::lotterySelection::OneLotterySelection)},
        {"CreateRechargeSelection", [&] { return velmora::recharge::createRechargeSelection(agent, parent, 1); },
         typeid(velmora::recharge::CreateRechargeSelection)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(engine::modules::has(row.name));
        auto made = row.make();
        ASSERT_TRUE(made);
        EXPECT_TRUE(typeid(*made) == row.type) << typeid(*made).name();
        ASSERT_TRUE(made->type());
        EXPECT_EQ(made->type()->name(), row.name);
    }
    // The live equipment icon keeps its own layout.
    auto icon = component::createEquip::create(agent, parent, *piece);
    EXPECT_FALSE(icon->symbols.count("lottery_selection"));
}

}  // namespace
