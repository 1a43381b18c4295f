#include "scripts/ui/prototypes.hpp"

#include <exception>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Memory.hpp"
#include "engine/Modules.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/gameui/UIBase.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "scripts/global.hpp"

namespace velmora::prototypes {

using engine::Value;

namespace {

struct State {
    std::weak_ptr<engine::Agent> testAgent;
    component::PopupLayout test;
};
State& state() { return engine::moduleState<State>(); }

Value screenValue(const std::shared_ptr<Templete>& s) {
    Value t = Value::table();
    t.set("show", Value::function([s](std::span<const Value> a) {
              s->show(engine::Values(a.begin(), a.end()));
              return Value();
          }));
    t.set("hide", Value::function([s](std::span<const Value> a) {
              s->hide(engine::Values(a.begin(), a.end()));
              return Value();
          }));
    t.set("tryShow", Value::function([s](std::span<const Value>) { return s->tryShow(), Value(); }));
    return t;
}

engine::modules::Registrar regTemplete(kTemplete, [](std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "templete needs its agent");
    return screenValue(newTemplete(agent));
});

engine::modules::Registrar regTest(kTest, [](std::span<const Value> args) {
    auto agent = args.empty() ? nullptr : args[0].as<engine::Agent>();
    check(agent != nullptr, "test needs its agent");
    component::PopupLayout l;
    try {
        l = component::buildOnOwnStage(agent, kTestLayout, {});
    } catch (const std::exception& e) {
        engine::log::print(std::string("test: ") + e.what());
        return Value();
    }
    registerSelectors(l.selectors, {});
    for (const auto& [name, sel] : l.selectors) {
        if (!sel || !sel.uiNode) continue;
        std::string member;
        for (const auto& [symbol, widget] : l.symbols)
            if (widget == sel.uiNode) member = symbol;
        sel.add([name = name, member] { engine::log::print("K " + name + " " + member); });
    }
    state().testAgent = agent;
    state().test = l;
    return Value();
});

}  // namespace

std::shared_ptr<Templete> newTemplete(const engine::Agent::Ptr& agent) {
    auto s = std::make_shared<Templete>();
    try {
        s->layout = component::buildOnOwnStage(agent, kTemplateLayout, {});
    } catch (const std::exception& e) {
        engine::log::print(std::string("templete: ") + e.what());
    }
    s->rootNode = s->layout.root;
    registerSelectors(s->layout.selectors, {});
    debugSelectors(s->layout.selectors);
    return s;
}

void Templete::show(const engine::Values&) {
    if (rootNode && rootNode->getNode()) rootNode->getNode()->show();
}

void Templete::onHide(const engine::Values&) {
    if (rootNode && rootNode->getNode()) rootNode->getNode()->hide();
}

void Templete::tryShow() { shown() ? hide() : show({}); }

bool Templete::shown() const { return rootNode && rootNode->getNode() && rootNode->getNode()->visible(); }

const component::PopupLayout* testLayout() {
    auto a = state().testAgent.lock();
    return a && !a->removed() ? &state().test : nullptr;
}

}  // namespace velmora::prototypes
