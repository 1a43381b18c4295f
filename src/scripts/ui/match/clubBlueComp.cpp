/*
 * Builds one stage card from its layout and fills it from a stage record. init sets the tint,
 * shifts the parts of a card on an even place, picks one colour frame out of ten, writes three
 * labels and hangs eleven name plates under one holder node. It leaves the tries label and the
 * start button alone: the owner calls setChallengeTime and addMenuListener afterwards, as both
 * need the layout init has loaded. A card is made either by create, with the record in hand, or
 * through the registered class, which finds the record by its id.
 */
#include "scripts/ui/match/clubBlueComp.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/ui/component/FootballerCard.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/uiEffect/UIEffect.hpp"

namespace velmora::clubBlueComp {

using engine::Value;

namespace {

// By place 1 to 5. The colour word is also the ending of the frame members' names, so it must
// match the layout.
const Look kLooks[5] = {{164, 227, 45, "green"},
                        {59, 168, 255, "blue"},
                        {255, 181, 47, "yellow"},
                        {255, 74, 59, "red"},
                        {186, 99, 255, "purple"}};
// The same five words as in kLooks. A colour added there but not here would not have its frames
// hidden in init.
const char* const kColours[5] = {"green", "blue", "yellow", "red", "purple"};

// The registry's form: (agent, parent node, place, stage id, kind); the stage is looked up in the lists.
ClassModule cardClass(kClassName, "", [] {
    return ClassSpec{
        .make = makeObject<ClubBlueComp>,
        .initialisers = {{"", initialiser<ClubBlueComp>([](ClubBlueComp& self, std::span<const Value> a) {
                              auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                              // Stays a default record when no stage has the id; the card is then
                              // still built. Both lists are walked to the end, so the last match
                              // would win.
                              activityStages::Stage stage;
                              auto id = at(3).asNumber(0);
                              for (const auto* list : {&theTrebleData::stages(), &theWorldChampionData::stages()})
                                  for (const auto& s : *list)
                                      if (static_cast<double>(s.stageId) == id) stage = s;
                              self.init(at(0).as<engine::Agent>(), component::nodeIn(at(1)),
                                        static_cast<int>(at(2).asNumber(1)), stage,
                                        static_cast<int>(at(4).asNumber(kCountryKind)));
                              return Value();
                          })}}};
});

void moveX(const gameui::WidgetPtr& w, double x) {
    if (w && w->getNode()) w->getNode()->setPosition(x, w->getNode()->position().y);
}

}  // namespace

// Places outside 1 to 5 get the first look: 0 and 6 are both green. init still takes even or odd
// from the place as given, so 6 would be green and mirrored.
Look lookOf(int position) { return kLooks[(position >= 1 && position <= 5 ? position : 1) - 1]; }

void ClubBlueComp::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int position,
                        const activityStages::Stage& stage, int k) {
    check(agent && parent, "clubBlueComp needs an agent and a parent node");
    rtAgent = agent;
    args = stage;
    flag = position;
    // Everything but kClubKind becomes the national team's kind, so the code below has just two
    // cases to tell apart.
    kind = k == kClubKind ? kClubKind : kCountryKind;
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent;
    rootNode = gameui::newCCB(agent, father, kLayout, &symbols, &selectors).root;

    Look look = lookOf(position);
    if (auto bg = member("bg_frameclub_button"); bg && bg->getNode())
        bg->getNode()->setMaskColor({look.r / 255.0f, look.g / 255.0f, look.b / 255.0f, 1});
    // Place 2 of the club kind gives "frame_frameclub_blue", place 3 of the other kind
    // "frame_framecountry_yellow".
    std::string frame = std::string(kind == kClubKind ? "frame_frameclub_" : "frame_framecountry_") + look.colour;
    if (position % 2 == 0) {
        if (auto b = member("frame_frameclub_button"); b && b->getNode()) {
            // A scale of -1 flips the panel about its own origin, which throws it to the other
            // side; the new x brings it back into place.
            b->getNode()->setScale(-1, b->getNode()->scaleY());
            moveX(b, 157);
        }
        moveX(member("frame_frameclub_rolename"), 492);
        moveX(member("frame_framecountry_move"), 1125);
        // Moved 8 from where the layout puts it, while the other parts get fixed positions.
        if (auto f = member("frame_framecountry_fonts"); f && f->getNode()) moveX(f, f->getNode()->position().x - 8);
        moveX(member(frame), -120);
    }
    // Hides all ten frames, five colours in two kinds, before the one in use is shown below; the
    // order matters.
    for (const char* c : kColours) {
        showMember(std::string("frame_frameclub_") + c, false);
        showMember(std::string("frame_framecountry_") + c, false);
    }
    showMember(frame, true);
    showMember("frame_framecountry_demand", kind == kCountryKind);
    showMember("frame_frameclub_demand", kind == kClubKind);

    auto font = sysfonts::sysfont18();
    component::setSysText(member("font_framecountry_energy"), font, std::to_string(stage.power));
    component::setSysText(member("font_framecountry_formation"), font, activityStages::formationLabel(stage.formation));
    component::setSysText(member("font_framecountry_fight"), font, std::to_string(stage.gs));

    std::weak_ptr<ClubBlueComp> weak = std::static_pointer_cast<ClubBlueComp>(shared_from_this());
    onTap("bt_framecountry_increase", agent, [weak] {
        if (auto s = weak.lock()) createConfirm::create(s->rtAgent, nop, kIncreaseText, 4);
    });

    // Without the holder the card is left without plates, though all set above stays. Code that
    // must run for every card belongs before this return.
    auto holder = member("frame_frameclub_rolename");
    if (!holder || !holder->getNode()) {
        engine::log::print("clubBlueComp: no frame_frameclub_rolename");
        return;
    }
    auto plateFather = std::make_shared<gameui::FatherRecord>();
    plateFather->node = holder->getNode();
    for (int i = 1; i <= 11; ++i) {
        // Reads enemies[0] to enemies[10], so the record has to bring eleven players.
        const auto& f = stage.enemies[static_cast<std::size_t>(i - 1)];
        auto plate = std::make_shared<component::MemberWidget>();
        auto root = gameui::newCCB(agent, plateFather, kPlateLayout, &plate->symbols, &plate->selectors).root;
        // One plate every 26 units: the first at y 0, the second at 26, the eleventh at 260.
        root->getNode()->setPosition(0, 26.0 * (i - 1));
        auto icon = activityStages::lineIcon(f.position);
        // A position without a matching member is only logged. The plate is kept, so plates[i]
        // still belongs to enemies[i].
        if (auto w = plate->member(icon))
            w->show();
        else
            engine::log::print("clubBlueComp: no line for the position \"" + f.position + "\"");
        auto label = plate->member("font_framerolename_name");
        component::setSysText(label, sysfonts::sysfont14(), f.name);
        if (label && label->getNode()) label->getNode()->setMaskColor({0, 0, 0, 1});
        plates.push_back(plate);
    }
}

// The 3 is fixed text and n is not limited: 2 gives "2/3" and 5 would give "5/3".
void ClubBlueComp::setChallengeTime(long long n) {
    times = n;
    component::setSysText(member("font_framecountry_remain"), sysfonts::sysfont18(), std::to_string(n) + "/3");
}

// The callback runs when the press effect calls back, and only if the card still lives. It is
// handed the card, so it need not capture a strong pointer, which could keep the card alive. An
// empty callback leaves just the effect.
void ClubBlueComp::addMenuListener(std::function<void(const CardPtr&)> callback) {
    std::weak_ptr<ClubBlueComp> weak = std::static_pointer_cast<ClubBlueComp>(shared_from_this());
    onTap(kStartButton, rtAgent, [weak, callback] {
        auto s = weak.lock();
        if (!s || !s->rootNode || !s->rootNode->getNode()) return;
        UIEffect::UIBtEffect(s->rtAgent, s->rootNode->getNode(), [weak, callback] {
            if (auto s = weak.lock(); s && callback) callback(s);
        });
    });
}

CardPtr create(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, int position,
               const activityStages::Stage& stage, int kind) {
    // Must be in a shared_ptr before init, which calls shared_from_this.
    auto card = std::make_shared<ClubBlueComp>();
    card->init(agent, parent, position, stage, kind);
    return card;
}

}  // namespace velmora::clubBlueComp
