/*
 * Keeps the current busy overlay and the input filter in module state. tip destroys the old
 * overlay before msgBox builds the next, and the callback given to each overlay empties the slot
 * if that overlay still holds it. The input lock is independent: lockUI and unlockUI touch only
 * the filter.
 */
#include "scripts/ui/shared/tipbox.hpp"

#include <exception>
#include <optional>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "kilnplugins/gameui/ScreenMask.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "scripts/actions/loadingPreAction.hpp"

namespace velmora::tipbox {

namespace {
struct State {
    OverlayPtr overlay;
    std::optional<ui::FilterHandle> lock;
};
State& state() { return engine::moduleState<State>(); }

void destroyCurrent() {
    // Moved out first, so the slot is already empty should the overlay's callback run inside
    // destroy, while the local pointer keeps the object alive until the call returns.
    if (auto o = std::move(state().overlay)) o->destroy();
    state().overlay.reset();
}
}  // namespace

OverlayPtr msgBox(engine::Agent::Ptr agent) {
    // The callback must exist before the overlay does, so it captures a shared holder that is
    // filled afterwards. The holder is weak, so the overlay is not kept alive by its own callback.
    auto holder = std::make_shared<std::weak_ptr<Overlay>>();
    auto overlay = component::ownStagePopup(std::move(agent), kLayout, {kCircle, kPlayer}, [holder] {
        engine::log::print("___rtAgent.destroy_____");
        // Only this overlay's own slot: one built beside the current one never clears it.
        auto& current = state().overlay;
        if (current && current == holder->lock()) current.reset();
    });
    *holder = overlay;
    // While a request is answered nothing beneath answers a second tap.
    gameui::coverBeneath(overlay->stageccb);
    try {
        loadingPreAction::preAction(overlay->rtAgent, 1, gameui::symbolNodes(overlay->symbols),
                                    overlay->stageccb->stage);
    } catch (...) {
        // Without this a half-prepared overlay would stay on its stage after the exception.
        overlay->destroy();
        throw;
    }
    return overlay;
}

void tip(engine::Agent::Ptr agent) {
    engine::log::print("启动tips");
    destroyCurrent();
    try {
        state().overlay = msgBox(std::move(agent));
    } catch (const std::exception& e) {
        engine::log::print(std::string("busy overlay: ") + e.what());
    }
}

void removetip() {
    engine::log::print("清除tips");
    destroyCurrent();
}

bool shown() { return state().overlay && state().overlay->alive(); }

OverlayPtr current() { return shown() ? state().overlay : nullptr; }

void lockUI(const std::function<void()>& callback) {
    auto& lock = state().lock;
    if (lock) lock->cancel();
    lock = ui::filter({});
    if (callback) callback();
}

void unlockUI(const std::function<void()>& callback) {
    auto& lock = state().lock;
    if (lock) lock->cancel();
    lock.reset();
    if (callback) callback();
}

bool locked() { return state().lock.has_value(); }

}  // namespace velmora::tipbox
