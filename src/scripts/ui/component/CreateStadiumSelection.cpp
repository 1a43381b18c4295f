/*
 * Builds a stadium row, fills it by block and index, and plays its upgrade. createStadiumSelection
 * calls init, which loads the layout and keeps the record, and then initButtomInfo, which needs
 * both to choose the frame, icon, texts and bar. The tap listeners share one button and differ in
 * what they pass back. FormUpGradeAction holds a touch filter while the bar fills and the glow
 * plays; the handle in filter_ marks an upgrade as running.
 */
#include "scripts/ui/component/CreateStadiumSelection.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "engine/NumberText.hpp"
#include "kilnplugins/barProgress.hpp"
#include "kilnplugins/ttffont.hpp"
#include "scripts/actions/upgradeActions.hpp"
#include "scripts/support/functions.hpp"
#include "scripts/ui/socialCommon.hpp"

namespace velmora::component {

namespace {

ClassModule rowClass(kStadiumRowClass, "", [] { return rowSpec<CreateStadiumSelection>(); });

// Reaches the progress bar behind a plain node; null for no node or one that presents something
// else.
BarProgress* barOf(const engine::Node::Ptr& bar) {
    return bar ? dynamic_cast<BarProgress*>(bar->presentation().get()) : nullptr;
}

// "frame_stadium_" + block + "_" + index: the icons, not the glow's stars or the block frames.
bool isIconFrame(const std::string& name) {
    static constexpr std::string_view prefix = "frame_stadium_";
    // After the prefix at least three characters must follow: a block digit, an underscore and an
    // index.
    if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 3) return false;
    std::string_view rest(name);
    rest.remove_prefix(prefix.size());
    // "frame_stadium_2_13" passes, while "frame_stadium_button_1" fails on its first character and
    // "frame_stadium_12_3" on its second, as a block has one digit.
    return std::isdigit(static_cast<unsigned char>(rest[0])) && rest[1] == '_' &&
           rest.find_first_not_of("0123456789", 2) == std::string_view::npos;
}

}  // namespace

double stadiumBarShare(double exp, double mexp) {
    // Written as a negation so that a NaN need also counts as full.
    if (!(mexp > 0) || !std::isfinite(mexp)) return 1;
    // 30 of 120 gives 0.25; 150 of 120 is held at 1.
    return std::clamp(exp / mexp, 0.0, 1.0);
}

void CreateStadiumSelection::init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                                  StadiumRowRecord record, double x, double y) {
    build(agent, parent, kStadiumRowLayout);
    data = std::move(record);
    setPos(x, y);
}

void CreateStadiumSelection::initButtomInfo(int i, int b) {
    index = i;
    block = b;
    for (int k = 1; k <= 3; ++k) showMember("frame_stadium_button_" + std::to_string(k), k == b);
    // Only this block's icon of this index; the layout holds the icons of every block.
    const std::string mine = "frame_stadium_" + std::to_string(b) + "_" + std::to_string(i);
    for (const auto& [name, widget] : symbols)
        if (isIconFrame(name)) showMember(name, name == mine);
    updateGrade(data.lv);
    setSysText(member("font_framestadium_detail"), sysfonts::sysfont14(), data.propertyInfo);
    bool skill = b == 1;
    showMember("frame_framestadium_exp_0_f", skill);
    showMember("frame_framestadium_exp_1_f", !skill);
    // The old bar goes first, so the method can be called again on the same row without stacking
    // bars.
    if (bar_) bar_->remove();
    bar_ = nullptr;
    if (auto holder = node(skill ? "frame_framestadium_exp_0_c" : "frame_framestadium_exp_1_c")) {
        bar_ = barProgress::newBarProgress(holder, skill ? kSkillBar : kUpgradeBar, skill ? kSkillBarW : kUpgradeBarW,
                                           skill ? kSkillBarH : kUpgradeBarH, "right",
                                           stadiumBarShare(data.exp, data.mexp));
        funcs::SamplerEffectPng(bar_);
    }
}

void CreateStadiumSelection::listen(std::function<void()> fn) { onTap("bt_framestadium", rtAgent, std::move(fn)); }

void CreateStadiumSelection::addOneListener(
    std::function<void(int block, int index, const StadiumRowRecord& record)> callback) {
    // The weak pointer keeps the listener from holding the row. Block, index and record are read
    // at the tap, so a later updateGrade or initButtomInfo shows up in what the callback gets.
    std::weak_ptr<CreateStadiumSelection> weak = std::static_pointer_cast<CreateStadiumSelection>(shared_from_this());
    listen([weak, callback = std::move(callback)] {
        if (auto r = weak.lock()) callback(r->block, r->index, r->data);
    });
}

void CreateStadiumSelection::addFormListener(std::function<void(int formationId)> callback) {
    std::weak_ptr<CreateStadiumSelection> weak = std::static_pointer_cast<CreateStadiumSelection>(shared_from_this());
    listen([weak, callback = std::move(callback)] {
        if (auto r = weak.lock()) callback(r->data.formationId);
    });
}

void CreateStadiumSelection::addTacticsListner(std::function<void(int tacticalId)> callback) {
    std::weak_ptr<CreateStadiumSelection> weak = std::static_pointer_cast<CreateStadiumSelection>(shared_from_this());
    listen([weak, callback = std::move(callback)] {
        if (auto r = weak.lock()) callback(r->data.tacticalId);
    });
}

void CreateStadiumSelection::updateGrade(std::int64_t lv) {
    // Stored as well as shown, so a later initButtomInfo writes the new level and not the old one.
    data.lv = lv;
    setSysText(member("font_framestadium_lv"), sysfonts::sysfont18(), "Lv." + engine::numberText(lv));
}

double CreateStadiumSelection::barValue() const {
    auto p = barOf(bar_);
    return p ? p->getValue() : -1;
}

bool CreateStadiumSelection::tap() { return fireTap(selectors, "bt_framestadium"); }

void CreateStadiumSelection::FormUpGradeAction(std::function<void()> callback) {
    if (!rtAgent || rtAgent->removed()) return;
    // A second upgrade lifts the filter of the first before it puts up its own.
    if (filter_) filter_->cancel();
    // Nothing passes while the bar fills and the glow plays; the filter goes with the row's agent too.
    auto handle = std::make_shared<ui::FilterHandle>(ui::filter({}));
    filter_ = handle;
    // Held weakly, so a finished filter is not kept until the agent goes.
    std::weak_ptr<ui::FilterHandle> weakHandle = handle;
    rtAgent->destroyed.add([weakHandle] {
        if (auto h = weakHandle.lock()) h->cancel();
    });
    std::weak_ptr<CreateStadiumSelection> weak = std::static_pointer_cast<CreateStadiumSelection>(shared_from_this());
    auto lift = [weak, handle, callback = std::move(callback)] {
        handle->cancel();
        // Clears the field only if it still holds this run's filter; a newer upgrade has its own
        // handle there, and dropping that would make upgrading() answer false too early.
        if (auto r = weak.lock(); r && r->filter_ == handle) r->filter_.reset();
        if (callback) callback();
    };
    // f is both the progress and the bar's value. Below 1 the step only moves the bar; at 1 it
    // empties it and starts the glow, whose end calls lift.
    social::animate(rtAgent, kUpgradeBarSeconds, [weak, lift, handle](double f) {
        auto r = weak.lock();
        // Here the filter is lifted but the caller's callback does not run.
        if (!r) return handle->cancel();  // the row went first: nothing is left to wait for
        if (auto p = barOf(r->bar_)) p->setValue(f);
        if (f < 1) return;
        // The bar stays empty afterwards; initButtomInfo draws it from the record again.
        if (auto p = barOf(r->bar_)) p->setValue(0);
        formLevelUpAction::actionStart(r->rtAgent, gameui::symbolNodes(r->symbols), lift);
    });
}

StadiumRowPtr createStadiumSelection(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& parent,
                                     StadiumRowRecord record, double x, double y, int index, int block) {
    auto row = makeRow<CreateStadiumSelection>(kStadiumRowClass);
    row->init(agent, parent, std::move(record), x, y);
    row->initButtomInfo(index, block);
    return row;
}

}  // namespace velmora::component
