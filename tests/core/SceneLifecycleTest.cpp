/*
 * Checks which hooks a component receives, in what order and in which frame, as objects are
 * loaded, activated, disabled and destroyed. Recorder components append each hook to a shared log,
 * and the tests compare the whole log, so an extra or misplaced call fails as surely as a missing
 * one. Most changes take effect inside RunFrame, while switching off is reported immediately. The
 * last tests cover the clock and the version number that tracks changes to the object tree.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/core/Scene.h"

namespace ts {
namespace {

// Writes every hook it receives into a shared log, tagged with its name.
class Recorder : public Component {
public:
    // The log is held by reference and must outlive the component. The tests declare it before the
    // scene, so it is destroyed after it.
    Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}

protected:
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationFocus(bool f) override { Log(f ? "Focus" : "FocusLost"); }
    void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }

private:
    void Log(const char* what) { log_.push_back(tag_ + "." + what); }
    std::vector<std::string>& log_;
    std::string tag_;
};

using Log = std::vector<std::string>;

// A kind with no per-frame work: the scene stops visiting it.
class Quiet : public Component {
public:
    explicit Quiet(Log& log) : log_(log) {}

protected:
    void Start() override { log_.push_back("quiet.Start"); }

private:
    Log& log_;
};

TEST(SceneLifecycle, LoadedComponentsWakeTogetherThenStartAndUpdateInSceneOrder) {
    Log log;
    Scene scene;
    scene.BeginLoading();
    SceneObject& a = scene.CreateObject("a");
    SceneObject& b = scene.CreateObject("b");
    SceneObject& a1 = scene.CreateObject("a1", &a);
    // Components are added in the order b, a1, a on purpose: the expected order follows the tree,
    // parent before child and then the next root, not the order of adding or creating.
    b.AddComponent<Recorder>(log, "b");
    a1.AddComponent<Recorder>(log, "a1");
    a.AddComponent<Recorder>(log, "a");
    EXPECT_TRUE(log.empty()) << "nothing wakes while loading";
    scene.EndLoading();
    EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a1.Awake", "a1.OnEnable", "b.Awake", "b.OnEnable"}));
    log.clear();
    scene.RunFrame(0.1f);
    // Every Start comes before the first Update, so an Update may rely on its neighbours having
    // started.
    EXPECT_EQ(log, (Log{"a.Start", "a1.Start", "b.Start", "a.Update", "a1.Update", "b.Update"}));
    log.clear();
    scene.RunFrame(0.1f);
    EXPECT_EQ(log, (Log{"a.Update", "a1.Update", "b.Update"})) << "Start runs once";
}

TEST(SceneLifecycle, ComponentAddedToActiveObjectWakesAtOnceAndStartsNextFrame) {
    Log log;
    Scene scene;
    SceneObject& o = scene.CreateObject("o");
    o.AddComponent<Recorder>(log, "o");
    // Outside loading, Awake and OnEnable run inside AddComponent, before it returns. Start waits
    // for the next frame, so the caller can still set the component up.
    EXPECT_EQ(log, (Log{"o.Awake", "o.OnEnable"}));
    scene.RunFrame(0.1f);
    EXPECT_EQ(log, (Log{"o.Awake", "o.OnEnable", "o.Start", "o.Update"}));
}

TEST(SceneLifecycle, InactiveObjectWakesWhenFirstActivatedAtTheNextFrame) {
    Log log;
    Scene scene;
    SceneObject& o = scene.CreateObject("o");
    // Switched off before the component is added; otherwise it would wake inside AddComponent.
    o.SetActive(false);
    o.AddComponent<Recorder>(log, "o");
    scene.RunFrame(0.1f);
    EXPECT_TRUE(log.empty());

    o.SetActive(true);
    EXPECT_TRUE(log.empty()) << "waking waits for the frame";
    scene.RunFrame(0.1f);
    EXPECT_EQ(log, (Log{"o.Awake", "o.OnEnable", "o.Start", "o.Update"}));
    log.clear();

    o.SetActive(false);
    EXPECT_EQ(log, (Log{"o.OnDisable"})) << "switching off is immediate";
    scene.RunFrame(0.1f);
    o.SetActive(true);
    scene.RunFrame(0.1f);
    // The log was not cleared after switching off, so OnDisable is still its first entry.
    EXPECT_EQ(log, (Log{"o.OnDisable", "o.OnEnable", "o.Update"})) << "no second Awake or Start";
}

TEST(SceneLifecycle, ChildOfInactiveParentStaysAsleepAndActiveInHierarchyFollowsParents) {
    Log log;
    Scene scene;
    SceneObject& parent = scene.CreateObject("p");
    SceneObject& child = scene.CreateObject("c", &parent);
    parent.SetActive(false);
    child.AddComponent<Recorder>(log, "c");
    // ActiveSelf is the object's own switch, while ActiveInHierarchy also needs its parents to be
    // on. Waking goes by the latter, so the child sleeps although its own switch is on.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    scene.RunFrame(0.1f);
    EXPECT_TRUE(log.empty());
    parent.SetActive(true);
    scene.RunFrame(0.1f);
    EXPECT_EQ(log, (Log{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));
}

TEST(SceneLifecycle, DestroyIsDeferredToTheEndOfTheFrameAndTakesChildren) {
    Log log;
    Scene scene;
    SceneObject& p = scene.CreateObject("p");
    SceneObject& c = scene.CreateObject("c", &p);
    p.AddComponent<Recorder>(log, "p");
    c.AddComponent<Recorder>(log, "c");
    // A Ref tests false once its object is gone, so it can be checked after the destruction, when
    // the plain references p and c may no longer be used.
    Ref<SceneObject> parentRef(&p), childRef(&c);
    scene.RunFrame(0.1f);
    log.clear();

    p.Destroy();
    EXPECT_TRUE(parentRef) << "still there until the frame ends";
    scene.RunFrame(0.1f);
    // Objects marked for destruction still get this frame's Update. Then the parent is taken down
    // before the child, each with OnDisable ahead of OnDestroy.
    EXPECT_EQ(log, (Log{"p.Update", "c.Update", "p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(scene.RootCount(), 0u);
}

TEST(SceneLifecycle, ComponentNeverWokenIsNotToldOfItsDestruction) {
    Log log;
    Scene scene;
    SceneObject& o = scene.CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Recorder>(log, "o");
    // The object was never active, so Awake never ran, and OnDestroy without a matching Awake
    // would be wrong.
    o.Destroy();
    scene.RunFrame(0.1f);
    EXPECT_TRUE(log.empty());
}

TEST(SceneLifecycle, FindsObjectsByPath) {
    Scene scene;
    SceneObject& canvas = scene.CreateObject("Canvas");
    SceneObject& menu = scene.CreateObject("Menu", &canvas);
    SceneObject& scroll = scene.CreateObject("Scroll", &menu);
    EXPECT_EQ(scene.Find("Canvas/Menu/Scroll"), &scroll);
    EXPECT_EQ(scene.Find("Canvas"), &canvas);
    // A search on an object starts at its children, so the path leaves out the object's own name.
    EXPECT_EQ(canvas.Find("Menu/Scroll"), &scroll);
    EXPECT_EQ(scene.Find("Canvas/Nope"), nullptr);
    // A scene path starts at a root object; a nested name alone is not searched for deeper in the
    // tree.
    EXPECT_EQ(scene.Find("Menu"), nullptr);
    EXPECT_EQ(scroll.Path(), "Canvas/Menu/Scroll");
}

TEST(SceneLifecycle, ShutdownSendsFocusLostAndPauseBeforeTheSceneEnds) {
    Log log;
    Scene scene;
    HeadlessBackend backend(scene);
    scene.CreateObject("o").AddComponent<Recorder>(log, "o");
    SceneObject& hidden = scene.CreateObject("h");
    hidden.AddComponent<Recorder>(log, "h");
    // One frame while both are active, so that h has been awake and is owed an OnDestroy at the
    // end.
    backend.RunFrame(0.1f);
    hidden.SetActive(false);
    log.clear();
    backend.Quit();
    // The hidden object hears neither focus nor pause, and its OnDisable was already sent before
    // the log was cleared, so OnDestroy is all that is left for it. Both notices reach o while it
    // is still enabled.
    EXPECT_EQ(log, (Log{"o.FocusLost", "o.Pause", "o.OnDisable", "o.OnDestroy", "h.OnDestroy"}));
    EXPECT_TRUE(scene.IsShutDown());
}

TEST(SceneLifecycle, WindowNoticesReachLiveComponentsInTheFrame) {
    Log log;
    Scene scene;
    HeadlessBackend backend(scene);
    scene.CreateObject("o").AddComponent<Recorder>(log, "o");
    backend.RunFrame(0.1f);
    log.clear();
    backend.Focus(false);
    backend.Pause(true);
    backend.RunFrame(0.1f);
    // The notices arrive in the order they were sent and ahead of that frame's Update.
    EXPECT_EQ(log, (Log{"o.FocusLost", "o.Pause", "o.Update"}));
}

TEST(SceneLifecycle, DisabledComponentGetsNoUpdates) {
    Log log;
    Scene scene;
    auto& r = scene.CreateObject("o").AddComponent<Recorder>(log, "o");
    scene.RunFrame(0.1f);
    r.SetEnabled(false);
    scene.RunFrame(0.1f);
    // OnDisable comes at once, and the second frame adds nothing.
    EXPECT_EQ(log, (Log{"o.Awake", "o.OnEnable", "o.Start", "o.Update", "o.OnDisable"}));
}

// Components whose kind has no Update are left out of the update pass once the scene knows the kind;
// this must not change what any other component sees: starts and updates in scene order, also for
// components that wake, are switched on or added late, around and between the quiet ones.
TEST(SceneLifecycle, KindsWithoutAnUpdateAreSkippedAndTheRestKeepTheirOrder) {
    Log log;
    Scene scene;
    SceneObject& a = scene.CreateObject("a");
    a.AddComponent<Quiet>(log);
    a.AddComponent<Recorder>(log, "a");
    SceneObject& sleeper = scene.CreateObject("sleeper");
    sleeper.SetActive(false);
    sleeper.AddComponent<Recorder>(log, "sleeper");
    SceneObject& b = scene.CreateObject("b");
    b.AddComponent<Quiet>(log);
    Recorder& late = b.AddComponent<Recorder>(log, "late");
    // Adding it has already run Awake and OnEnable, and the clear below drops those entries. Being
    // off before its first frame, it has not had Start yet.
    late.SetEnabled(false);
    log.clear();
    scene.RunFrame(0.1f);
    // The quiet components still get their Start in scene order. Neither sleeper nor late appears,
    // since both are off.
    EXPECT_EQ(log, (Log{"quiet.Start", "a.Start", "quiet.Start", "a.Update"}));

    // Many frames later: a sleeping object and a switched-off component join, each starting
    // before its first update, in scene order, whatever was skipped since.
    for (int i = 0; i < 5; ++i) scene.RunFrame(0.1f);
    log.clear();
    sleeper.SetActive(true);
    late.SetEnabled(true);
    scene.RunFrame(0.1f);
    // Only sleeper gets Awake here, as late woke when it was added. Both get their first Start
    // before a.Update, although a has been running for six frames.
    EXPECT_EQ(log, (Log{"sleeper.Awake", "sleeper.OnEnable", "late.OnEnable", "sleeper.Start", "late.Start",
                        "a.Update", "sleeper.Update", "late.Update"}));

    // A quiet component added to a known kind still starts; a new one after it still updates.
    log.clear();
    SceneObject& c = scene.CreateObject("c");
    c.AddComponent<Quiet>(log);
    c.AddComponent<Recorder>(log, "c");
    scene.RunFrame(0.1f);
    // Awake and OnEnable of c were logged while it was being added, before the frame; quiet.Start
    // comes ahead of c.Start because Quiet was added first.
    EXPECT_EQ(log, (Log{"c.Awake", "c.OnEnable", "quiet.Start", "c.Start", "a.Update", "sleeper.Update",
                        "late.Update", "c.Update"}));
}

TEST(Clock, CapsTheFrameTimeAndCountsFrames) {
    Scene scene;
    scene.RunFrame(0.1f);
    scene.RunFrame(2.0f);
    // A frame of 2 s is cut to a third of a second, and the scene time grows by the cut value: 0.1
    // + 0.333 = 0.433. A long stall therefore cannot make the game jump ahead.
    EXPECT_FLOAT_EQ(scene.Time().deltaTime, 1.0f / 3.0f);
    EXPECT_EQ(scene.Time().frameCount, 2u);
    EXPECT_NEAR(scene.Time().time, 0.1 + 1.0 / 3.0, 1e-6);
}

TEST(Clock, RealTimeComesFromTheInjectedClock) {
    double now = 12.5;
    Scene scene(1, [&now] { return now; });
    // The clock's value is passed through unchanged, not counted from the scene's creation, and it
    // changes without a frame being run.
    EXPECT_EQ(scene.RealTimeSinceStartup(), 12.5);
    now = 13;
    EXPECT_EQ(scene.RealTimeSinceStartup(), 13);
}

}  // namespace
}  // namespace ts

namespace ts {
namespace {

struct Plain : Component {};

TEST(SceneStructure, VersionMovesWithTheTreeAndNotWithActivityOrPlacement) {
    Scene scene;
    // Runs the change and tells whether the version differs afterwards. It compares for
    // inequality, so a single change may raise the number by more than one.
    auto moved = [&](auto&& change) {
        const auto before = scene.StructureVersion();
        change();
        return scene.StructureVersion() != before;
    };
    SceneObject* a = nullptr;
    SceneObject* b = nullptr;
    EXPECT_TRUE(moved([&] { a = &scene.CreateObject("a"); }));
    EXPECT_TRUE(moved([&] { b = &scene.CreateObject("b", a); }));
    EXPECT_TRUE(moved([&] { b->AddComponent<Plain>(); }));
    EXPECT_TRUE(moved([&] { b->SetParent(nullptr); }));
    EXPECT_FALSE(moved([&] { a->SetActive(false); }));
    EXPECT_FALSE(moved([&] { b->GetTransform().SetLocalPosition({1, 2, 3}); }));
    // Nothing is waiting to be destroyed here, so an ordinary frame must leave the version alone;
    // otherwise a cache keyed on it would be rebuilt each frame.
    EXPECT_FALSE(moved([&] { scene.RunFrame(0.1f); }));
    // Called outside moved, so that what is measured is the removal during the frame and not the
    // request.
    b->Destroy();
    EXPECT_TRUE(moved([&] { scene.RunFrame(0.1f); })) << "destruction at the end of the frame";
}

}  // namespace
}  // namespace ts
