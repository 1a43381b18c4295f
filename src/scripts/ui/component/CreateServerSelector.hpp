#pragma once
// One row of the login screen's server panel
// ("res://res/ui/Resources/launcher_server_selection.ccb"). Row k of n stands
// for entry n - k + 1: the panel lists the server list backwards. Rows sit
// two to a line, 291 apart across and 54 down. Each build draws a status
// label at random (only for the look; the entry's own status is not shown).
#include <functional>
#include <memory>
#include <string>

#include "engine/Agent.hpp"
#include "engine/Value.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "scripts/ui/component/popupLayout.hpp"

namespace velmora::component {

inline constexpr const char* kServerSelectorClass = "gameui.CreateServerSelector";
inline constexpr const char* kServerRowLayout = "res://res/ui/Resources/launcher_server_selection.ccb";
inline constexpr double kServerColumnGap = 291, kServerLineGap = 54;

struct ServerStatus {
    const char* text;
    int r, g, b;
};
// The five labels, drawn with equal chance.
const ServerStatus (&serverStatuses())[5];

class CreateServerSelector : public MemberWidget {
public:
    engine::Agent::Ptr rtAgent;
    gameui::WidgetPtr rootNode;
    int k = 0, entry = 0;
    const ServerStatus* status = nullptr;

    void init(const engine::Agent::Ptr& agent, int k, int count, const gameui::WidgetPtr& container,
              std::function<void()> callback);
    // Taps the row as a touch would.
    void tap();
    void remove();
};
using ServerSelectorPtr = std::shared_ptr<CreateServerSelector>;

ServerSelectorPtr newServerSelector(const engine::Agent::Ptr& agent, int k, int count,
                                    const gameui::WidgetPtr& container, std::function<void()> callback);

}  // namespace velmora::component
