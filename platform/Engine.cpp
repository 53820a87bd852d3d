#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "platform/Animator.h"
#include "platform/Body2D.h"
#include "platform/Button.h"
#include "platform/CallCheck.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/Collider2D.h"
#include "platform/Http.h"
#include "platform/InputFile.h"
#include "platform/Advertising.h"
#include "platform/Lifecycle.h"
#include "platform/Log.h"
#include "platform/Notifications.h"
#include "platform/ProfileStore.h"
#include "platform/SceneLoader.h"
#include "platform/SpriteRenderer.h"
#include "platform/Trace.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "platform/WorldText.h"

namespace velun {

Engine::Engine(Services services, std::string dataDir)
    : services_(services),
      dataDir_(std::move(dataDir)),
      scheduler_([this] { return time_; }, [this] { return services_.http; }) {
    templateHolder_ = std::make_unique<Object>(*this, "templates");
    templateHolder_->setActive(false);
}

Engine::~Engine() {
    // Hooks still run while the tree comes down, so nothing is left half-published.
    // destroyNow takes each root out of the list, so the list is walked from its end.
    while (!roots_.empty()) {
        const std::size_t before = roots_.size();
        destroyNow(*roots_.back());
        if (roots_.size() == before) roots_.pop_back();
    }
    templateHolder_.reset();
}

Object* Engine::adopt(std::unique_ptr<Object> object, Object* parent) {
    Object* raw = object.get();
    if (parent) {
        parent->adoptChild(std::move(object));
    } else {
        raw->parent_ = nullptr;
        raw->inWorld_ = true;
        roots_.push_back(std::move(object));
    }
    if (raw->activeInHierarchy()) activate(*raw);
    return raw;
}

Object* Engine::createObject(std::string name, Object* parent) {
    return adopt(std::make_unique<Object>(*this, std::move(name)), parent);
}

std::unique_ptr<Object> Engine::copyNodes(const Object& source, std::map<const Living*, Living*>& map) {
    auto copy = std::make_unique<Object>(*this, source.name);
    copy->tag = source.tag;
    copy->active_ = source.active_;
    copy->localPosition = source.localPosition;
    copy->localRotation = source.localRotation;
    copy->localScale = source.localScale;
    map[&source] = copy.get();
    for (auto& c : source.components_) {
        const ClassInfo* info = c->classInfo_;
        if (!info) {
            log::error("a component of '" + source.path() + "' has no registered class and is not copied");
            continue;
        }
        auto cc = info->clone(*c);
        cc->object_ = copy.get();
        cc->role_ = c->role_;
        cc->classInfo_ = info;
        map[c.get()] = cc.get();
        copy->components_.push_back(std::move(cc));
    }
    for (auto& child : source.children_) copy->adoptChild(copyNodes(*child, map));
    return copy;
}

std::unique_ptr<Object> Engine::cloneTree(const Object& source, std::map<const Living*, Living*>& map) {
    auto copy = copyNodes(source, map);
    const RemapFn remap = [&map](Living* p) -> Living* {
        auto it = map.find(p);
        return it == map.end() ? p : it->second;
    };
    std::vector<Object*> stack{copy.get()};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        for (auto& c : o->components_)
            for (auto& f : c->classInfo_->fields) f.remap(*c, remap);
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    return copy;
}

Object* Engine::instantiate(const Object& source, Object* parent) {
    std::map<const Living*, Living*> map;
    return adopt(cloneTree(source, map), parent);
}

Object* Engine::instantiate(const Object& source, Vec3 position, Object* parent) {
    std::map<const Living*, Living*> map;
    auto copy = cloneTree(source, map);
    Object* raw = copy.get();
    // Placed before it wakes, so its creation hook sees where it stands.
    if (parent) {
        parent->adoptChild(std::move(copy));
        raw->setPosition(position);
        if (raw->activeInHierarchy()) activate(*raw);
        return raw;
    }
    raw->localPosition = position;
    return adopt(std::move(copy), nullptr);
}

void Engine::destroy(Object* object) {
    if (!object || object->destroyRequested_) return;
    std::vector<Object*> stack{object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->destroyRequested_ = true;
        for (auto& c : o->components_) c->destroyRequested_ = true;
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
    destroyQueue_.push_back(object);
}

void Engine::destroy(Object* object, double delaySeconds) {
    if (!object) return;
    if (delaySeconds <= 0) return destroy(object);
    delayedDestroy_.push_back({object, time_ + delaySeconds});
}

Object* Engine::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto& r : roots_)
        if (r->name == first && !r->destroyRequested_) {
            if (slash == std::string_view::npos) return r.get();
            if (Object* o = r->find(path.substr(slash + 1))) return o;
        }
    return nullptr;
}

Object* Engine::findWithTag(std::string_view tag) const {
    auto all = findAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<Object*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    std::vector<Object*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->active_ || o->destroyRequested_) continue;
        if (o->tag == tag) out.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

// ---- activation ----

void Engine::wake(Component& c) {
    Object& o = c.object();
    if (!c.awoken_) {
        c.awoken_ = true;
        if (c.classInfo_ && c.classInfo_->publish) c.classInfo_->publish(&c);
        c.awake();
    }
    if (!o.activeInHierarchy() || c.destroyRequested_) return;
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.onEnable();
        queueStart(c);
    }
}

void Engine::activate(Object& o) {
    Ref<Object> self = &o;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        wake(*o.components_[i]);
        if (!self || !o.activeInHierarchy()) return;
    }
    std::vector<Ref<Object>> kids;
    for (auto& ch : o.children_) kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (k && k->active_ && k->parent_ == &o && o.activeInHierarchy()) activate(*k);
}

void Engine::deactivate(Object& o) {
    scheduler_.endSequencesUnder(o);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.enableCalled_) {
            c.enableCalled_ = false;
            c.onDisable();
        }
    }
    std::vector<Ref<Object>> kids;
    for (auto& ch : o.children_) kids.emplace_back(ch.get());
    for (auto& k : kids)
        if (k && k->active_) deactivate(*k);
}

void Engine::activationChanged(Object& o, bool nowActive) {
    if (nowActive) activate(o);
    else deactivate(o);
}

void Engine::queueStart(Component& c) {
    if (!c.started_) pendingStart_.emplace_back(&c);
}

void Engine::runStarts() {
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i].get();
        if (!c || c->started_ || c->destroyRequested_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->start();
    }
    pendingStart_.clear();
}

void Engine::collect(std::vector<Component*>& out, Object& o, bool onlyStarted) const {
    if (!o.active_ || o.destroyRequested_) return;
    for (auto& c : o.components_)
        if (c->enabled_ && c->enableCalled_ && (!onlyStarted || c->started_)) out.push_back(c.get());
    for (auto& ch : o.children_) collect(out, *ch, onlyStarted);
}

void Engine::gather(Object& o) {
    if (!o.active_ || o.destroyRequested_) return;
    for (auto& c : o.components_) {
        if (!c->enabled_ || !c->enableCalled_) continue;
        if (c->started_) frameList_.push_back(c.get());
        if (c->role_ == Component::Role::Animator) animators_.push_back(static_cast<Animator*>(c.get()));
        else if (c->role_ == Component::Role::Body) bodies_.push_back(static_cast<Body2D*>(c.get()));
    }
    for (auto& ch : o.children_) gather(*ch);
}

void Engine::forEachLive(const std::function<void(Component&)>& fn) {
    std::vector<Component*> list;
    for (auto& r : roots_) collect(list, *r, false);
    std::vector<Ref<Component>> refs(list.begin(), list.end());
    for (auto& c : refs)
        if (c && !c->destroyRequested_) fn(*c);
}

void Engine::notifyQuit() {
    forEachLive([](Component& c) { c.onApplicationQuit(); });
}

// ---- destroy ----

void Engine::destroyNow(Object& o) {
    if (o.activeInHierarchy()) deactivate(o);
    scheduler_.endSequencesUnder(o);
    std::vector<Object*> order{&o};
    for (std::size_t i = 0; i < order.size(); ++i)
        for (auto& ch : order[i]->children_) order.push_back(ch.get());
    for (Object* x : order)
        for (auto& c : x->components_) {
            if (!c->awoken_) continue;
            c->onDestroy();
            if (c->classInfo_ && c->classInfo_->unpublish) c->classInfo_->unpublish(c.get());
        }
    scheduler_.dropSequencesUnder(o);
    auto& list = o.parent_ ? o.parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
    if (it != list.end()) list.erase(it);
}

void Engine::sweepDestroyed() {
    // onDestroy may destroy more; bounded so a loop in the data cannot hang the frame.
    for (int round = 0; round < 16 && !destroyQueue_.empty(); ++round) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : queue)
            if (Object* o = r.get()) destroyNow(*o);
    }
}

// ---- scenes and data ----

void Engine::loadScene(const std::string& name) { nextScene_ = name; }

std::string Engine::sceneFile(const std::string& name) const {
    return name.ends_with(".json") ? name : dataDir_ + "/scenes/" + name + ".json";
}

bool Engine::loadSceneNow(const std::string& given, std::string& error) {
    const std::string file = sceneFile(given);
    const std::string name = given.ends_with(".json") ? std::filesystem::path(given).stem().string() : given;
    std::vector<std::unique_ptr<Object>> built;
    try {
        const Json doc = SceneLoader::readFile(file);
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
            throw DataError(file, "/objects", "a scene is {\"objects\": [...]}");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "objects") throw DataError(file, "/" + it.key(), "unknown field");
        SceneLoader loader(*this, file);
        const Json& list = doc["objects"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            built.push_back(loader.build(list[i], "/objects/" + std::to_string(i)));
            loader.addRoot(built.back().get());
        }
        loader.resolve();
    } catch (const DataError& e) {
        error = e.what();
        return false;
    }
    // The old scene goes, but for the objects kept across loads.
    std::vector<Ref<Object>> old;
    for (auto& r : roots_)
        if (!r->keepOnLoad) old.emplace_back(r.get());
    for (auto& r : old)
        if (Object* o = r.get()) destroyNow(*o);
    sceneName_ = name;
    if (services_.trace) services_.trace->emit("scene", {{"name", name}});
    std::vector<Object*> added;
    for (auto& b : built) {
        Object* raw = b.get();
        raw->inWorld_ = true;
        roots_.push_back(std::move(b));
        added.push_back(raw);
    }
    // A name in data that nothing binds would only warn when it fires: say so as the scene loads.
    for (Object* o : added)
        for (const std::string& line : unboundCalls(*this, *o)) log::error("scene '" + name + "': " + line);
    for (Object* o : added)
        if (o->activeInHierarchy()) activate(*o);
    return true;
}

Object* Engine::templateNamed(const std::string& name, std::string& error) {
    if (auto it = templates_.find(name); it != templates_.end()) return it->second;
    const std::string file = dataDir_ + "/templates/" + name + ".json";
    try {
        const Json doc = SceneLoader::readFile(file);
        SceneLoader loader(*this, file);
        auto root = loader.build(doc, "");
        Object* raw = root.get();
        loader.addRoot(raw);
        // Cached before its fields are set, so a template may refer to itself.
        templateHolder_->adoptChild(std::move(root));
        templates_[name] = raw;
        loader.resolve();
        return raw;
    } catch (const DataError& e) {
        error = e.what();
        return nullptr;
    }
}

std::shared_ptr<const AnimController> Engine::animController(const std::string& name, std::string& error) {
    if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    const std::string file = dataDir_ + "/anims/" + name + ".json";
    try {
        auto ctrl = AnimController::parse(SceneLoader::readFile(file), file);
        controllers_[name] = ctrl;
        return ctrl;
    } catch (const DataError& e) {
        error = e.what();
        return nullptr;
    }
}

void Engine::switchScene() {
    if (nextScene_.empty() || time_ + 1e-9 < sceneRetryAt_) return;
    const std::string name = std::exchange(nextScene_, {});
    const std::size_t shortages = inputShortages();
    if (missingScene_ && !std::filesystem::exists(sceneFile(name)) && missingScene_(name)) return;
    std::string error;
    if (!loadSceneNow(name, error)) {
        if (inputShortages() != shortages) {
            // Out of file handles or memory for a moment: the scene on screen stays and goes on.
            if (sceneRetryAt_ < 0) log::error("scene '" + name + "' could not be loaded yet (" + error + "); trying again");
            sceneRetryAt_ = time_ + 1.0;
            if (nextScene_.empty()) nextScene_ = name;
            return;
        }
        lastError_ = error;
        fatal_ = true;
        log::error("scene '" + name + "' was not loaded: " + error);
        return;
    }
    if (sceneRetryAt_ >= 0) log::warn("scene '" + name + "' loaded at last");
    sceneRetryAt_ = -1;
}

// ---- input ----

ViewMapping Engine::view() const {
    ViewMapping v;
    const ScreenSize size = services_.lifecycle ? services_.lifecycle->screenSize() : ScreenSize{};
    v.width = static_cast<float>(size.width);
    v.height = static_cast<float>(size.height);
    v.reservedBottom = std::clamp(reservedBottom_, 0.0f, v.height * 0.5f);
    if (Camera* cam = mainCamera()) {
        v.camera.position = cam->object().position();
        v.camera.rollDegrees = cam->object().rotation().zDegrees();
        v.camera.orthoSize = cam->orthoSize;
        v.camera.background = cam->background;
    }
    for (auto& r : roots_)
        if (r->activeInHierarchy())
            if (auto* canvas = r->get<Canvas>()) {
                v.canvasReference = canvas->reference;
                break;
            }
    return v;
}

Camera* Engine::mainCamera() const {
    for (auto& r : roots_)
        if (auto* c = r->getInChildren<Camera>()) return c;
    return nullptr;
}

namespace {

bool insideRect(const Mat4& m, Vec2 size, Vec2 point) {
    // Something scaled to nothing covers nothing.
    if (!m.invertible()) return false;
    const Vec3 local = m.inverse().transformPoint({point.x, point.y, 0});
    return std::fabs(local.x) <= size.x / 2 && std::fabs(local.y) <= size.y / 2;
}

void walkActive(const Object& o, const Mat4& parent, const std::function<void(const Object&, const Mat4&)>& fn) {
    if (!o.activeSelf() || o.destroyRequested()) return;
    const Mat4 m = parent * o.localMatrix();
    fn(o, m);
    for (auto& ch : o.children()) walkActive(*ch, m, fn);
}

}  // namespace

void Engine::forEachInterfaceObject(const std::function<void(const Object&, const Mat4&)>& fn) const {
    // The canvas rolls with the camera, as a camera-space canvas does.
    const Mat4 roll = Mat4::trs({}, Quat::aboutZ(view().camera.rollDegrees), {1, 1, 1});
    std::function<void(const Object&)> seek = [&](const Object& o) {
        if (!o.activeSelf() || o.destroyRequested()) return;
        if (o.get<Canvas>()) return walkActive(o, roll, fn);
        for (auto& ch : o.children()) seek(*ch);
    };
    for (auto& r : roots_) seek(*r);
}

bool Engine::isInInterface(const Object& object) const {
    for (const Object* o = &object; o; o = o->parent())
        if (o->get<Canvas>()) return true;
    return false;
}

Vec2 Engine::screenPointOf(const Object& object) const {
    const ViewMapping v = view();
    if (!isInInterface(object)) return v.worldToScreen(object.position());
    Vec2 at = v.worldToScreen(object.position());
    forEachInterfaceObject([&](const Object& o, const Mat4& m) {
        if (&o == &object) {
            const Vec3 c = m.translation();
            at = v.canvasToScreen({c.x, c.y});
        }
    });
    return at;
}

Button* Engine::hitButton(Vec2 screen, Mat4* matrix) const {
    const Vec2 c = view().screenToCanvas(screen);
    Button* hit = nullptr;
    // The last one drawn is on top.
    forEachInterfaceObject([&](const Object& o, const Mat4& m) {
        if (auto* b = o.get<Button>(); b && b->enabled() && b->interactable) {
            if (insideRect(m, b->hitSize(), c)) {
                hit = b;
                if (matrix) *matrix = m;
            }
        } else if (auto* img = o.get<UiImage>(); img && img->enabled() && img->blocksInput) {
            if (insideRect(m, img->size, c)) hit = nullptr;
        }
    });
    return hit;
}

Object* Engine::hitWorld(Vec2 screen) const {
    const Vec3 w = view().screenToWorld(screen);
    Object* best = nullptr;
    float bestZ = 0;
    std::vector<Collider2D*> colliders;
    for (auto& r : roots_) r->getAllInChildren(colliders);
    for (Collider2D* col : colliders) {
        if (!col->enabled() || col->object().destroyRequested()) continue;
        if (!col->containsWorld(w)) continue;
        const float z = col->object().position().z;
        if (!best || z < bestZ) best = &col->object(), bestZ = z;
    }
    return best;
}

void Engine::handlePointer(const PointerEvent& e) {
    pointer_.screen = {e.x, e.y};
    switch (e.type) {
        case PointerEvent::Type::Move: return;
        case PointerEvent::Type::Down: {
            pointer_.down = true;
            pointer_.held = true;
            pressedButton_ = hitButton(pointer_.screen, &pressedMatrix_);
            pointer_.overInterface = static_cast<bool>(pressedButton_);
            lastTouch_ = {pressedButton_ ? pressedButton_->object().path() : std::string(), false, lastTouch_.touches + 1, false};
            if (Button* b = pressedButton_.get()) {
                pressedSize_ = b->hitSize();
                if (!inertButtons_) b->press();
                return;
            }
            if (inertButtons_) return;
            pressedWorld_ = hitWorld(pointer_.screen);
            if (Object* o = pressedWorld_.get()) {
                std::vector<Ref<Component>> comps(o->components_.size());
                for (std::size_t i = 0; i < comps.size(); ++i) comps[i] = o->components_[i].get();
                for (auto& c : comps)
                    if (c && c->isActiveAndEnabled()) c->onPointerDown();
            }
            return;
        }
        case PointerEvent::Type::Up: {
            pointer_.up = true;
            pointer_.held = false;
            lastTouch_.released = true;
            if (Button* b = pressedButton_.get()) {
                // Against the shape that was pressed, not the one its press feedback shrank it to.
                const bool over = b->isActiveAndEnabled() && b->interactable &&
                                  insideRect(pressedMatrix_, pressedSize_, view().screenToCanvas(pointer_.screen));
                lastTouch_.tap = over;
                if (!inertButtons_) b->release(over);
            } else if (Object* o = pressedWorld_.get()) {
                std::vector<Ref<Component>> comps(o->components_.size());
                for (std::size_t i = 0; i < comps.size(); ++i) comps[i] = o->components_[i].get();
                for (auto& c : comps)
                    if (c && c->isActiveAndEnabled()) c->onPointerUp();
            }
            pressedButton_ = nullptr;
            pressedWorld_ = nullptr;
            return;
        }
    }
}

bool Engine::handleKey(const KeyEvent& e) {
    std::vector<Component*> list;
    for (auto& r : roots_) collect(list, *r, false);
    std::vector<Ref<Component>> refs(list.rbegin(), list.rend());
    for (auto& c : refs)
        if (c && !c->destroyRequested_ && c->isActiveAndEnabled() && c->onKey(e)) return true;
    return false;
}

std::vector<DrawnButton> Engine::drawnButtons() const {
    const DrawFrame frame = drawFrame();
    const ViewMapping v = view();
    const Vec2 half{frame.canvasReference.x / 2, frame.canvasReference.y / 2};
    const Vec2 lo = v.canvasToScreen({-half.x, half.y}), hi = v.canvasToScreen({half.x, -half.y});
    struct Box {
        float left, top, right, bottom;
    };
    const auto boxOf = [&](const DrawItem& item) {
        Box b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}}) {
            const Vec3 p = item.transform.transformPoint({corner.x * item.width / 2, corner.y * item.height / 2, 0});
            const Vec2 s = v.canvasToScreen({p.x, p.y});
            b = {std::min(b.left, s.x), std::min(b.top, s.y), std::max(b.right, s.x), std::max(b.bottom, s.y)};
        }
        return b;
    };
    // Past the last sheet, dim or catcher over the whole interface: what lies under it is not for touching.
    std::size_t firstReachable = 0;
    for (std::size_t i = 0; i < frame.canvas.size(); ++i) {
        const DrawItem& item = frame.canvas[i];
        if (item.kind != DrawKind::Sprite || !item.source) continue;
        const Button* b = item.source->get<Button>();
        const UiImage* img = item.source->get<UiImage>();
        const bool takes = (b && b->enabled() && b->interactable) || (img && img->enabled() && img->blocksInput);
        if (!takes && item.color.a < 0.3f) continue;
        const Box r = boxOf(item);
        if (r.left <= lo.x + 0.5f && r.top <= lo.y + 0.5f && r.right >= hi.x - 0.5f && r.bottom >= hi.y - 0.5f)
            firstReachable = i + 1;
    }
    std::vector<DrawnButton> out;
    forEachInterfaceObject([&](const Object& o, const Mat4&) {
        const Button* b = o.get<Button>();
        if (!b || !b->enabled() || !b->interactable) return;
        struct Drawn {
            std::optional<Box> box;
            std::size_t first = 0;
        } own, inside;
        for (std::size_t i = 0; i < frame.canvas.size(); ++i) {
            const DrawItem& item = frame.canvas[i];
            if (item.kind != DrawKind::Sprite || item.color.a <= 0.05f || !item.source) continue;
            bool under = false;
            for (const Object* s = item.source; s && !under; s = s->parent()) under = s == &o;
            if (!under) continue;
            Drawn& into = item.source == &o ? own : inside;
            const Box r = boxOf(item);
            if (!into.box) into.first = i;
            into.box = into.box ? Box{std::min(into.box->left, r.left), std::min(into.box->top, r.top),
                                      std::max(into.box->right, r.right), std::max(into.box->bottom, r.bottom)}
                                : r;
        }
        const Drawn& d = own.box ? own : inside;
        const std::optional<Box>& drawn = d.box;
        if (!drawn || d.first < firstReachable || drawn->right - drawn->left < 1 || drawn->bottom - drawn->top < 1) return;
        out.push_back({o.path(), drawn->left, drawn->top, drawn->right, drawn->bottom});
    });
    return out;
}

// ---- the frame ----

void Engine::step(double dt) {
    dt = std::clamp(dt, 0.0, static_cast<double>(kMaxDeltaTime));
    idleFrame_ = idleMotionRate_ <= 0 || std::floor((time_ + dt) * idleMotionRate_) != std::floor(time_ * idleMotionRate_);
    time_ += dt;
    deltaTime_ = static_cast<float>(dt);
    ++frame_;

    if (services_.http) services_.http->poll();
    if (services_.ads) services_.ads->poll(time_);
    if (services_.notifications) services_.notifications->poll();
    pointer_.down = pointer_.up = false;
    if (!pointer_.held) pointer_.overInterface = false;
    auto pointerEvents = std::move(pointerQueue_);
    pointerQueue_.clear();
    for (auto& e : pointerEvents) handlePointer(e);
    auto keyEvents = std::move(keyQueue_);
    keyQueue_.clear();
    for (auto& e : keyEvents) {
        const bool taken = handleKey(e);
        if (e.answered) e.answered(taken);
    }
    auto appEvents = std::move(appQueue_);
    appQueue_.clear();
    for (AppEvent e : appEvents) {
        forEachLive([e](Component& c) {
            switch (e) {
                case AppEvent::Paused: c.onApplicationPause(true); break;
                case AppEvent::Resumed: c.onApplicationPause(false); break;
                case AppEvent::FocusGained: c.onApplicationFocus(true); break;
                case AppEvent::FocusLost: c.onApplicationFocus(false); break;
                case AppEvent::Quit: break;
            }
        });
    }

    runStarts();
    // Components are only ever deleted at the end of a frame, so plain pointers hold until then.
    frameList_.clear();
    animators_.clear();
    bodies_.clear();
    for (auto& r : roots_) gather(*r);
    auto live = [](const Component* c) { return c->enabled_ && c->enableCalled_ && !c->destroyRequested_; };
    for (std::size_t i = 0; i < frameList_.size(); ++i)
        if (Component* c = frameList_[i]; live(c)) c->update();

    scheduler_.tick();

    for (Animator* a : animators_)
        if (live(a)) a->animate(deltaTime_);
    for (Body2D* b : bodies_)
        if (live(b)) b->step(deltaTime_, {0, -9.81f});
    for (std::size_t i = 0; i < frameList_.size(); ++i)
        if (Component* c = frameList_[i]; live(c)) c->lateUpdate();

    for (auto& d : delayedDestroy_)
        if (d.due <= time_ + 1e-7) {
            destroy(d.target.get());
            d.target = nullptr;
        }
    std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return !d.target; });
    sweepDestroyed();
    // The store retries the unsaved frames in order at every end of frame; the log hears of changes only.
    if (services_.profile && services_.profile->hasPending()) {
        const bool failed = !services_.profile->commit();
        if (failed != profileFailing_)
            log::warn(failed ? "the profile is not being saved; its changes stay pending"
                             : "the profile is being saved again");
        profileFailing_ = failed;
    }
    switchScene();
}

namespace {

DrawItem spriteItem(const Mat4& m, Color color, const std::string& sprite, Vec2 size) {
    DrawItem item;
    item.kind = DrawKind::Sprite;
    item.transform = m;
    item.color = color;
    item.sprite = sprite;
    item.width = size.x;
    item.height = size.y;
    return item;
}

DrawItem textItem(const Mat4& m, Color color, const std::string& text, float fontSize, TextAlign align, bool bold) {
    DrawItem item;
    item.kind = DrawKind::Text;
    item.transform = m;
    item.color = color;
    item.text = text;
    item.fontSize = fontSize;
    item.align = align;
    item.bold = bold;
    return item;
}

}  // namespace

DrawFrame Engine::drawFrame() const {
    DrawFrame f;
    const ViewMapping v = view();
    f.camera = v.camera;
    f.canvasReference = v.canvasReference;
    f.reservedBottomShare = v.height > 0 ? v.reservedBottom / v.height : 0;

    std::function<void(const Object&, const Mat4&)> world = [&](const Object& o, const Mat4& parent) {
        if (!o.activeSelf() || o.destroyRequested() || o.get<Canvas>()) return;
        const Mat4 m = parent * o.localMatrix();
        for (auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* s = dynamic_cast<SpriteRenderer*>(c.get())) {
                f.world.push_back(spriteItem(m, s->color, s->sprite, s->size));
                f.world.back().z = m.translation().z + s->sortOffset;
                f.world.back().source = &o;
            } else if (auto* t = dynamic_cast<WorldText*>(c.get()); t && !t->text.empty()) {
                f.world.push_back(textItem(m, t->color, t->text, t->fontSize, t->align, t->bold));
                f.world.back().z = m.translation().z + t->sortOffset;
                f.world.back().source = &o;
            }
        }
        for (auto& ch : o.children()) world(*ch, m);
    };
    for (auto& r : roots_) world(*r, Mat4{});
    std::stable_sort(f.world.begin(), f.world.end(), [](const DrawItem& a, const DrawItem& b) { return a.z > b.z; });

    forEachInterfaceObject([&](const Object& o, const Mat4& m) {
        for (auto& c : o.components()) {
            if (!c->enabled()) continue;
            if (auto* img = dynamic_cast<UiImage*>(c.get()); img && !img->sprite.empty()) {
                f.canvas.push_back(spriteItem(m, img->color, img->sprite, img->size));
                f.canvas.back().fillMode = img->fillMode;
                f.canvas.back().fill = img->fill;
                f.canvas.back().source = &o;
            } else if (auto* t = dynamic_cast<UiText*>(c.get()); t && !t->text.empty()) {
                f.canvas.push_back(textItem(m, t->color, t->text, t->fontSize, t->align, t->bold));
                f.canvas.back().source = &o;
            }
        }
    });
    return f;
}

}  // namespace velun
