/*
 * Builds the rows of the server panel and turns a tap on one into a server choice.
 * newServerSelector packs its arguments as script values for the class registry, whose initialiser
 * unpacks them again and calls init. init places the row, fills its labels from the server list
 * and binds the button. A tap first selects the entry and then runs the caller's callback.
 */
#include "scripts/ui/component/CreateServerSelector.hpp"

#include "engine/Engine.hpp"
#include "engine/NumberText.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ttffont.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "launcher/base.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"

namespace velmora::component {

using engine::Value;

namespace {

// Text and colour in 0 to 255 parts. Rows keep pointers into this table, so it has to outlive
// them, and its size must agree with the random range in init.
const ServerStatus kStatuses[5] = {{"爆满", 229, 22, 22},
                                   {"拥挤", 233, 104, 0},
                                   {"正常", 228, 209, 1},
                                   {"流畅", 134, 229, 22},
                                   {"推荐", 134, 229, 22}};

ClassModule rowClass(kServerSelectorClass, "", [] {
    return ClassSpec{
        .make = makeObject<CreateServerSelector>,
        .initialisers = {
            {"", initialiser<CreateServerSelector>([](CreateServerSelector& self, std::span<const Value> a) {
                 auto at = [&](std::size_t i) { return i < a.size() ? a[i] : Value(); };
                 Value cb = at(4);
                 std::function<void()> callback;
                 // An empty Value leaves the callback empty, and the tap listener tests for that
                 // before calling.
                 if (cb.isFunction()) callback = [cb] { cb.call(); };
                 self.init(at(0).as<engine::Agent>(), static_cast<int>(at(1).asInt()), static_cast<int>(at(2).asInt()),
                           at(3).as<gameui::UIBase>(), callback);
                 return Value();
             })}}};
});

}  // namespace

const ServerStatus (&serverStatuses())[5] { return kStatuses; }

void CreateServerSelector::init(const engine::Agent::Ptr& agent, int row, int count, const gameui::WidgetPtr& container,
                                std::function<void()> callback) {
    check(agent != nullptr, "CreateServerSelector needs an agent");
    check(container != nullptr && container->getNode() != nullptr, "CreateServerSelector needs its container");
    rtAgent = agent;
    k = row;
    // Turns the order around: of 10 servers, row 1 stands for entry 10 and row 3 for entry 8.
    entry = count - row + 1;
    auto built = gameui::newCCB(agent, container, kServerRowLayout, &symbols, &selectors);
    rootNode = built.root;
    // Odd rows take the left column and even rows the right: row 3 sits at (0, 54) and row 4 at
    // (291, 54).
    rootNode->getNode()->setPosition(((k - 1) % 2) * kServerColumnGap, ((k - 1) / 2) * kServerLineGap);
    setSysText(member("font_frameserver_num"), sysfonts::sysfont20(), engine::numberText(std::int64_t(k)));
    setSysText(member("font_frameserver_name"), sysfonts::sysfont20(), base::getServerName(entry));
    status = &kStatuses[engine::Engine::get().visualRandom().range(0, 4)];
    auto label = member("font_frameserver_status");
    setSysText(label, sysfonts::sysfont20(), status->text);
    if (label && label->getNode())
        label->getNode()->setMaskColor(engine::Color{status->r / 255.f, status->g / 255.f, status->b / 255.f, 1});
    // The listener copies the entry and the callback, so it does not need the row itself. It must
    // use the entry, not the row number shown on the label.
    int chosen = entry;
    auto done = std::move(callback);
    onTap("bt_cover_server", agent, [chosen, done] {
        base::selectServer(chosen);
        if (done) done();
    });
}

void CreateServerSelector::tap() { fireTap(selectors, "bt_cover_server"); }

void CreateServerSelector::remove() {
    if (rootNode) rootNode->remove();
    // Cleared so that a second remove does nothing.
    rootNode = nullptr;
}

ServerSelectorPtr newServerSelector(const engine::Agent::Ptr& agent, int k, int count,
                                    const gameui::WidgetPtr& container, std::function<void()> callback) {
    // The registry carries script values, so the callback is wrapped as one. An empty callback
    // becomes an empty Value rather than a function that would call nothing.
    Value cb = callback ? Value::function([callback](std::span<const Value>) {
        callback();
        return Value();
    })
                        : Value();
    Value a[] = {Value(agent), Value(k), Value(count), Value(container), cb};
    return construct<CreateServerSelector>(requireClass(kServerSelectorClass), "new", a);
}

}  // namespace velmora::component
