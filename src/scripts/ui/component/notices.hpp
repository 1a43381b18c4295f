#pragma once
// Lines put in front of the player without a dialog:
//   CreateSmallNotice        a random tip of "settings.smallNotice" on a label,
//                            changed on a timer and at a tap (the loading screens);
//   bigEventShow::noticeEffect  the marquee of the notices the server pushes to
//                            everyone: each slides in, holds and slides out, one
//                            after another, and the bar hides when none is left.

#include <memory>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Node.hpp"
#include "kilnplugins/Font.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/kiln_ex.hpp"

namespace velmora::component {

inline constexpr const char* kTipsTable = "settings.smallNotice";

// The tips of "settings.smallNotice"; entries that are no text are skipped and logged.
std::vector<std::string> smallNotices();

class CreateSmallNotice : public KilnObject {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr label;
    std::vector<std::string> tips;

    void init(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& label, std::vector<std::string> tips);
    // Font, colour and width of the label; a tip now and another every period, while the agent lives.
    void createNoticeInfo(double period, double width, engine::Color colour, const TextFontPtr& font);
    // Another random tip at once.
    void createChangeNoticeState();
    const std::string& current() const { return current_; }

private:
    std::string current_;
    TextFontPtr font_;
    double width_ = 0;
};
using SmallNoticePtr = std::shared_ptr<CreateSmallNotice>;

SmallNoticePtr createSmallNotice(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& label,
                                 std::vector<std::string> tips);

}  // namespace velmora::component

namespace velmora::bigEventShow {

inline constexpr double kSlide = 450, kSeconds = 3;

// Starts the marquee over the queue on the agent unless one runs; a running
// one reaches entries added since. An entry leaves the queue once shown.
// When the agent of a run goes, the run is over, so the next notice starts
// the marquee again with what is still queued.
void noticeEffect(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& label, const gameui::WidgetPtr& panel,
                  std::vector<std::string>& queue);
bool running();

}  // namespace velmora::bigEventShow
