#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Animation.h"
#include "platform/Automation.h"
#include "platform/ClassRegistry.h"
#include "platform/DrawList.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/Task.h"
#include "platform/Window.h"

namespace velun {

class Button;
class Camera;

// The primary pointer as the game reads it in a frame.
struct PointerState {
    bool down = false;      // went down this frame
    bool up = false;        // went up this frame
    bool held = false;
    bool overInterface = false;  // the press that is held (or began this frame) hit the interface
    Vec2 screen;
};

// A button a player can press now, with the screen rectangle its drawing covers (its own image, or
// what its children draw when it has none), in screen pixels.
struct DrawnButton {
    std::string path;
    float left = 0, top = 0, right = 0, bottom = 0;
};

// The frame loop and everything in it: the object tree, scenes, templates, sequences,
// animators, input and the drawing data. One per run.
class Engine {
public:
    Engine(Services services, std::string dataDir);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    ClassRegistry& classes() { return classes_; }
    Services& services() { return services_; }
    Random& random() { return random_; }
    Scheduler& scheduler() { return scheduler_; }
    Automation& automation() { return automation_; }
    const std::string& dataDir() const { return dataDir_; }

    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    // Idle motion (clips marked idle) takes a new pose this many times a second, every idle clip on
    // the same frames: a screen with only idle motion changes, and is presented, only then. 0 (the
    // default): every frame.
    void setIdleMotionRate(double perSecond) { idleMotionRate_ = perSecond; }
    bool idleFrame() const { return idleFrame_; }
    std::uint64_t frameCount() const { return frame_; }
    // Longest frame time a stall may take.
    static constexpr float kMaxDeltaTime = 0.1f;

    // Objects.
    Object* createObject(std::string name, Object* parent = nullptr);
    // A copy of a tree with all its components; references inside the tree point into the copy.
    Object* instantiate(const Object& source, Object* parent = nullptr);
    Object* instantiate(const Object& source, Vec3 position, Object* parent = nullptr);
    // Destroyed at the end of the frame, children with it.
    void destroy(Object* object);
    void destroy(Object* object, double delaySeconds);
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    std::vector<std::unique_ptr<Object>>& rootList() { return roots_; }
    // "root/child/..." from the roots.
    Object* find(std::string_view path) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;

    // Scenes and data. A scene is named as in data/scenes/ ("menu") or given as the path of a scene file
    // ("tests/shop/fixtures/shopTest.json", a stage that only tests use), which then goes by its stem.
    void loadScene(const std::string& name);  // at the end of this frame
    // Asked when a scene to load has no file; true when it took care of the move.
    void setMissingSceneHandler(std::function<bool(const std::string&)> handler) { missingScene_ = std::move(handler); }
    bool loadSceneNow(const std::string& name, std::string& error);
    const std::string& sceneName() const { return sceneName_; }
    const std::string& lastError() const { return lastError_; }
    // A template from data/templates/, loaded once; never active itself.
    Object* templateNamed(const std::string& name, std::string& error);
    std::shared_ptr<const AnimController> animController(const std::string& name, std::string& error);

    // Frames.
    void queuePointer(const PointerEvent& e) { pointerQueue_.push_back(e); }
    void queueApp(AppEvent e) { appQueue_.push_back(e); }
    void queueKey(KeyEvent e) { keyQueue_.push_back(std::move(e)); }
    void step(double dt);
    const PointerState& pointer() const { return pointer_; }
    // The interface button a press at this screen point would press, if any.
    Button* buttonAt(Vec2 screen) const { return hitButton(screen); }
    Button* pressedButton() const { return pressedButton_.get(); }
    // For tools that tap every button to see where touches land: buttons stay inert (nothing they
    // are bound to runs, nor world presses), and the last touch's press and release are kept.
    void setInertButtons(bool on) { inertButtons_ = on; }
    struct TouchRecord {
        std::string pressed;  // the button's path; empty when none was pressed
        bool tap = false;     // released on the shape that was pressed
        int touches = 0;      // presses so far
        bool released = false;
    };
    const TouchRecord& lastTouch() const { return lastTouch_; }
    // Buttons not under a sheet or a catcher laid over the whole interface.
    std::vector<DrawnButton> drawnButtons() const;
    Camera* mainCamera() const;
    ViewMapping view() const;
    // Pixels at the bottom of the screen that the interface leaves to something else (a banner).
    void setReservedBottom(float pixels) { reservedBottom_ = pixels; }
    // Where an object shows on the screen: its canvas position, or its world position.
    Vec2 screenPointOf(const Object& object) const;
    bool isInInterface(const Object& object) const;
    DrawFrame drawFrame() const;
    // Every active interface object in drawing order, with its canvas matrix (camera roll included).
    void forEachInterfaceObject(const std::function<void(const Object&, const Mat4&)>& fn) const;
    // Tells every live component that the application quits.
    void notifyQuit();
    bool hasFatalError() const { return fatal_; }
    // A scene load failed for want of file handles or memory: the current scene stays and the load is
    // tried again each second until it goes through.
    bool waitingForScene() const { return sceneRetryAt_ >= 0; }

    // Used by objects and components.
    void activationChanged(Object& object, bool nowActive);
    void wake(Component& component);
    void queueStart(Component& component);

    // A detached copy of a tree; `map` gets every source object and component with its copy.
    std::unique_ptr<Object> cloneTree(const Object& source, std::map<const Living*, Living*>& map);

private:
    Object* adopt(std::unique_ptr<Object> object, Object* parent);
    std::unique_ptr<Object> copyNodes(const Object& source, std::map<const Living*, Living*>& map);
    void activate(Object& object);
    void deactivate(Object& object);
    void collect(std::vector<Component*>& out, Object& o, bool onlyEnabled) const;
    void runStarts();
    void handlePointer(const PointerEvent& e);
    bool handleKey(const KeyEvent& e);
    Button* hitButton(Vec2 screen, Mat4* matrix = nullptr) const;
    Object* hitWorld(Vec2 screen) const;
    void destroyNow(Object& object);
    void sweepDestroyed();
    void switchScene();
    std::string sceneFile(const std::string& name) const;
    void forEachLive(const std::function<void(Component&)>& fn);
    void gather(Object& o);

    Services services_;
    std::string dataDir_;
    ClassRegistry classes_;
    Random random_;
    Scheduler scheduler_;
    Automation automation_;
    float reservedBottom_ = 0;
    double time_ = 0;
    float deltaTime_ = 0;
    double idleMotionRate_ = 0;
    bool idleFrame_ = true;
    std::uint64_t frame_ = 0;

    std::vector<std::unique_ptr<Object>> roots_;
    std::unique_ptr<Object> templateHolder_;
    std::map<std::string, Object*> templates_;
    std::map<std::string, std::shared_ptr<const AnimController>> controllers_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Object>> destroyQueue_;
    struct DelayedDestroy {
        Ref<Object> target;
        double due;
    };
    std::vector<DelayedDestroy> delayedDestroy_;
    std::string sceneName_;
    std::string nextScene_;
    std::function<bool(const std::string&)> missingScene_;
    std::string lastError_;
    bool fatal_ = false;
    double sceneRetryAt_ = -1;
    bool profileFailing_ = false;  // the last commit failed; logged once per change

    std::vector<Component*> frameList_;
    std::vector<class Animator*> animators_;
    std::vector<class Body2D*> bodies_;
    std::vector<PointerEvent> pointerQueue_;
    std::vector<AppEvent> appQueue_;
    std::vector<KeyEvent> keyQueue_;
    PointerState pointer_;
    Ref<Button> pressedButton_;
    // Where the pressed button was when pressed: its press feedback may shrink it, and a release
    // anywhere on the shape the finger came down on is still a tap.
    Mat4 pressedMatrix_;
    Vec2 pressedSize_;
    bool inertButtons_ = false;
    TouchRecord lastTouch_;
    Ref<Object> pressedWorld_;
};

}  // namespace velun
