/*
 * Turns sprite sheets into animations, playing sprites and still images. readSheet parses a sheet
 * once per key and keeps the result in the module state; Animation::fill then points an animation
 * at that shared result, and newSpriteWith builds sprites from the animation. newSheetSprite takes
 * a shorter path from the kept read straight to a sprite. The engine sheet with its texture is
 * held only weakly by a read, so sheetOf checks it against the texture cache on each use.
 */
#include "kilnplugins/animation.hpp"

#include <unordered_map>

#include "engine/Engine.hpp"
#include "kilnplugins/cacheManager.hpp"
#include "kilnplugins/kiln_error.hpp"
#include "kilnplugins/presentations.hpp"
#include "kilnplugins/uri.hpp"

namespace velmora {

namespace {

// The results of one read of a sheet, shared by every animation of that read.
struct Read {
    engine::SpriteSet::Ptr set;
    std::shared_ptr<const std::vector<plist::FrameRow>> rows;
    std::vector<plist::SetRow> setRows;
    // Frame name to row number counted from 1, so the value 1 means rows[0].
    std::shared_ptr<const std::map<std::string, int>> framemap;
    std::string imguri;
    // The rows already converted for the engine, so sheetOf can build a new sheet for a changed
    // texture without reading the plist again.
    std::vector<engine::SheetFrame> frames;
    // The sheet the live animations of this read share, while its texture is
    // the one the texture cache gives; a read does not keep it (nor its texture).
    mutable std::weak_ptr<engine::SpriteSheet> sheet;
};

struct State {
    // Keyed by absolute path plus grouping flag for plist reads ("a" with flag 1 gives "a1"), and
    // by the bare path for array reads.
    std::unordered_map<std::string, std::shared_ptr<const Read>> reads;  // for the whole run
    // The reads of newSheetSprite by the sheet's path as given, which spares
    // making it absolute again for every frame a layout shows.
    std::unordered_map<std::string, std::shared_ptr<const Read>> sheets;
};
State& state() { return engine::moduleState<State>(); }

// Each set keeps the delay of its row, so the frame rate of the first read becomes part of the
// shared set.
engine::SpriteSet::Ptr spriteSetOf(const std::vector<plist::SetRow>& rows) {
    std::vector<engine::SpriteSet::Entry> sets;
    sets.reserve(rows.size());
    for (const auto& r : rows) sets.push_back({r.name, r.frames, r.delay});
    return std::make_shared<engine::SpriteSet>(std::move(sets));
}

// Asks the texture cache every time and reuses the shared sheet only while it still carries that
// texture. After the cache hands out a different texture, new animations get a new sheet while
// older ones keep the one they hold.
engine::SpriteSheet::Ptr sheetOf(const Read& read) {
    auto texture = engine::textures::load(read.imguri);
    auto sheet = read.sheet.lock();
    if (!sheet || sheet->texture() != texture) {
        sheet = std::make_shared<engine::SpriteSheet>(std::move(texture), read.frames);
        // Assignable although reads are handed out as const, because the field is mutable; it is a
        // cache and not part of what was read.
        read.sheet = sheet;
    }
    return sheet;
}

// On a hit the other arguments are not looked at: fps, flags and array count only in the first
// read of a key. Asking for 12 frames a second and later for 30 under one key gives the delays
// made for 12 both times.
std::shared_ptr<const Read> readSheet(const std::string& absUri, const std::string& key, const engine::Value& fps,
                                      int flags, const engine::Value& array) {
    auto& reads = state().reads;
    if (auto it = reads.find(key); it != reads.end()) return it->second;
    plist::Sheet s = plist::loadPlistSheet(absUri, fps, flags, array);
    auto read = std::make_shared<Read>();
    // Must come before s.sets is moved out below; for the same reason the loop over the frames
    // goes through read->rows and not s.frames.
    read->set = spriteSetOf(s.sets);
    read->rows = std::make_shared<const std::vector<plist::FrameRow>>(std::move(s.frames));
    read->setRows = std::move(s.sets);
    read->framemap = std::make_shared<const std::map<std::string, int>>(std::move(s.frameMap));
    read->imguri = std::move(s.texture);
    read->frames.reserve(read->rows->size());
    for (const auto& r : *read->rows) read->frames.push_back(sheetFrame(r));
    // Stored only once complete, so a load that throws leaves no half-filled entry behind.
    reads.emplace(key, read);
    return read;
}

std::array<double, 2> sizeOfFrame(const std::vector<plist::FrameRow>& rows, const std::map<std::string, int>& map,
                                  const std::string& action) {
    auto it = map.find(action);
    // An unknown name falls back to frame 1. A negative number turns into a huge unsigned one, so
    // the range test below catches it along with 0 and an empty sheet, and the size is then 0 by
    // 0.
    std::size_t n = it == map.end() ? 1 : std::size_t(it->second);
    if (n < 1 || n > rows.size()) return {0, 0};
    const auto& row = rows[n - 1];
    // A row with rotation 5 lies on its side, so width 40 and height 100 are given as 100 by 40.
    if (row.rotation.value_or(0) == 5) return {row.height, row.width};
    return {row.width, row.height};
}

engine::Value initWith(Animation& self, std::span<const engine::Value> args, bool withArray) {
    // Arguments left out read as nil, which the code below turns into defaults.
    auto at = [&](std::size_t i) { return i < args.size() ? args[i] : engine::Value(); };
    if (withArray) {
        std::string abs = uri::absolute(at(0).asString());
        // The bare path as key keeps this read apart from the plist reads of the same sheet, whose
        // keys end in their flag.
        self.fill(abs, abs, {}, 1, at(1));
        return {};
    }
    check(at(0).isString(), "Animation with plist need string uri");
    std::string abs = uri::absolute(at(0).asString());
    int flags = at(2).isNil() ? 1 : int(at(2).asInt());
    self.fill(abs, abs + std::to_string(flags), at(1), flags, at(3));
    return {};
}

// Declares the script class "animation". The plain constructor raises, since an animation without
// a sheet would have null rows and frame map, which getSize, frames and frameMap dereference
// unchecked.
const ClassModule animationModule("animation", "", [] {
    return ClassSpec{.make = makeObject<Animation>,
                     .initialisers = {
                         {"",
                          [](KilnObject&, std::span<const engine::Value>) -> engine::Value {
                              raise("Use newWith/newWithPlist/newWithData instead!");
                          }},
                         {"WithPlist", initialiser<Animation>([](Animation& a, std::span<const engine::Value> args) {
                              return initWith(a, args, false);
                          })},
                         {"WithArray", initialiser<Animation>([](Animation& a, std::span<const engine::Value> args) {
                              return initWith(a, args, true);
                          })},
                     }};
});

// The native factories go through the class's named constructors, so their arguments meet the same
// checks and defaults in initWith as those of any other caller.
Animation::Ptr constructed(std::string_view ctor, std::initializer_list<engine::Value> args) {
    std::vector<engine::Value> v(args);
    return construct<Animation>(requireClass("animation"), ctor, v);
}

}  // namespace

engine::SheetFrame sheetFrame(const plist::FrameRow& r) {
    return {{r.left, r.top, r.right, r.bottom},
            {r.drawLeft, r.drawTop, r.drawRight, r.drawBottom},
            r.width,
            r.height,
            r.rotation.value_or(0) == 5};
}

void Animation::fill(const std::string& absUri, const std::string& key, const engine::Value& fps, int flags,
                     const engine::Value& array) {
    auto read = readSheet(absUri, key, fps, flags, array);
    uri = absUri;
    // This strong reference keeps the shared sheet alive, as the read itself holds it only weakly.
    sheet_ = sheetOf(*read);
    set_ = read->set;
    shedata_ = read->rows;
    framemap_ = read->framemap;
    imguri_ = read->imguri;
}

Animation::Ptr Animation::newWithPlist(const engine::Value& uri, const engine::Value& fps, int flags,
                                       const engine::Value& array) {
    return constructed("newWithPlist", {uri, fps, flags, array});
}

Animation::Ptr Animation::newWithArray(const std::string& uri, const engine::Value& array) {
    return constructed("newWithArray", {uri, array});
}

// Bypasses the reads: the animation owns its rows and map, and its uri stays empty.
Animation::Ptr Animation::newWith(engine::SpriteSheet::Ptr sheet, engine::SpriteSet::Ptr set,
                                  std::vector<plist::FrameRow> shedata, std::map<std::string, int> framemap,
                                  std::string imguri) {
    auto a = std::make_shared<Animation>();
    a->sheet_ = std::move(sheet);
    a->set_ = std::move(set);
    a->shedata_ = std::make_shared<const std::vector<plist::FrameRow>>(std::move(shedata));
    a->framemap_ = std::make_shared<const std::map<std::string, int>>(std::move(framemap));
    a->imguri_ = std::move(imguri);
    return a;
}

Animation::Ptr Animation::WithDirections(DirectionTable dt) {
    dt_ = std::move(dt);
    // Gives back the same object, not a copy, so every holder of this animation sees the new
    // directions. The object must already be owned by a shared pointer.
    return std::static_pointer_cast<Animation>(shared_from_this());
}

// Built on the first call and kept, so the returned reference lasts as long as the animation.
// Without a sprite set the list is empty.
const std::vector<std::string>& Animation::getActionsList() {
    if (!actions_) {
        actions_.emplace();
        if (set_)
            for (const auto& s : set_->sets()) actions_->push_back(s.name);
    }
    return *actions_;
}

// find gives 0 for a name that no set has.
bool Animation::checkAction(const std::string& actionname) const { return set_ && set_->find(actionname) != 0; }

std::array<double, 2> Animation::getSize(const std::string& action) const {
    return sizeOfFrame(*shedata_, *framemap_, action);
}

namespace animation {

void installPreloadBuilder() {
    cacheManager::setAnimationBuilder([](const std::string& path, double rate, std::optional<int> flags) {
        return engine::Value(Animation::newWithPlist(path, rate, flags.value_or(1)));
    });
}

namespace {
// The comma expression is there to run the installer during static initialisation; the value
// itself carries nothing.
const bool preloadInstalled = (installPreloadBuilder(), true);
}  // namespace

std::shared_ptr<AniSprite> newSpriteWith(const engine::Agent::Ptr& agent, const engine::Value& ani,
                                         const std::optional<SpriteAction>& action) {
    auto a = ani.as<Animation>();
    // Compares the class name as well as the C++ type, so an object with no class, or one whose
    // class has another name, gives null.
    if (!a || !a->type() || a->type()->name() != "animation") return nullptr;
    return newSpriteWith(agent, a, action);
}

std::shared_ptr<AniSprite> newSpriteWith(const engine::Agent::Ptr& agent, const Animation::Ptr& ani,
                                         const std::optional<SpriteAction>& action) {
    if (!ani) return nullptr;
    std::shared_ptr<AniSprite> sprite;
    if (ani->directions()) {
        // The direction table decides how the action is read here, so it is passed on untouched
        // and without the check for a missing name.
        sprite = DSprite::newDSprite(agent, ani->sheet(), ani->spriteSet(), *ani->directions(), action);
    } else {
        if (const auto* name = action ? std::get_if<std::string>(&*action) : nullptr; name && !ani->checkAction(*name))
            warning("can not find action:" + *name + ",name:" + ani->uri);  // the desktop build's aid
        int set = 0;
        // A number is taken as the set number directly, while a name is looked up. With no action,
        // or a name the sheet lacks, the set is 0 and the sprite is still made.
        if (action)
            set = std::holds_alternative<int>(*action) ? std::get<int>(*action)
                                                       : ani->spriteSet()->find(std::get<std::string>(*action));
        sprite = AniSprite::create(agent, ani->sheet(), ani->spriteSet(), set);
    }
    // The sizer does not keep the animation alive; once it is gone, the sprite's size reads as 0
    // by 0.
    std::weak_ptr<Animation> weak = ani;
    sprite->setSizer([weak](const std::string& current) {
        auto a = weak.lock();
        return a ? a->getSize(current) : std::array<double, 2>{0, 0};
    });
    return sprite;
}

std::shared_ptr<AniSprite> newSheetSprite(const engine::Agent::Ptr& agent, const std::string& sheet,
                                          const std::string& action) {
    // The reference stays valid while readSheet runs, since that fills the other map. If the read
    // throws, the entry stays null and the next call tries again.
    auto& known = state().sheets[sheet];
    if (!known) {
        std::string abs = uri::absolute(sheet);
        // The same key as newWithPlist with flag 0, so both share one read, and whichever comes
        // first sets its delays.
        known = readSheet(abs, abs + "0", engine::Value(0.0), 0, engine::Value());
    }
    auto read = known;
    int set = read->set->find(action);
    if (set == 0)
        warning("can not find action:" + action + ",name:" + uri::absolute(sheet));  // the desktop build's aid
    auto sprite = AniSprite::create(agent, sheetOf(*read), read->set, set);
    // Holding the read strongly costs nothing extra, as the module state keeps it for the whole
    // run anyway.
    sprite->setSizer([read](const std::string& current) { return sizeOfFrame(*read->rows, *read->framemap, current); });
    return sprite;
}

void AniImage::setFlip(bool flipX, bool flipY) {
    // On a sideways image the two axes trade places and one is inverted: setFlip(false, false)
    // sets X and clears Y, while setFlip(true, false) sets both.
    if (rotation_ == 5) {
        setFlipX(!flipY);
        setFlipY(flipX);
    } else {
        setFlipX(flipX);
        setFlipY(flipY);
    }
}

std::shared_ptr<AniImage> newImageRectWithAni(const Animation::Ptr& ani, const std::string& frameName) {
    // With a null animation the iterator is only a placeholder; the check below tests ani first
    // and so never compares it.
    auto it = ani ? ani->frameMap().find(frameName) : std::map<std::string, int>::const_iterator{};
    check(ani && it != ani->frameMap().end(), "Can not find action: " + (frameName.empty() ? "nil" : frameName));
    const auto& row = ani->frames()[std::size_t(it->second - 1)];
    engine::Rect source{row.left, row.top, row.right, row.bottom};
    // The trimmed size, unlike getSize of the animation: a draw area from 10 to 50 across is 40
    // wide.
    std::array<double, 2> size{row.drawRight - row.drawLeft, row.drawBottom - row.drawTop};
    return std::make_shared<AniImage>(ani->sheet()->texture(), source, size, row.rotation.value_or(0));
}

engine::Node::Ptr newSpriteWith(const engine::Node::Ptr& parent, const engine::Agent::Ptr& agent,
                                const Animation::Ptr& ani, const std::optional<SpriteAction>& action) {
    auto s = newSpriteWith(agent, ani, action);
    // When no sprite could be made, the parent gets no child and the caller gets null.
    return s ? presentations::attach(parent, s) : nullptr;
}
engine::Node::Ptr newSpriteWith(const engine::Stage2D::Ptr& parent, const engine::Agent::Ptr& agent,
                                const Animation::Ptr& ani, const std::optional<SpriteAction>& action) {
    auto s = newSpriteWith(agent, ani, action);
    return s ? presentations::attach(parent, s) : nullptr;
}
engine::Node::Ptr newImageRectWithAni(const engine::Stage2D::Ptr& parent, const Animation::Ptr& ani,
                                      const std::string& frameName) {
    // Needs no null test, because a missing animation or frame already fails the check inside
    // newImageRectWithAni.
    return presentations::attach(parent, newImageRectWithAni(ani, frameName));
}
engine::Node::Ptr newImageRectWithAni(const engine::Node::Ptr& parent, const Animation::Ptr& ani,
                                      const std::string& frameName) {
    return presentations::attach(parent, newImageRectWithAni(ani, frameName));
}

}  // namespace animation
}  // namespace velmora
