/*
 * Builds the court layout under a host node and stands one footballer head per slot on it, in a
 * slot node of its own. init has to run first, since it stores the data and builds the court; one
 * of the two createTeamHeadModel methods then makes the heads, according to what the data variant
 * holds. Each rebuild goes through clearHeads, which also raises the shared generation number, so
 * a startAni begun on earlier heads never reaches its callbacks.
 */
#include "scripts/ui/component/formationPosComp.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "scripts/ui/component/FootballerCard.hpp"

namespace velmora::component {

using engine::Value;

namespace {

// What the registry's `new` takes besides the agent, the host and the flag.
struct PitchArgs : engine::Object {
    // Both members travel inside one object because the registry passes its arguments as Values.
    formationPosComp::Data data;
    std::vector<cards::CardPtr> mycards;
};

// The arguments are read by position, in the order createFormationPosComp fills them: agent, host,
// PitchArgs, flag. One that is left out reads as an empty Value, giving no data, no cards and flag
// 0.
ClassModule pitchClass("formationPosComp", "", [] {
    return ClassSpec{
        .make = makeObject<formationPosComp>,
        .initialisers = {{"", initialiser<formationPosComp>([](formationPosComp& self, std::span<const Value> a) {
                              auto arg = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                              auto held = arg(2).as<PitchArgs>();
                              self.init(arg(0).as<engine::Agent>(), nodeIn(arg(1)),
                                        held ? held->data : formationPosComp::Data{},
                                        held ? held->mycards : std::vector<cards::CardPtr>{},
                                        static_cast<int>(arg(3).asNumber(0)));
                              return Value();
                          })}}};
});

// Takes exactly one ASCII digit within the bounds. With 1 to 6, "4" gives 4, while "7", "12" and
// an empty text give none.
std::optional<int> digitIn(const std::string& text, int lo, int hi) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') return std::nullopt;
    int d = text[0] - '0';
    if (d < lo || d > hi) return std::nullopt;
    return d;
}

}  // namespace

// An unreadable quality or line is left out of both the fields and the record, and the prototype
// keeps its own default for it. A missing picture id becomes 0 in the prototype but stays absent
// from the record.
cards::CardPtr entryCard(const formation::SmallMapEntry& entry) {
    auto proto = std::make_shared<initCardPrototype::Prototype>();
    proto->name = entry.name;
    proto->resId = entry.resId.value_or(0);
    Card::Fields fields;
    fields.quality = digitIn(entry.quality, 1, 6);
    fields.location = digitIn(entry.location, 1, 4);
    if (fields.quality) proto->quality = *fields.quality;
    if (fields.location) proto->location = proto->pos = *fields.location;
    Value record = Value::table();
    record.set("name", entry.name);
    if (entry.resId) record.set("resId", Value(static_cast<double>(*entry.resId)));
    if (fields.quality) record.set("quality", *fields.quality);
    if (fields.location) record.set("location", *fields.location);
    return std::make_shared<Card>(record, fields, std::move(proto));
}

void formationPosComp::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, Data d,
                            std::vector<cards::CardPtr> cards, int f) {
    check(agent && host, "formationPosComp needs an agent and a host node");
    rtAgent = agent;
    data = std::move(d);
    mycards = std::move(cards);
    flag = f;
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = host;
    ccb = gameui::newCCB(agent, father, kCourtLayout, &symbols, &selectors).root;
    ccb->getNode()->setPosition(host->position().x, host->position().y);
    // A court without the content node is only logged here; placeHead then returns null for each
    // slot, so the court shows without heads.
    if (!member(kCourtContent)) {
        engine::log::print(std::string("formationPosComp: ") + kCourtLayout + " has no " + kCourtContent);
    }
}

HeadPtr formationPosComp::placeHead(int slot, const match::CourtPos& pos, cards::CardPtr card) {
    auto content = member(kCourtContent);
    if (!content || !content->getNode()) return nullptr;
    auto slotNode = engine::Node::create();
    content->getNode()->addChild(slotNode);
    slotNode->setPosition(pos.x, pos.y);
    // Kept so that clearHeads can take the node off the court again; removing the head is a
    // separate step there.
    slotNodes_.push_back(slotNode);
    auto h = createTeamIcon(rtAgent, slotNode, std::move(card), pos.delay);
    h->index = Value(slot);
    h->setFootballTeamName();
    return h;
}

// Walks ids and slot places side by side and sizes teamIcon by the places before filling it. With
// ids 7, 0, 9, three places and only card 9 owned, teamIcon becomes null, null, head, and that
// head carries index 3.
void formationPosComp::createTeamHeadModelOne() {
    auto lineUp = std::get_if<formation::LineUpPtr>(&data);
    if (!lineUp || !*lineUp) {
        engine::log::print("formationPosComp: createTeamHeadModelOne needs a line-up");
        return;
    }
    clearHeads();
    const auto& ids = (*lineUp)->Ids;
    teamIcon.assign((*lineUp)->pos.size(), nullptr);
    for (std::size_t k = 0; k < ids.size() && k < (*lineUp)->pos.size(); ++k) {
        // An id of 0 marks an empty slot, so it is ruled out before the uuids are compared.
        auto it = std::find_if(mycards.begin(), mycards.end(),
                               [&](const cards::CardPtr& c) { return c && ids[k] != 0 && c->uuid() == ids[k]; });
        if (it == mycards.end()) continue;  // no head; the slots after keep their places
        auto h = placeHead(static_cast<int>(k + 1), (*lineUp)->pos[k], *it);
        if (h && flag == 1) h->createLightCircle();
        teamIcon[k] = h;
    }
}

// A null from placeHead is pushed as well, so entry k stays at teamIcon[k] and slot k + 1.
void formationPosComp::createTeamHeadModelTwo() {
    auto entries = std::get_if<SmallMap>(&data);
    if (!entries) {
        engine::log::print("formationPosComp: createTeamHeadModelTwo needs small-map entries");
        return;
    }
    clearHeads();
    for (std::size_t k = 0; k < entries->size(); ++k)
        teamIcon.push_back(placeHead(static_cast<int>(k + 1), (*entries)[k].pos, entryCard((*entries)[k])));
}

// A head already showing the card's uuid is not redrawn, so new values on the same card do not
// show through this call. The selection backgrounds are cleared even when the slot or the card is
// missing.
void formationPosComp::updataItemIcon(int slot, const cards::CardPtr& card) {
    if (auto h = head(slot); h && card && (!h->data || h->data->uuid() != card->uuid())) {
        h->updataFootballIcon(card);
        h->setFootballTeamName();
    }
    for (const auto& h : teamIcon)
        if (h) h->clearSelectBgs();
}

// The heads' callbacks share one counter, and the one that brings it to the number of heads runs
// finish. With 3 heads in 11 slots the count is 3, as null slots neither move nor count.
void formationPosComp::startAni(std::function<void()> first, std::function<void()> second) {
    auto finish = [first, second] {
        if (first) first();
        if (second) second();
    };
    std::size_t count = headCount();
    if (count == 0) {
        finish();
        return;
    }
    auto done = std::make_shared<std::size_t>(0);
    int generation = *generation_;
    // Held weakly, so a callback that arrives after the pitch is destroyed finds no generation and
    // stops, just as one from before a rebuild finds a different number.
    std::weak_ptr<int> gen = generation_;
    for (const auto& h : teamIcon) {
        if (!h) continue;
        h->moveTo([done, count, finish, generation, gen] {
            auto g = gen.lock();
            if (!g || *g != generation) return;
            if (++*done == count) finish();
        });
    }
}

// A null line-up is stored, but the heads on show stay, because createTeamHeadModelOne returns
// before it clears them.
void formationPosComp::changePosUpdata(formation::LineUpPtr lineUp) {
    data = std::move(lineUp);
    createTeamHeadModelOne();
}

// Heads go before the slot nodes they stand in. teamIcon and slotNodes_ are emptied together, so
// neither keeps entries from an earlier build.
void formationPosComp::clearHeads() {
    for (const auto& h : teamIcon)
        if (h) h->remove();
    teamIcon.clear();
    for (const auto& n : slotNodes_) n->remove();
    slotNodes_.clear();
    ++*generation_;
}

// Clearing first also ends a running startAni without calling its callbacks.
void formationPosComp::remove() {
    clearHeads();
    if (ccb) ccb->remove();
}

// Slots count from 1, so slot 1 reads teamIcon[0]. Before a build, teamIcon is empty and any slot
// gives null.
HeadPtr formationPosComp::head(int slot) const {
    if (slot < 1 || slot > static_cast<int>(teamIcon.size())) return nullptr;
    return teamIcon[static_cast<std::size_t>(slot - 1)];
}

std::size_t formationPosComp::headCount() const {
    return static_cast<std::size_t>(
        std::count_if(teamIcon.begin(), teamIcon.end(), [](const HeadPtr& h) { return h != nullptr; }));
}

PitchPtr createFormationPosComp(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host,
                                formationPosComp::Data data, std::vector<cards::CardPtr> mycards, int flag) {
    auto held = std::make_shared<PitchArgs>();
    held->data = std::move(data);
    held->mycards = std::move(mycards);
    Value a[] = {Value(agent), Value(std::make_shared<NodeValue>(host)),
                 Value(std::static_pointer_cast<engine::Object>(held)), Value(flag)};
    return construct<formationPosComp>(requireClass("formationPosComp"), "new", a);
}

}  // namespace velmora::component
