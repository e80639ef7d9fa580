// One frame, watched from every place that takes part in it: a component, an
// engine system, a timer, a routine, a trigger pair and a renderer all write
// into one journal, which must follow the nine steps of the frame in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/mesh_library.hpp"
#include "platform/render/render_components.hpp"
#include "platform/render/visibility.hpp"
#include "testing/engine_fixture.hpp"

using namespace engine;

namespace {

// Shared by all the writers below, so it holds lines from set-up too until the test clears it.
std::vector<std::string> journal;

// The digit at the head of each line is the step of the frame it belongs to, here and in the
// components below.
class JournalSystem final : public EngineSystem {
public:
    // The count has already moved on when systems begin the frame, so the second frame logs 2.
    void beginFrame(Engine& e) override { journal.push_back("1 clocks at frame " + std::to_string(e.time().frameCount())); }
    void fixedStep(Engine&, double) override { journal.push_back("3 physics step"); }
    void input(Engine&) override { journal.push_back("4 input"); }
    void render(Engine&) override { journal.push_back("8 render"); }
    void endFrame(Engine&) override { journal.push_back("9 end of frame"); }
};

class Journal final : public Behaviour<Journal> {
public:
    // Both pointers are used in update without a null check, so they must be set before the first
    // frame that updates this component.
    GameObject* leaving = nullptr;  // moved out of the camera's view in update
    Component* doomed = nullptr;    // removed in update

    void start() override { journal.push_back("2 start"); }
    void fixedUpdate() override { journal.push_back("3 fixedUpdate"); }
    // The three requests made here take effect later in the same frame: the move shows at step 8,
    // the removal and the scene load at step 9.
    void update() override {
        journal.push_back("5 update");
        leaving->transform().setPosition({0, 0, -50});
        scene().destroy(*doomed);
        engine().scenes().loadScene("next");
    }
    void lateUpdate() override { journal.push_back("7 lateUpdate"); }
    void onBecameInvisible() override { journal.push_back("8 became invisible"); }

    void timer() { journal.push_back("6 timer"); }
    Routine routine() {
        // Starting the routine runs it up to this wait and writes nothing; its line comes when it
        // is resumed, after the timers.
        co_await nextFrame();
        journal.push_back("6 routine");
    }
    // invoke and startCoroutine take a method by name, and this table supplies the names.
    static constexpr auto methods = MethodTable{
        method("timer", &Journal::timer),
        method("routine", &Journal::routine),
    };
};

class TriggerNote final : public Behaviour<TriggerNote> {
public:
    void onTriggerEnter(Collider&) override { journal.push_back("3 trigger enter"); }
};

class Doomed final : public Behaviour<Doomed> {
public:
    void onDestroy() override { journal.push_back("9 removal"); }
};

class Arrival final : public Behaviour<Arrival> {
public:
    // The component is created by the scene's builder, so its awake marks the moment the new scene
    // is built.
    void awake() override { journal.push_back("9 scene load"); }
};

class FrameOrder : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(FrameOrder, OneFrameRunsItsNineStepsInOrder) {
    // The journal's system is added before the other two. Its physics step line comes before the
    // trigger enter, and its render line before the loss of visibility.
    engine().addSystem<JournalSystem>();
    engine().addSystem<PhysicsWorld>();
    engine().addSystem<VisibilityPass>();
    engine().scenes().add(1, "next", [](Scene& s) { s.createObject("arrival").addComponent<Arrival>(); });

    make("camera").addComponent<Camera>();
    GameObject& shown = make("shown");
    shown.transform().setPosition({0, 0, 10});
    auto& shownRenderer = shown.addComponent<MeshRenderer>();
    shownRenderer.mesh = meshes::box(Vec3{1.0f}, Color::white());
    shownRenderer.setTrackVisibility(true);  // tested before its listener comes
    // The renderer is seen in this frame, so leaving the view later counts.
    engine().frame(0.02);

    GameObject& sensor = make("sensor");
    // The sensor and the post are both left at their default position, so they overlap from the
    // first physics step. The body is kinematic and without gravity, so it does not fall away.
    auto& trigger = sensor.addComponent<BoxCollider>();
    trigger.setTrigger(true);
    auto& carrier = sensor.addComponent<Rigidbody>();
    carrier.setKinematic(true);
    carrier.setUseGravity(false);
    sensor.addComponent<TriggerNote>();
    make("post").addComponent<BoxCollider>();

    // Added after the warm-up frame, so that its start falls into the frame being watched.
    auto& j = shown.addComponent<Journal>();
    j.leaving = &shown;
    j.doomed = &make("doomed").addComponent<Doomed>();
    // A delay of zero is due at once, yet the call waits for the timers' step, after update.
    j.invoke("timer", 0.0);
    j.startCoroutine("routine");
    // Drops what the warm-up frame wrote, so the comparison below covers one frame.
    journal.clear();

    engine().frame(0.02);  // exactly one fixed step

    // The fixed step runs the component's fixedUpdate, then physics, then the trigger callbacks.
    // At the end, removal comes before the systems' endFrame, and the scene load comes last, once
    // the old scene is finished with.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "1 clocks at frame 2",
                           "2 start",
                           "3 fixedUpdate",
                           "3 physics step",
                           "3 trigger enter",
                           "4 input",
                           "5 update",
                           "6 timer",
                           "6 routine",
                           "7 lateUpdate",
                           "8 render",
                           "8 became invisible",
                           "9 removal",
                           "9 end of frame",
                           "9 scene load",
                       }));
    // The new scene is in place by the time frame() returns, with no further frame needed.
    EXPECT_EQ(engine().scene().name(), "next");
}

// A hook that asks for another frame, or for a scene at once, while the frame
// still walks the old scene: both are refused as programming errors.
class Reentrant final : public Behaviour<Reentrant> {
public:
    // The test switches on one of these at a time, so each refusal is counted by itself.
    bool nestFrame = false;
    bool loadAtOnce = false;
    void update() override {
        if (nestFrame) engine().frame(1.0 / 60.0);
        if (loadAtOnce) engine().scenes().loadNow("next");
    }
};

TEST_F(FrameOrder, AFrameOrAnImmediateLoadFromInsideAFrameIsRefused) {
    engine().scenes().add(1, "next", [](Scene& s) { s.createObject("arrival"); });
    auto& r = make("r").addComponent<Reentrant>();
    r.nestFrame = true;
    frames(1);
    EXPECT_EQ(programmingErrors(), 1);
    // The refused inner frame did not advance the clock: one frame was asked for from outside and
    // the count is 1.
    EXPECT_EQ(engine().time().frameCount(), 1u);
    r.nestFrame = false;
    r.loadAtOnce = true;
    frames(1);
    EXPECT_EQ(programmingErrors(), 2);
    // The immediate load was refused outright rather than put off, so the fixture's own scene is
    // still current after the frame.
    EXPECT_EQ(scene().name(), "test");
    EXPECT_FALSE(engine().inFrame());
}

class Chatty final : public Behaviour<Chatty> {
public:
    void update() override { debugLog("frame ", static_cast<int>(time().frameCount())); }
};

TEST_F(FrameOrder, TheTerminalsBufferedLinesAreWrittenAtTheEndOfEachFrame) {
    make("chatty").addComponent<Chatty>();
    // At the debug level the lines get through; the level is set to warning again below because it
    // outlasts this test.
    setLogLevel(LogLevel::debug);
    testing::internal::CaptureStderr();
    frames(2);
    // No frame ends after this line, so it stays in the buffer and is missing from the captured
    // text.
    debugLog("between frames");
    const std::string written = testing::internal::GetCapturedStderr();
    // Empties the buffer after the capture has ended, so the leftover line cannot turn up in a
    // later test's capture.
    flushLog();
    setLogLevel(LogLevel::warning);
    EXPECT_EQ(written, "frame 1\nframe 2\n");
}

}  // namespace
