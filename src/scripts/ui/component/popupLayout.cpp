/*
 * Builds a layout on a display stage of its own, ties its widgets and stage to the life of an
 * agent, and reaches members, texts and tap selectors by name. ownStagePopup runs the whole path:
 * a child agent, the build with its required members checked, the tables moved into the popup,
 * then the teardown hooked to the agent's end. Destroying such a popup therefore means removing
 * its agent and letting the hooks take the rest. The lookups answer null, false or an empty text
 * for a name the layout lacks.
 */
#include "scripts/ui/component/popupLayout.hpp"

#include "engine/Log.hpp"
#include "kilnplugins/bestfit.hpp"
#include "kilnplugins/gameui/TextWidget.hpp"
#include "kilnplugins/gameui/ccb_converter.hpp"
#include "kilnplugins/gameui/gameui.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/ui/ui.hpp"
#include "launcher/sessionLinks.hpp"
#include "scripts/ui/component/CreateOneGift.hpp"

namespace velmora::component {

gameui::WidgetPtr PopupLayout::member(const std::string& name) const {
    auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : it->second;
}

engine::Node::Ptr PopupLayout::node(const std::string& name) const {
    auto w = member(name);
    return w ? w->getNode() : nullptr;
}

void PopupLayout::remove() const {
    if (root) root->remove();
    if (stage) stage->remove();
}

PopupLayout buildOnOwnStage(const engine::Agent::Ptr& agent, const std::string& uri,
                            const std::vector<const char*>& required, bool fit) {
    PopupLayout l;
    gameui::Built built = gameui::newCCB(agent, gameui::Father(), uri, &l.symbols, &l.selectors);
    l.root = built.root;
    l.stage = built.root->stage;
    // The check asks for a node as well as an entry in the table. What was built is removed before
    // the throw, because the caller never receives the layout and could not take it down.
    for (const char* name : required) {
        auto w = l.member(name);
        if (w && w->getNode()) continue;
        l.remove();
        throw LayoutError(uri + ": no member " + name);
    }
    if (fit) bestfit::bestFit(gameui::symbolNodes(l.symbols));
    return l;
}

void goWithAgent(const engine::Agent::Ptr& agent, const gameui::WidgetPtr& root, const engine::Stage2D::Ptr& stage) {
    if (!agent) return;
    // Weak pointers, so the handler on the agent does not itself keep the widgets and the stage
    // alive; one already freed is skipped.
    std::weak_ptr<gameui::UIBase> weakRoot = root;
    std::weak_ptr<engine::Stage2D> weakStage = stage;
    auto gone = [weakRoot, weakStage] {
        if (auto r = weakRoot.lock()) r->remove();
        if (auto s = weakStage.lock()) s->remove();
    };
    // For an agent already removed the teardown runs at once rather than waiting on its signal.
    if (agent->removed())
        gone();
    else
        agent->destroyed.add(gone);
}

void goWithScreen(const engine::Agent::Ptr& agent, const PopupLayout& layout) {
    goWithAgent(agent, layout.root, layout.stage);
    if (!layout.root) return;
    std::weak_ptr<engine::Stage2D> stage = layout.stage;
    layout.root->evRemoved->add([stage] {
        if (auto s = stage.lock()) s->remove();
    });
}

bool fireTap(const gameui::Selectors& selectors, const std::string& selector) {
    auto it = selectors.find(selector);
    if (it == selectors.end()) return false;
    auto tapped = it->second.get<const engine::Node::Ptr&, ui::TouchEvent*, const gameui::WidgetPtr&>();
    if (!tapped) return false;
    // No touch lies behind this tap, so handlers get null for the node and the event and must not
    // rely on either.
    tapped->fire(nullptr, nullptr, it->second.uiNode);
    return true;
}

void attachDirectly(const gameui::Selectors& selectors,
                    const std::vector<std::pair<std::string, std::function<void()>>>& handlers) {
    for (const auto& [name, fn] : handlers) {
        auto it = selectors.find(name);
        // A selector that is present but empty counts as missing; the rest of the list is still
        // attached.
        if (it == selectors.end() || !it->second) {
            warning("Cannot find selector " + name);
            continue;
        }
        it->second.add(fn);
    }
}

gameui::WidgetPtr OwnStagePopup::member(const std::string& name) const {
    auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : it->second;
}

OwnStagePopupPtr ownStagePopup(engine::Agent::Ptr owner, const std::string& uri,
                               const std::vector<const char*>& required, std::function<void()> onGone) {
    // An owner that has already been removed counts as none.
    if (!owner || owner->removed()) owner = sessionLinks::currentModuleAgent();
    auto agent = owner->newAgent();
    PopupLayout l;
    try {
        l = buildOnOwnStage(agent, uri, required);
    } catch (...) {
        // The child agent was made before the build, so a failed build has to remove it or it
        // would live on under the owner.
        agent->remove();
        throw;
    }
    auto p = std::make_shared<OwnStagePopup>();
    p->stageccb = l.root;
    p->rtAgent = agent;
    p->symbols = std::move(l.symbols);
    p->selectors = std::move(l.selectors);
    if (onGone) agent->destroyed.add(std::move(onGone));
    goWithAgent(agent, l.root, l.stage);
    // Weak, so a copy of this function does not hold the agent; calling it twice, or after the
    // owner has ended, does nothing.
    std::weak_ptr<engine::Agent> weak = agent;
    p->destroy = [weak] {
        if (auto a = weak.lock(); a && !a->removed()) a->remove();
    };
    return p;
}

// The widget's own label wins; a text set as the node's presentation is the fallback, which is
// where setSysText puts one on a plain node.
std::shared_ptr<Text> textOf(const gameui::WidgetPtr& member) {
    if (!member) return nullptr;
    if (auto label = std::dynamic_pointer_cast<gameui::TextWidget>(member); label && label->text())
        return label->text();
    auto node = member->getNode();
    return node ? std::dynamic_pointer_cast<Text>(node->presentation()) : nullptr;
}

// A text found by textOf is reused, so repeated calls change one Text instead of replacing it. A
// null font leaves an existing text in the font it has.
void setSysText(const gameui::WidgetPtr& member, const TextFontPtr& font, const std::string& text) {
    if (!member || !member->getNode()) return;
    auto t = textOf(member);
    if (!t) {
        t = std::make_shared<Text>(font);
        member->getNode()->setPresentation(t);
    } else if (font) {
        t->setFont(font);
    }
    t->setText(text);
}

gameui::WidgetPtr MemberWidget::member(const std::string& name) const {
    auto it = symbols.find(name);
    return it == symbols.end() ? nullptr : it->second;
}
bool MemberWidget::shown(const std::string& name) const {
    auto w = member(name);
    return w && w->getNode() && w->getNode()->visible();
}
std::string MemberWidget::textOf(const std::string& name) const {
    // Qualified, because inside the class the plain name means this method and not the free
    // function.
    auto t = component::textOf(member(name));
    return t ? t->text() : std::string();
}
void MemberWidget::showMember(const std::string& name, bool on) {
    if (auto w = member(name)) on ? w->show() : w->hide();
}
void MemberWidget::onTap(const char* selector, const engine::Agent::Ptr& agent, std::function<void()> fn) {
    auto it = selectors.find(selector);
    if (it == selectors.end() || !it->second) {
        engine::log::print(std::string("no button ") + selector);
        return;
    }
    bindToModule(it->second, agent, std::move(fn));
}

std::string textIn(const PopupLayout& layout, const std::string& member) {
    auto t = textOf(layout.member(member));
    return t ? t->text() : std::string();
}

bool shownIn(const PopupLayout& layout, const std::string& member) {
    auto w = layout.member(member);
    return w && w->getNode() && w->getNode()->visible();
}

bool shownOnScreen(const PopupLayout& layout, const std::string& member) {
    auto w = layout.member(member);
    if (!w || !w->getNode()) return false;
    // Walks up to the top of the tree: a visible member under a hidden panel gives true in shownIn
    // and false here.
    for (auto n = w->getNode(); n; n = n->parent())
        if (!n->visible()) return false;
    return true;
}

}  // namespace velmora::component
