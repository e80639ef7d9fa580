/*
 * Checks the scene's object tree: lookup by name and tag, messages, removal, placement, activity
 * and scene changes. Removal and scene loading are requests that take effect at the end of a
 * frame, so tests look both before and after stepping one. Ref handles let a test see that a
 * target has gone without touching the removed object itself. Activity and world placement depend
 * on the ancestors as well as the object, and several tests change a parent and then read from a
 * descendant.
 */
#include <gtest/gtest.h>

#include "testing/engine_fixture.hpp"

using namespace engine;

namespace {

struct Receiver final : Behaviour<Receiver> {
    int calls = 0;
    void StopCar() { ++calls; }

    // Messages find their method by the name listed here. Other has no such table, so a message
    // passes it by.
    static constexpr auto methods = MethodTable{
        method("StopCar", &Receiver::StopCar),
    };
};

struct Other final : Behaviour<Other> {};

class SceneTest : public ::testing::Test, public testing_support::EngineFixture {};

TEST_F(SceneTest, FindSkipsInactiveObjectsAndChildrenOfInactiveParents) {
    GameObject& a = make("x");
    a.setTag("Player");
    GameObject& parent = make("parent");
    GameObject& child = make("x", &parent);
    // Shares its name and tag with the first object, so each lookup must choose between them by
    // activity.
    child.setTag("Player");
    EXPECT_EQ(scene().find("x"), &a);
    a.setActive(false);
    EXPECT_EQ(scene().find("x"), &child);
    EXPECT_EQ(scene().findWithTag("Player"), &child);
    // The child's own flag stays on; its parent's state alone hides it from both lookups.
    parent.setActive(false);
    EXPECT_EQ(scene().find("x"), nullptr);
    EXPECT_EQ(scene().findWithTag("Player"), nullptr);
    EXPECT_EQ(scene().find("nothing"), nullptr);
}

TEST_F(SceneTest, MessageReachesEveryReceiverAndIsHarmlessWithoutOne) {
    GameObject& car = make("car");
    auto& first = car.addComponent<Receiver>();
    car.addComponent<Other>();
    auto& second = car.addComponent<Receiver>();
    car.sendMessage("StopCar");
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);

    GameObject& wall = make("wall");
    wall.addComponent<Other>();
    wall.sendMessage("StopCar");  // nothing to receive it: no effect, no error
    // Here a method table exists but lacks the name, which is ignored in the same way and is not
    // counted as a programming error.
    car.sendMessage("NoSuchMethod");
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(programmingErrors(), 0);
}

TEST_F(SceneTest, RefTurnsNullWhenTheRemovalTakesEffect) {
    GameObject& o = make("gone");
    auto& c = o.addComponent<Receiver>();
    Ref<GameObject> ref(o);
    Ref<Receiver> cref(c);
    scene().destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(cref);
    EXPECT_EQ(ref.get(), nullptr);
#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST
    // get() answers null quietly, while -> and * on an empty Ref stop the program in builds with
    // assertions on.
    EXPECT_DEATH(ref->name(), "Ref used after its target was removed");
    EXPECT_DEATH((void)*cref, "Ref used after its target was removed");
#endif
}

#if GTEST_HAS_DEATH_TEST
TEST_F(SceneTest, AskingForAServiceNobodyProvidedStopsWithItsName) {
    // Local to this test, so no other code can have provided it.
    struct Missing {};
    EXPECT_DEATH(engine().services().get<Missing>(), "service not provided");
}
#endif

TEST_F(SceneTest, DelayedRemovalFollowsGameTime) {
    GameObject& o = make("later");
    Ref<GameObject> ref(o);
    scene().destroy(o, 1.0);
    // The one-second delay runs out during the sixtieth frame, so after 59 the object must still
    // be there.
    frames(59);
    EXPECT_TRUE(ref);
    frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(SceneTest, RemovingAParentRemovesItsChildren) {
    GameObject& parent = make("p");
    Ref<GameObject> child(make("c", &parent));
    scene().destroy(parent);
    frames(1);
    EXPECT_FALSE(child);
}

TEST_F(SceneTest, RemovingOneComponentKeepsTheObject) {
    GameObject& o = make("coin");
    auto& c = o.addComponent<Receiver>();
    Ref<Receiver> ref(c);
    // Destroying a component, unlike destroying its object, leaves the object in place to be found
    // by name.
    scene().destroy(c);
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.getComponent<Receiver>(), nullptr);
    EXPECT_EQ(scene().find("coin"), &o);
}

// The remembered lookup answers as getComponent does, also while and after its answer goes.
TEST_F(SceneTest, ARememberedComponentLookupFollowsRemovals) {
    GameObject& o = make("o");
    auto& first = o.addComponent<Receiver>();
    auto& second = o.addComponent<Receiver>();
    Ref<Receiver> cache;
    // The first call fills the empty Ref, and later calls may answer from it.
    EXPECT_EQ(o.getComponent(cache), &first);
    scene().destroy(first);
    // While the removal is pending, the plain lookup supplies the expected value: the two must
    // agree, whichever answer that is.
    EXPECT_EQ(o.getComponent(cache), o.getComponent<Receiver>());
    frames(1);
    // The remembered target is gone and its Ref reads null, so the lookup has to search again.
    EXPECT_EQ(o.getComponent(cache), &second);
    scene().destroy(second);
    EXPECT_EQ(o.getComponent(cache), o.getComponent<Receiver>());
    frames(1);
    EXPECT_EQ(o.getComponent(cache), nullptr);
    auto& third = o.addComponent<Receiver>();
    // Finding nothing must not be remembered as an answer, or a component added later would be
    // missed.
    EXPECT_EQ(o.getComponent(cache), &third);
}

TEST_F(SceneTest, ChildPlacementFollowsTheParent) {
    GameObject& parent = make("p");
    GameObject& child = make("c", &parent);
    child.transform().setLocalPosition({0, 0, 2});
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    const Vec3 p = child.transform().position();
    // A quarter turn about y carries the child's offset of 2 from z to x, giving 10 + 2 = 12.
    EXPECT_NEAR(p.x, 12.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    child.transform().setPosition({0, 0, 0});
    // World zero lies 10 below the parent on x. Undoing the parent's turn puts that on local z,
    // hence -10.
    EXPECT_NEAR(child.transform().localPosition().z, -10.0f, 1e-5f);
}

// World placements are cached: every way of moving an ancestor, or of moving the
// object to another parent, must reach what is read below it afterwards.
TEST_F(SceneTest, CachedWorldPlacementFollowsEveryChangeAbove) {
    GameObject& root = make("root");
    GameObject& mid = make("mid", &root);
    GameObject& leaf = make("leaf", &mid);
    leaf.transform().setLocalPosition({0, 0, 1});
    EXPECT_EQ(leaf.transform().position(), Vec3(0, 0, 1));
    const auto v0 = leaf.transform().version();

    // Only the rotation of the middle one was read since: the next move of the root must still
    // reach the leaf's position.
    root.transform().setLocalPosition({5, 0, 0});
    (void)mid.transform().rotation();
    root.transform().setLocalPosition({7, 0, 0});
    EXPECT_EQ(leaf.transform().position(), Vec3(7, 0, 1));
    // The version is compared for difference alone, since how far it advances is not fixed here.
    EXPECT_NE(leaf.transform().version(), v0);

    // The root turns in place at x = 7 and swings the leaf's offset of 1 from z onto x, giving 8.
    // Doubling the scale then stretches that offset to 2, giving 9.
    root.transform().rotate(Vec3{0, 1, 0}, 90.0f);
    EXPECT_NEAR(leaf.transform().position().x, 8.0f, 1e-5f);
    root.transform().setLocalScale(Vec3{2.0f});
    EXPECT_NEAR(leaf.transform().position().x, 9.0f, 1e-5f);
    EXPECT_EQ(leaf.transform().lossyScale(), Vec3(2.0f));

    GameObject& other = make("other");
    other.transform().setPosition({0, 100, 0});
    // Passing false keeps the local values, so the leaf jumps to its new parent and sheds the
    // scale of 2 it had from the root.
    leaf.setParent(&other, false);
    EXPECT_NEAR(leaf.transform().position().y, 100.0f, 1e-5f);
    EXPECT_EQ(leaf.transform().lossyScale(), Vec3(1.0f));
}

TEST_F(SceneTest, ActiveInHierarchyFollowsSetActiveAndSetParent) {
    GameObject& off = make("off");
    off.setActive(false);
    GameObject& on = make("on");
    GameObject& child = make("child", &off);
    GameObject& grandchild = make("grandchild", &child);
    EXPECT_FALSE(grandchild.activeInHierarchy());

    grandchild.setParent(&on);
    EXPECT_TRUE(grandchild.activeInHierarchy());
    EXPECT_EQ(scene().find("grandchild"), &grandchild);
    // Moving the child out from under the inactive object wakes it as well, so the grandchild
    // stays active when placed back beneath it.
    child.setParent(&on);
    grandchild.setParent(&child);
    EXPECT_TRUE(grandchild.activeInHierarchy());
    on.setActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_FALSE(grandchild.activeInHierarchy());
    // Switched off while already inactive through its ancestors. The flag is still recorded, and
    // shows once the ancestor is active again.
    grandchild.setActive(false);
    on.setActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    EXPECT_FALSE(grandchild.activeInHierarchy()) << "its own flag still holds it off";
}

struct Counter {
    // Static data belongs to the process and not to a scene, so replacing the scene leaves it
    // alone.
    static inline int survivors = 0;
};

TEST_F(SceneTest, SceneLoadIsDeferredToTheEndOfTheFrameAndStaticsSurvive) {
    int builds = 0;
    engine().scenes().add(1, "menu", [&](Scene& s) {
        ++builds;
        s.createObject("menuRoot");
    });
    make("old");
    Counter::survivors = 7;
    engine().scenes().loadScene("menu");
    // The request alone changes nothing: the old scene and its objects remain usable for the rest
    // of the frame.
    EXPECT_EQ(scene().name(), "test");
    EXPECT_NE(scene().find("old"), nullptr);
    frames(1);
    EXPECT_EQ(scene().name(), "menu");
    EXPECT_EQ(scene().buildIndex(), 1);
    EXPECT_EQ(scene().find("old"), nullptr);
    EXPECT_NE(scene().find("menuRoot"), nullptr);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(Counter::survivors, 7);

    LogCapture log;
    // A name that was not added leaves the current scene running and reports the problem in the
    // log.
    engine().scenes().loadScene("nowhere");
    frames(1);
    EXPECT_EQ(scene().name(), "menu");
    EXPECT_TRUE(log.contains("scene \"nowhere\" is not in the build"));
}

}  // namespace
