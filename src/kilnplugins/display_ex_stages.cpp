// Engine stages on the stage list: each is listed through one adapter kept
// per stage, so that removing the stage finds the same entry.

#include <map>

#include "engine/Engine.hpp"
#include "kilnplugins/display_ex.hpp"

namespace velmora::display_ex {

namespace {
// The list keeps its stages alive, as a module's stages are drawn until the
// next switch whether or not the module still holds them.
class StageEntry : public Drawable {
public:
    explicit StageEntry(engine::Stage::Ptr s) : stage_(std::move(s)) {}
    void render() override {
        if (!stage_->isRemoved()) (*stage_)();
    }

private:
    engine::Stage::Ptr stage_;
};

// Looked up by stage; neither side is kept alive by this record.
struct Listed {
    std::weak_ptr<engine::Stage> stage;
    std::weak_ptr<Drawable> entry;
};
struct State {
    std::map<const engine::Stage*, Listed> entries;
};
std::map<const engine::Stage*, Listed>& entries() { return engine::moduleState<State>().entries; }

DrawablePtr entryFor(const engine::Stage::Ptr& stage) {
    auto& m = entries();
    auto it = m.find(stage.get());
    // A stage dropped without remove() may leave its address to a new one.
    bool known = it != m.end() && it->second.stage.lock() == stage;
    if (known)
        if (auto e = it->second.entry.lock()) return e;
    auto e = std::make_shared<StageEntry>(stage);
    m[stage.get()] = Listed{stage, e};
    if (known) return e;
    const engine::Stage* key = stage.get();
    stage->removed.add([key] {
        auto& mm = entries();
        auto found = mm.find(key);
        if (found == mm.end()) return;
        DrawablePtr d = found->second.entry.lock();
        mm.erase(found);
        if (d) removeStage(d);
    });
    return e;
}
}  // namespace

void addStage(const engine::Stage::Ptr& stage) {
    if (stage && !stage->isRemoved()) addStage(entryFor(stage));
}

void removeStage(const engine::Stage::Ptr& stage) {
    auto& m = entries();
    auto it = m.find(stage.get());
    if (it == m.end() || it->second.stage.lock() != stage) return;
    if (auto d = it->second.entry.lock()) removeStage(d);
}

bool isTop(const engine::Stage::Ptr& stage) {
    auto it = entries().find(stage.get());
    return it != entries().end() && it->second.stage.lock() == stage && isTop(it->second.entry.lock());
}

engine::Stage2D::Ptr newStage2D() {
    auto s = engine::Stage2D::create();
    addStage(s);
    return s;
}

engine::BgColorStage::Ptr newBgColorStage(double r, double g, double b) {
    auto s = engine::BgColorStage::create(r, g, b);
    addStage(s);
    return s;
}

}  // namespace velmora::display_ex
