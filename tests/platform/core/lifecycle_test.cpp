/*
 * Checks when the engine calls a component's lifecycle hooks, and in what order, by comparing
 * exact lists of "id:hook" lines. Recorder components append to one global journal; a test drives
 * the frames by hand and then compares. Tests clear the journal between phases, so that a
 * comparison covers just the calls since the last clear. A frame of length zero has no fixed step,
 * which keeps fixedUpdate out of the expected list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/engine_fixture.hpp"

using namespace engine;

namespace {

// Kept outside the components, so onDestroy lines can still be read after their recorder is gone.
std::vector<std::string> journal;

class Recorder final : public Behaviour<Recorder> {
public:
    std::string id = "r";
    bool spawnInUpdate = false;

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override {
        note("update");
        if (spawnInUpdate) {
            spawnInUpdate = false;
            GameObject& child = scene().createObject("spawned");
            child.addComponent<Recorder>().id = "spawned";
        }
    }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    void note(const char* what) { journal.push_back(id + ":" + what); }
};

class Lifecycle : public ::testing::Test, public testing_support::EngineFixture {
protected:
    // The journal is shared by the tests of one process, so lines left by an earlier test must go
    // before this one adds its own.
    Lifecycle() { journal.clear(); }
};

TEST_F(Lifecycle, HooksRunInFrameOrderFromCreationToRemoval) {
    GameObject& o = make("a");
    o.addComponent<Recorder>();
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:onEnable"}));
    journal.clear();

    // 0.02 s at 50 fps: exactly one fixed step in the frame.
    engine().frame(0.02);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:start", "r:fixedUpdate", "r:update", "r:lateUpdate"}));
    journal.clear();

    scene().destroy(o);
    EXPECT_TRUE(journal.empty()) << "removal waits for the end of the frame";
    // The doomed object still gets update and lateUpdate in this frame; its onDisable and
    // onDestroy follow them.
    engine().frame(0.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:update", "r:lateUpdate", "r:onDisable", "r:onDestroy"}));
    EXPECT_EQ(scene().find("a"), nullptr);
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsNextFrame) {
    GameObject& o = make("a");
    o.addComponent<Recorder>().spawnInUpdate = true;
    // The child is made in this frame's update. If it also started in this frame, its start line
    // would be cleared below and be missing from the next list.
    frames(1);
    journal.clear();
    engine().frame(0.0);
    // Hooks run phase by phase across the objects: the pending start first, then both updates,
    // then both lateUpdates.
    EXPECT_EQ(journal, (std::vector<std::string>{"spawned:start", "r:update", "spawned:update", "r:lateUpdate",
                                                 "spawned:lateUpdate"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThem) {
    GameObject& parent = make("parent");
    GameObject& child = make("child", &parent);
    child.addComponent<Recorder>().id = "child";
    frames(1);
    journal.clear();

    parent.setActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"child:onDisable"}));
    EXPECT_FALSE(child.activeInHierarchy());
    frames(1);
    EXPECT_EQ(journal.size(), 1u) << "an inactive object gets no updates";

    parent.setActive(true);
    // The journal was not cleared, so it also holds the earlier onDisable; the last line is the
    // one under test.
    EXPECT_EQ(journal.back(), "child:onEnable");
}

TEST_F(Lifecycle, ComponentOnInactiveObjectWakesWhenFirstActivated) {
    GameObject& o = make("a");
    o.setActive(false);
    o.addComponent<Recorder>();
    EXPECT_TRUE(journal.empty());
    o.setActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:awake", "r:onEnable"}));
}

// A panel built hidden, with a component on an object under it: shown by another
// component's update, the component wakes at once and starts and updates from the
// next frame on, as every component does.
TEST_F(Lifecycle, AComponentBuiltUnderAHiddenPanelStartsAndUpdatesOnceThePanelShows) {
    struct Shower final : Behaviour<Shower> {
        Ref<GameObject> panel;
        void update() override {
            if (GameObject* p = panel.get()) p->setActive(true);
            panel = nullptr;
        }
    };
    engine().scenes().add(1, "menu", [](Scene& s) {
        GameObject& panel = s.createObject("panel");
        // The recorder is added while the panel is still active, yet must log nothing: waking
        // waits until the builder has returned, and by then the panel is hidden.
        s.createObject("row", &s.createObject("card", &panel)).addComponent<Recorder>().id = "row";
        panel.setActive(false);
    });
    engine().scenes().loadScene("menu");
    frames(3);
    EXPECT_TRUE(journal.empty());
    GameObject& panel = *scene().objects().front();  // hidden, so no lookup finds it
    ASSERT_EQ(panel.name(), "panel");
    scene().createObject("shower").addComponent<Shower>().panel = Ref<GameObject>(&panel);
    frames(1);  // the shower starts; the panel shows in its update
    EXPECT_EQ(journal, (std::vector<std::string>{"row:awake", "row:onEnable"}));
    journal.clear();
    frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"row:start", "row:fixedUpdate", "row:update", "row:lateUpdate",
                                                 "row:fixedUpdate", "row:update", "row:lateUpdate"}));
}

TEST_F(Lifecycle, DisabledComponentIsNotStartedOrUpdated) {
    GameObject& o = make("a");
    auto& r = o.addComponent<Recorder>();
    r.setEnabled(false);
    journal.clear();
    frames(2);
    EXPECT_TRUE(journal.empty());
    r.setEnabled(true);
    // Enabling logs onEnable at once; start is still owed and comes with the next frame, ahead of
    // the first update.
    EXPECT_EQ(journal, (std::vector<std::string>{"r:onEnable"}));
    journal.clear();
    engine().frame(0.0);
    EXPECT_EQ(journal, (std::vector<std::string>{"r:start", "r:update", "r:lateUpdate"}));
}

TEST_F(Lifecycle, TemplateCopiesWakeAfterTheyArePlaced) {
    Vec3 seenAtAwake{};
    struct Probe final : Behaviour<Probe> {
        Vec3* out = nullptr;
        // Dereferences out with no check, so awake must not run inside addComponent, before the
        // builder has set the pointer.
        void awake() override { *out = transform().position(); }
    };
    Template t("probe", [&](Scene& s) -> GameObject& {
        GameObject& root = s.createObject("probe");
        s.createObject("wheel", &root);
        root.addComponent<Probe>().out = &seenAtAwake;
        return root;
    });
    GameObject& a = scene().instantiate(t, {1, 2, 3}, identityRotation());
    GameObject& b = scene().instantiate(t, {4, 5, 6}, identityRotation());
    // Both copies write to the same variable, so it holds what the second one saw: its own place,
    // not the origin.
    EXPECT_EQ(seenAtAwake, Vec3(4, 5, 6));
    EXPECT_NE(&a, &b);
    EXPECT_NE(a.child("wheel"), b.child("wheel")) << "copies are independent";
}

// The frame walks only the components whose class overrides a hook; an override
// the compile-time check cannot see (not public) must still be called.
class HiddenHooks final : public Behaviour<HiddenHooks> {
public:
    int calls = 0;

private:
    // Virtual dispatch ignores the access level, so calls through the base class still reach these
    // private overrides.
    void fixedUpdate() override { ++calls; }
    void update() override { ++calls; }
    void lateUpdate() override { ++calls; }
};

class UpdateOnly final : public Behaviour<UpdateOnly> {
public:
    int calls = 0;
    void update() override { ++calls; }
};

TEST_F(Lifecycle, EveryOverriddenHookIsCalledPublicOrNot) {
    auto& hidden = make("hidden").addComponent<HiddenHooks>();
    auto& plain = make("plain").addComponent<UpdateOnly>();
    engine().frame(0.02);
    EXPECT_EQ(hidden.calls, 3);
    EXPECT_EQ(plain.calls, 1);
    EXPECT_EQ(hooksOf<UpdateOnly>(), kUpdateHook);
}

TEST_F(Lifecycle, SceneTeardownDisablesThenDestroysEverything) {
    make("a").addComponent<Recorder>().id = "a";
    make("b").addComponent<Recorder>().id = "b";
    // Adding the recorders has already logged awake and onEnable, under the default id "r",
    // because the id is set after addComponent returns.
    journal.clear();
    scene().teardown();
    // Both onDisable calls come before the first onDestroy, so neither component is destroyed
    // while the other is still enabled.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:onDisable", "b:onDisable", "a:onDestroy", "b:onDestroy"}));
}

}  // namespace
