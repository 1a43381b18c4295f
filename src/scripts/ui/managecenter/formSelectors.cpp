/*
 * Draws the formation and tactic tiles from their layouts and sends the player's choice. Each tile
 * loads its layout once in init, then rebuilds its property rows and bar whenever new details
 * arrive. AddSelection must follow init, because it dims the loaded layout and stores the line-up
 * that a later tap sends. Formation tiles built with one group see each other through it, which
 * lets a tapped tile move the current mark across all of them.
 */
#include "scripts/ui/managecenter/formSelectors.hpp"

#include <algorithm>

#include "engine/Log.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/match/matchPictures.hpp"
#include "scripts/ui/shared/alert.hpp"
#include "settings/formation/formationInfo.hpp"

namespace velmora::teamTiles {

namespace {

// The tens digit of a code is its line (1 forwards to 4 goalkeeper), which lineColour relies on.
struct Name {
    int code;
    const char* name;
};
constexpr Name kPositionNames[] = {{11, "LW"}, {12, "CF"}, {13, "ST"}, {14, "RW"},  {21, "CAM"},
                                   {22, "LM"}, {23, "CM"}, {24, "RM"}, {25, "CDM"}, {31, "LWB"},
                                   {32, "LB"}, {33, "CB"}, {34, "RB"}, {35, "RWB"}, {41, "GK"}};
// Turns 0 to 255 channels into the engine's 0 to 1 range, opaque.
constexpr engine::Color rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }
// Indexed by line - 1, forwards first.
constexpr std::array<engine::Color, 4> kLineColours{rgb(255, 100, 50), rgb(180, 255, 0), rgb(0, 180, 255),
                                                    rgb(255, 200, 0)};
constexpr std::array<engine::Color, 4> kTacticTints{rgb(255, 76, 1), rgb(4, 190, 255), rgb(91, 215, 0),
                                                    rgb(255, 204, 11)};
// One badge per tactic row, in row order: forwards, midfielders, defenders.
constexpr std::array<const char*, 3> kTacticBadges{"frame_framerolename_5_cf", "frame_framerolename_5_mf",
                                                   "frame_framerolename_5_df"};

// One property row over the shared row layout.
class Row : public component::MemberWidget {
public:
    // Kept so that a redraw can remove the row from the screen; clearing the list of rows alone is
    // not relied on for that.
    gameui::WidgetPtr root;
    using MemberWidget::showMember;
};

// Loads the layout with the row's own symbol and selector tables, so that members of the same name
// in neighbouring rows stay apart.
std::shared_ptr<Row> makeRow(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent, double y) {
    auto row = std::make_shared<Row>();
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parent->getNode();
    row->root = gameui::newCCB(agent, father, kRowLayout, &row->symbols, &row->selectors).root;
    row->root->getNode()->setPosition(0, y);
    return row;
}

// The table pads its texts with spaces; on the narrow plate they only take room.
std::string trimmed(const std::string& s) {
    auto first = s.find_first_not_of(' ');
    // A text of spaces alone gives an empty string; substr with npos would throw.
    if (first == std::string::npos) return {};
    // For "  +5 " first is 2 and the last non-space is 3, so 2 characters are kept.
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A text longer than the row's plate is scaled down rather than wrapped: the
// row keeps its height.
void fitWidth(const gameui::WidgetPtr& w, double width) {
    auto t = component::textOf(w);
    if (!t) return;
    double drawn = t->getSize()[0];
    // A text 200 wide on a 160 plate gets scale 0.8. A text that fits is set back to 1, never
    // enlarged.
    w->getNode()->setScale(drawn > width ? width / drawn : 1.0);
}

void tint(const gameui::WidgetPtr& w, engine::Color c) {
    if (w && w->getNode()) w->getNode()->setMaskColor(c);
}

// The bar in its frame, replacing the one drawn before.
engine::Node::Ptr bar(const gameui::WidgetPtr& frame, engine::Node::Ptr old, double fill) {
    // The old bar goes even when the frame is missing, so the caller must store the returned node,
    // null included, in place of the old one.
    if (old) old->remove();
    if (!frame || !frame->getNode()) return nullptr;
    auto b = barProgress::newBarProgress(frame->getNode(), kBar, kBarWidth, kBarHeight, "right", fill);
    funcs::SamplerEffectPng(b);
    return b;
}

// Reads the fill back from the drawn bar; -1 means there is none.
double barOf(const engine::Node::Ptr& b) {
    auto p = b ? std::dynamic_pointer_cast<BarProgress>(b->presentation()) : nullptr;
    return p ? p->getValue() : -1;
}

// Index 3 in a row of tiles stands at x = 470; a single tile ignores its index.
void place(const gameui::WidgetPtr& ccb, int index, bool single) {
    ccb->getNode()->setPosition(single ? 0 : (index - 1) * kTileSpacing, 0);
}

// Loads a tile's layout under the host and fills the tile's symbol and selector tables, which must
// outlive nothing but the tile itself as they are its own fields.
gameui::WidgetPtr build(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, const char* uri,
                        component::MemberWidget& w, gameui::Symbols& symbols, gameui::Selectors& selectors) {
    (void)w;
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = host;
    return gameui::newCCB(agent, father, uri, &symbols, &selectors).root;
}

}  // namespace

std::string positionName(int code) {
    for (const Name& n : kPositionNames)
        if (n.code == code) return n.name;
    return "";
}

engine::Color lineColour(int code) {
    int line = code / 10;
    return line >= 1 && line <= 4 ? kLineColours[static_cast<std::size_t>(line - 1)] : engine::Color{};
}

std::array<int, 11> slotCodes(int index) {
    std::array<int, 11> out{};
    const auto& table = formationInfo::table();
    // Indices count from 1 while the table counts from 0; an index outside it leaves all zeros.
    if (index < 1 || index > static_cast<int>(table.size())) return out;
    const auto& role = table[static_cast<std::size_t>(index - 1)].role;
    for (std::size_t i = 0; i < 11; ++i) out[i] = role[i].code;
    return out;
}

int tacticOf(int index) { return index >= 1 && index <= 4 ? tactics::kIds[static_cast<std::size_t>(index - 1)] : 0; }
// The reverse of tacticOf: the first id gives 1, so 0 is free to mean not found.
int tacticIndex(int tid) {
    auto it = std::find(tactics::kIds.begin(), tactics::kIds.end(), tid);
    return it == tactics::kIds.end() ? 0 : static_cast<int>(it - tactics::kIds.begin()) + 1;
}
engine::Color tacticTint(int index) {
    return index >= 1 && index <= 4 ? kTacticTints[static_cast<std::size_t>(index - 1)] : engine::Color{};
}

double barFill(double exp, std::optional<double> mexp) {
    // No next level, or one that needs nothing, counts as full; this also keeps the division from
    // a zero divisor. Otherwise 50 of 200 gives 0.25, and experience beyond the need stops at 1.
    if (!mexp || *mexp <= 0) return 1;
    return std::clamp(exp / *mexp, 0.0, 1.0);
}

std::string levelText(std::int64_t lv) { return "Lv." + engine::numberText(static_cast<double>(lv)); }

// ---- the formation tile ----

void CreateFormSelector::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, FormArgs a, int i,
                              bool single, FormGroupPtr g) {
    check(agent && host, "CreateFormSelector needs an agent and a host node");
    rtAgent = agent;
    index = i;
    args = std::move(a);
    // A tile without a given group makes its own, so the later code can use group without a null
    // check.
    group = g ? std::move(g) : std::make_shared<FormGroup>();
    ccb = build(agent, host, kFormLayout, *this, symbols, selectors);
    place(ccb, index, single);
    // The group holds tiles weakly, since each tile holds the group strongly and two strong links
    // would keep both alive. shared_from_this needs the tile to be owned by a shared_ptr already.
    group->tiles[index] = std::static_pointer_cast<CreateFormSelector>(shared_from_this());
    const auto& table = formationInfo::table();
    std::string name = index >= 1 && index <= static_cast<int>(table.size())
                           ? table[static_cast<std::size_t>(index - 1)].name
                           : std::string();
    component::setSysText(member("font_frameformation_formation"), sysfonts::sysfont18(), name);
    if (auto court = member("frame_frameformation_court"); court && index >= 1 && index <= int(table.size())) {
        // One marker per slot, placed by the formation table. The labels are kept in slot order so
        // that markers() can read them back.
        for (const auto& m : table[static_cast<std::size_t>(index - 1)].role) {
            auto holder = engine::Node::create();
            holder->setPosition(m.x, m.y);
            court->getNode()->addChild(holder);
            matchPictures::picture(holder, kMarker, "CreateFormSelector");  // the name over it
            auto label = newText(holder, sysfonts::sysfont14(), positionName(m.code));
            label->setMaskColor(lineColour(m.code));
            markers_.push_back(label);
        }
    }
    updateSelectorShow(args);
}

void CreateFormSelector::updateSelectorShow(const FormArgs& a) {
    args.detail = a.detail;
    // A missing line-up keeps the one given before, so an update may carry just new details.
    if (a.formInfo) args.formInfo = a.formInfo;
    component::setSysText(member("font_frameformation_level"), sysfonts::sysfont14(), levelText(args.detail.lv));
    drawBar(args.detail.exp, args.detail.mexp);
    drawRows();
}

void CreateFormSelector::drawBar(double exp, std::optional<double> mexp) {
    // Passes the present bar in to be removed and keeps its replacement.
    bar_ = bar(member("frame_frameformation_exp"), bar_, barFill(exp, mexp));
}

void CreateFormSelector::drawRows() {
    // The cast to Row holds because rows_ is filled from makeRow alone.
    for (auto& r : rows_)
        if (auto row = std::static_pointer_cast<Row>(r); row->root) row->root->remove();
    rows_.clear();
    auto list = member("frame_frameformation_list_content");
    if (!list) return;
    // Property i belongs to slot i + 1, so its row takes the name and colour of that slot's code.
    auto codes = slotCodes(index);
    for (std::size_t i = 0; i < args.detail.propertyTable.size(); ++i) {
        auto row = makeRow(rtAgent, list, kFormRowStep * static_cast<double>(i));
        row->showMember("frame_framerolename_4", true);
        row->showMember("frame_framerolename_1", false);
        auto pos = row->member("font_framerolename_4_position");
        component::setSysText(pos, sysfonts::sysfont14(), positionName(codes[i]));
        tint(pos, lineColour(codes[i]));
        auto property = row->member("font_framerolename_4_property");
        component::setSysText(property, sysfonts::sysfont14(), args.detail.propertyTable[i]);
        // Bonus texts run to the right from the position name.
        if (auto t = component::textOf(property)) t->setAnchor(-0.5, 0);
        rows_.push_back(row);
    }
}

// Gives the formation's id for indices 1 to 8, and 0 for others.
int CreateFormSelector::formationId() const {
    return index >= 1 && index <= 8 ? formation::kIds[static_cast<std::size_t>(index - 1)] : 0;
}

void CreateFormSelector::AddSelection(SetCallback callback) {
    callback_ = std::move(callback);
    // The line-up given with the tile decides which formation is in use; without one the account's
    // present formation does.
    int inUse = args.formInfo ? args.formInfo->fid : formation::getFid();
    bool current = formationId() == inUse;
    if (current) showMember("frame_frameformation_current", true);
    // Captures this directly and is expected to run before changeForm returns, because possible is
    // read right after the call.
    auto keep = [this](bool p, const testFormFilter::Result& r) {
        possible = p;
        kept = r;
    };
    // A shared list spares each tile from reading the owned footballers anew.
    if (group->owned)
        testFormFilter::changeForm(formationId(), *group->owned, keep);
    else
        testFormFilter::changeForm(formationId(), keep);
    // The formation in use stays choosable even when no line-up was found for it; other tiles are
    // then dimmed and ignore taps.
    choosable = possible || current;
    ccb->getNode()->setBrightness(choosable ? 1 : kDimmed);
    // The tap handler holds the tile weakly, so it does not keep a dropped tile alive.
    std::weak_ptr<CreateFormSelector> weak = std::static_pointer_cast<CreateFormSelector>(shared_from_this());
    onTap("bt_frameformation_formation", rtAgent, [weak] {
        if (auto self = weak.lock()) self->tapped();
    });
}

void CreateFormSelector::tapped() {
    // A second tap on the tile accepted last sends nothing. The group starts at 0, so the first
    // tap on the formation in use does send.
    if (!choosable || group->lastAccepted == index) return;
    group->lastAccepted = index;
    // The mark moves at once on all living tiles of the group, before the answer to the request
    // arrives.
    for (auto& [i, w] : group->tiles)
        if (auto tile = w.lock()) tile->showMember("frame_frameformation_current", i == index);
    // Copied so that the answer reaches the caller even if the tile is gone by then.
    auto cb = callback_;
    std::weak_ptr<CreateFormSelector> weak = std::static_pointer_cast<CreateFormSelector>(shared_from_this());
    // Open slots go as they are; once the formation is set the player reads why they are open.
    formation::setFormationInfo(
        [cb, weak, notice = testFormFilter::gapNotice(kept)](const Error& err, const formation::LineUpPtr& lineUp) {
            auto self = weak.lock();
            // The message needs a successful answer, some text, and a tile whose agent is still
            // there; the callback below runs in every case, with the error if there is one.
            if (!err && !notice.empty() && self && !self->rtAgent->removed()) alert::msg(notice, self->rtAgent);
            if (cb) cb(err, lineUp);
        },
        kept.formationId, kept.idList());
}

// Reads the red channel of the mask, standing for the grey level that AddSelection set: 1 or 0.5.
double CreateFormSelector::brightness() const { return ccb->getNode()->maskColor().r; }

std::vector<std::pair<std::string, std::string>> CreateFormSelector::rows() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : rows_)
        out.emplace_back(r->textOf("font_framerolename_4_position"), r->textOf("font_framerolename_4_property"));
    return out;
}

std::vector<std::string> CreateFormSelector::markers() const {
    std::vector<std::string> out;
    for (const auto& m : markers_) {
        auto t = std::dynamic_pointer_cast<Text>(m->presentation());
        // A label without a text still adds an empty string, so positions in the list keep
        // matching the slots.
        out.push_back(t ? t->text() : std::string());
    }
    return out;
}

double CreateFormSelector::barValue() const { return barOf(bar_); }

void CreateFormSelector::remove() {
    // Rows, bar and markers hang below this root, so they need no removal of their own.
    if (ccb) ccb->remove();
}

FormSelectorPtr createFormSelector(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, FormArgs a,
                                   int index, bool single, FormGroupPtr group) {
    // The shared_ptr must exist before init, which calls shared_from_this; on a plain object that
    // would throw.
    auto tile = std::make_shared<CreateFormSelector>();
    tile->init(agent, host, std::move(a), index, single, std::move(group));
    return tile;
}

// ---- the tactic tile ----

void CreateTacticsSelector::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, int i,
                                 tactics::Detail a, bool single) {
    check(agent && host, "CreateTacticsSelector needs an agent and a host node");
    rtAgent = agent;
    index = i;
    args = std::move(a);
    ccb = build(agent, host, kTacticLayout, *this, symbols, selectors);
    place(ccb, index, single);
    tint(member("bg_frametactical_bg"), tacticTint(index));
    // The layout holds the pictures of all four tactics; the one numbered like the index is shown.
    for (int k = 1; k <= 4; ++k) showMember("frame_frametactical_" + std::to_string(k), k == index);
    draw();
}

// Rebuilds everything that depends on args. Tint and picture depend on the index and are left to
// init.
void CreateTacticsSelector::draw() {
    component::setSysText(member("font_frametactical_lv"), sysfonts::sysfont14(), levelText(args.lv));
    for (auto& r : rows_)
        if (auto row = std::static_pointer_cast<Row>(r); row->root) row->root->remove();
    rows_.clear();
    if (auto list = member("frame_frametactical_list_content")) {
        for (std::size_t i = 0; i < args.propertyTable.size(); ++i) {
            auto row = makeRow(rtAgent, list, kTacticRowStep * static_cast<double>(i));
            // The wide plate takes two properties at full size; the footballer plate stays hidden.
            row->showMember("frame_framerolename_1", false);
            row->showMember("frame_framerolename_5", true);
            // Row 0 shows the cf badge, row 1 mf and row 2 df, with the other two hidden.
            for (std::size_t k = 0; k < kTacticBadges.size(); ++k) row->showMember(kTacticBadges[k], k == i);
            auto label = row->member(kTacticRowText);
            component::setSysText(label, sysfonts::sysfont14(), trimmed(args.propertyTable[i]));
            // Must follow the text being set, since it measures what is drawn.
            fitWidth(label, kTacticRowTextWidth);
            tint(label, {0, 0, 0, 1});
            rows_.push_back(row);
        }
    }
    bar_ = bar(member("frame_frametactical_exp"), bar_, barFill(args.exp, args.mexp));
}

void CreateTacticsSelector::tacticsAddListner(std::function<void(int, int)> callback) {
    std::weak_ptr<CreateTacticsSelector> weak = std::static_pointer_cast<CreateTacticsSelector>(shared_from_this());
    onTap("bt_frametactical_bg", rtAgent, [weak, callback] {
        auto self = weak.lock();
        // Index and tactic id are read at the moment of the tap, so an update in between is
        // reported with its new id.
        if (self && callback) callback(self->index, self->args.tacticalId);
    });
}

void CreateTacticsSelector::updateTacticsShow(const tactics::Detail& a) {
    // Replaces the details as a whole; unlike on the formation tile, nothing of the earlier ones
    // is kept.
    args = a;
    draw();
}

// Gives the texts as drawn, that is after trimming.
std::vector<std::string> CreateTacticsSelector::rows() const {
    std::vector<std::string> out;
    for (const auto& r : rows_) out.push_back(r->textOf(kTacticRowText));
    return out;
}

double CreateTacticsSelector::barValue() const { return barOf(bar_); }

void CreateTacticsSelector::remove() {
    if (ccb) ccb->remove();
}

TacticsSelectorPtr createTacticsSelector(const engine::Agent::Ptr& agent, const engine::Node::Ptr& host, int index,
                                         tactics::Detail a, bool single) {
    // Shared ownership is needed here for tacticsAddListner, which takes a weak reference to the
    // tile.
    auto tile = std::make_shared<CreateTacticsSelector>();
    tile->init(agent, host, index, std::move(a), single);
    return tile;
}

}  // namespace velmora::teamTiles
