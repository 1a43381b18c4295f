#pragma once
// The earlier server list "ui.selectServer" (screen "server"), which the
// login screen's server panel replaced; nothing opens it. Each show lays out
// one row per entry of the server list, numbered from the highest down to 1,
// two to a line 250 across and 45 down, with the entry's name and its own
// status as a coloured text. A row's tap selects its server, hides the list
// and calls the callback show was given; close only hides. A status outside
// 1 to 4 shows no text and is logged.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Agent.hpp"
#include "engine/Geometry.hpp"
#include "scripts/ui/component/dailyWidgets.hpp"

namespace velmora::uiSelectServer {

inline constexpr const char* kModule = "ui.selectServer";
inline constexpr const char* kLayout = "res://res/ui/Resources/server.ccb";
inline constexpr double kColumnGap = 250, kLineGap = 45;

struct Status {
    const char* text;
    engine::Color colour;
};
// The text and mask colour of a status 1 to 4; none for another value.
std::optional<Status> statusOf(long long status);

class ServerList : public uiManager::Screen, public std::enable_shared_from_this<ServerList> {
public:
    struct Row {
        int n = 0;  // the server number it stands for
        std::shared_ptr<component::LayoutRow> widget;
    };
    engine::Agent::Ptr agent;
    component::PopupLayout layout;
    int count = 0;  // the server list's length when the screen was built
    std::vector<Row> rows;

    static std::shared_ptr<ServerList> make(const engine::Agent::Ptr& agent);
    // (callback or nothing): the first function among the arguments.
    void show(const engine::Values& args) override;
    void tryShow() override;
    bool shownNow() const;
    bool press(const std::string& selector) const { return component::fireTap(layout.selectors, selector); }

protected:
    void onHide(const engine::Values& args) override;

private:
    void buildRows();
    void choose(int n);
    engine::Value callback_;
};

}  // namespace velmora::uiSelectServer
