/*
 * Draws one equipment piece as a row and wires its single button either to equip the piece or to
 * sell it, depending on which listener is added. The factory constructs an empty row and init
 * gives it the piece, builds the layout and fills it, so listeners come after init. Both kinds of
 * listener are kept in one stored handler, which also tells tap whether there is anything to fire.
 * The piece is shared with its holder, and the sell handler looks at its state at the moment of
 * the tap.
 */
#include "scripts/ui/component/equipCom.hpp"

#include "engine/NumberText.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/upgradeActions.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/soundDispose.hpp"

namespace velmora::component {

using engine::Value;

namespace {

ClassModule equipComClass(kEquipComClass, "", [] { return rowSpec<equipCom>(); });

constexpr const char* kButton = "bt_frameequip_bt";
constexpr engine::Color kPropertyColour{0x7D / 255.0f, 0xC3 / 255.0f, 0xFE / 255.0f, 1};

// Ordered by attribute code: code 1 reads entry 0 and code 9 reads entry 8.
const char* const kLabels[9] = {"力量", "速度", "射门", "盘带", "传球", "意识", "抢断", "拦截", "扑救"};

}  // namespace

std::optional<std::string> attributeLabel(int code) {
    if (code < 1 || code > 9) return std::nullopt;
    return kLabels[code - 1];
}

// A piece has one bonus value, repeated for each of its attributes: codes 1 and 3 give two lines
// with the same number. The closing newline of each line is what fill counts to choose a frame.
std::string propertyText(const equip::Equipment& piece) {
    double value = piece.prototype ? piece.prototype->propertyValue : 0;
    std::string out;
    for (int code : piece.attrs) {
        auto label = attributeLabel(code);
        if (!label) {
            warning("equipCom: attribute code " + std::to_string(code) + " has no label");
            continue;
        }
        out += *label + ":" + engine::numberText(value) + "\n";
    }
    return out;
}

// Without a prototype the record holds the uuid alone.
Value sellRecord(const equip::Equipment& piece) {
    Value r = Value::table();
    r.set("uuid", Value(piece.uuid));
    if (piece.prototype) {
        r.set("name", Value(piece.prototype->name));
        r.set("quality", Value(piece.prototype->quality));
        r.set("sellnum", Value(piece.prototype->sellnum));
    }
    return r;
}

void equipCom::init(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parentNode, double x, double y,
                    equip::EquipPtr piece, int) {
    check(agent != nullptr, "equipCom needs an agent");
    check(parentNode != nullptr, "equipCom needs a parent node");
    rtAgent = agent;
    data = std::move(piece);
    // The parent here is a bare node, while LayoutRow::build asks for a widget, so a small record
    // wraps the node for newCCB and the row's parent field stays unset.
    auto father = std::make_shared<gameui::FatherRecord>();
    father->node = parentNode;
    rootNode = gameui::newCCB(agent, father, kEquipComLayout, &symbols, &selectors).root;
    setPos(x, y);
    fill();
}

void equipCom::fill() {
    if (!data) return;
    const equip::Prototype* proto = data->prototype.get();
    setSysText(member("font_frameequip_name"), sysfonts::sysfont18(), proto ? proto->name : "");
    // The icon frame is the piece's picture id.
    if (proto) sheetIcon(node("icon_frameequip_res"), kEquipSheet, std::to_string(proto->resId), "equipCom");
    std::string text = propertyText(*data);
    int lines = 0;
    // Counts written lines rather than attribute codes, so a code without a label does not enlarge
    // the frame.
    for (char c : text) lines += c == '\n';
    // At most one frame stays visible: two lines show frame 2 and hide 1 and 3, while none or more
    // than three hide them all and write no text.
    for (int n = 1; n <= 3; ++n) showMember("frame_frameequip_property_" + std::to_string(n), n == lines);
    if (lines >= 1 && lines <= 3) {
        auto label = member("font_frameequip_property_" + std::to_string(lines));
        setSysText(label, sysfonts::sysfont18(), text);
        if (label && label->getNode()) label->getNode()->setMaskColor(kPropertyColour);
    }
    // A quality without a colour leaves the background's tint as it was.
    if (auto bg = node("bg_frameequip_setcolor"); bg && proto)
        if (auto colour = qualityColor(proto->quality)) bg->setMaskColor(*colour);
}

int equipCom::propertyFrame() const {
    for (int n = 1; n <= 3; ++n)
        if (shown("frame_frameequip_property_" + std::to_string(n))) return n;
    return 0;
}

void equipCom::showEquipped() { showMember("bg_frameequip_equipped", true); }

void equipCom::addListener(equip::Callback callback, std::int64_t cardUuid) {
    // A worn piece gets no equip handler; a handler stored earlier is left in place.
    if (!data || data->belong != 0) return;
    // The handler is stored in the row itself, so a shared pointer inside it would form a cycle
    // and the row would not be freed.
    std::weak_ptr<equipCom> weak = std::static_pointer_cast<equipCom>(shared_from_this());
    tapped_ = [weak, callback, cardUuid] {
        if (auto p = weak.lock()) p->guideListener(callback, cardUuid);
    };
    onTap(kButton, rtAgent, tapped_);
}

void equipCom::guideListener(equip::Callback callback, std::int64_t cardUuid) {
    if (!data) return;
    soundDispose::train_4();
    equip::equip(std::move(callback), cardUuid, data->uuid);
}

void equipCom::addSellListener(std::function<void(std::int64_t uuid)> callback) {
    std::weak_ptr<equipCom> weak = std::static_pointer_cast<equipCom>(shared_from_this());
    tapped_ = [weak, callback] {
        auto p = weak.lock();
        if (!p || !p->data) return;
        soundDispose::train_4();
        funcs::filterButtons(p->rtAgent);
        // Checked at the tap, not when the listener is added, so a piece put on in between brings
        // up the notice instead of the sale.
        if (p->data->belong != 0) {
            createConfirm::create(p->rtAgent, {}, kWornNotSold, 6);
            return;
        }
        // The dialog's callback captures the caller's function and not the row, so a sale can
        // still be reported after the row is gone.
        createConfirm::create(
            p->rtAgent,
            [callback](const Value& uuid) {
                if (callback && uuid.isNumber()) callback(uuid.asInt());
            },
            sellRecord(*p->data), 2);
    };
    onTap(kButton, rtAgent, tapped_);
}

void equipCom::onEquipAction(std::function<void()> callback) {
    velmora::onEquipAction::actionStart(rtAgent, gameui::symbolNodes(symbols), std::move(callback));
}

bool equipCom::tap() const { return tapped_ && fireTap(selectors, kButton); }

EquipComPtr newEquipCom(const engine::Agent::Ptr& agent, const engine::Node::Ptr& parent, double x, double y,
                        equip::EquipPtr piece, int flag) {
    // The registry builds the row with no arguments; it has no layout or piece until init runs.
    auto row = makeRow<equipCom>(kEquipComClass);
    row->init(agent, parent, x, y, std::move(piece), flag);
    return row;
}

}  // namespace velmora::component
