/*
 * Checks the endless road made of two blocks, the edge volume and the timed destroyer. Most cases
 * call the trigger handlers directly with a collider from a tagged object, so the outcome depends
 * on the tag and the elapsed frames; one case lets physics drive a bike into a block instead.
 * Entering one block moves and renames the other, so tests look objects up by name with care. The
 * block counter is shared by the whole class and outlives a scene, while the fixture resets it
 * between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/rigidbody.hpp"
#include "traffic/destroyer.hpp"
#include "traffic/traffic_fixture.hpp"

using game::dontcross;
using game::RoadGenerator;

namespace {

// A frame of 1/64 s is a power of two, so 32 frames sum to exactly 0.5 s and a test can tell the
// last frame before a deadline from the frame that reaches it.
constexpr double kFps = 64.0;  // frame times add up exactly

class Road : public ::testing::Test, public traffic_testing::TrafficFixture {
protected:
    // Two blocks 100 long, each with a trigger that moves the other one 200 ahead.
    void buildRoad(engine::Scene& s) {
        engine::GameObject& a = s.createObject("blockA");
        engine::GameObject& b = s.createObject("blockB");
        b.transform().setPosition({0.0f, 0.0f, 100.0f});
        for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            auto& trigger = self->addComponent<engine::BoxCollider>();
            trigger.setTrigger(true);
            trigger.setSize({40.0f, 10.0f, 10.0f});
            auto& gen = self->addComponent<RoadGenerator>();
            gen.otherRoadBlock = other;
            gen.BlockDistance = 200.0f;
        }
    }

    // Finds a block by its present name and dereferences the result unchecked, so it suits only a
    // block that has not been moved: a move renames it to "road" plus a number.
    RoadGenerator& generator(const char* block) { return *scene().find(block)->getComponent<RoadGenerator>(); }

    engine::Collider& colliderTagged(const char* tag) {
        engine::GameObject& o = make("toucher");
        o.setTag(tag);
        return o.addComponent<engine::BoxCollider>();
    }
};

TEST_F(Road, EntryMovesTheOtherBlockOncePerHalfSecondWindow) {
    buildRoad(scene());
    engine::Collider& bike = colliderTagged("Player");
    frames(1, kFps);
    // Taken before the first entry, because the move renames this object and a later search for
    // "blockB" would no longer find it.
    engine::GameObject& b = *scene().find("blockB");
    RoadGenerator& a = generator("blockA");
    engine::LogCapture log;

    a.onTriggerEnter(bike);
    EXPECT_EQ(b.name(), "road1");
    EXPECT_EQ(b.transform().position().z, 300.0f);
    EXPECT_EQ(scene().find("blockA")->transform().position().z, 0.0f) << "never the block that was entered";
    EXPECT_TRUE(a.justOnce);

    frames(31, kFps);  // 0.484 s
    a.onTriggerEnter(bike);
    EXPECT_EQ(b.transform().position().z, 300.0f);
    EXPECT_EQ(log.count("path generated"), 1u);

    frames(1, kFps);  // 0.5 s: ready again
    EXPECT_FALSE(a.justOnce);
    a.onTriggerEnter(bike);
    EXPECT_EQ(b.name(), "road2");
    EXPECT_EQ(b.transform().position().z, 500.0f);
    // The number is used before it is raised: road1, then road2, which leaves 3 for the next move.
    EXPECT_EQ(RoadGenerator::roadBlockCount, 3);
}

TEST_F(Road, MovesAlongTheOtherBlocksOwnForwardAxis) {
    buildRoad(scene());
    engine::GameObject& b = *scene().find("blockB");
    // A quarter turn about y points the block's forward axis along world x, so the 200 goes into x
    // (0 to 200) while z stays at 100. The tolerance absorbs rounding in the rotation.
    b.transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    generator("blockA").onTriggerEnter(colliderTagged("Player"));
    EXPECT_NEAR(b.transform().position().x, 200.0f, 1e-3f);
    EXPECT_NEAR(b.transform().position().z, 100.0f, 1e-3f);
}

TEST_F(Road, TagNeedOnlyContainPlayer) {
    struct Case {
        const char* tag;
        bool moves;
    };
    buildRoad(scene());
    engine::GameObject& b = *scene().find("blockB");
    for (const Case& c : {Case{"Untagged", false}, Case{"player", false}, Case{"trafficCar", false},
                          Case{"Player", true}, Case{"xPlayerBody2", true}}) {
        SCOPED_TRACE(c.tag);
        RoadGenerator& a = generator("blockA");
        // No frame runs inside this loop, so the half-second window would never end by itself.
        // Without the reset, "xPlayerBody2" would be turned away because "Player" had just moved
        // the block.
        a.justOnce = false;
        const float before = b.transform().position().z;
        a.onTriggerEnter(colliderTagged(c.tag));
        EXPECT_EQ(b.transform().position().z != before, c.moves);
    }
}

TEST_F(Road, BikeWithSeveralCollidersDrivingInMovesTheOtherBlockOnce) {
    buildRoad(scene());
    engine::GameObject& bike = make("bike");
    bike.setTag("Player");
    bike.transform().setPosition({0.0f, 0.0f, -30.0f});
    auto& body = bike.addComponent<engine::Rigidbody>();
    body.setUseGravity(false);
    // Two parts 2 apart enter the trigger one after the other: at speed 20 the second follows 0.1
    // s later, well within the half-second window.
    for (float dz : {-1.0f, 1.0f}) {
        engine::GameObject& part = make("part", &bike);
        part.setTag("Player");
        part.transform().setLocalPosition({0.0f, 0.0f, dz});
        part.addComponent<engine::BoxCollider>().setSize({1.0f, 1.0f, 1.0f});
    }
    body.setVelocity({0.0f, 0.0f, 20.0f});
    engine::LogCapture log;
    seconds(1.5, kFps);  // through blockA's volume, not yet at blockB's new place
    EXPECT_EQ(log.count("path generated"), 1u);
    ASSERT_NE(scene().find("road1"), nullptr);
    EXPECT_EQ(scene().find("road1")->transform().position().z, 300.0f);
}

TEST_F(Road, NumberingContinuesAcrossAReloadOfTheRide) {
    engine().scenes().add(1, "ride", [this](engine::Scene& s) {
        buildRoad(s);
        engine::GameObject& toucher = s.createObject("toucher");
        toucher.setTag("Player");
        toucher.addComponent<engine::BoxCollider>();
    });
    engine().scenes().loadNow(1);
    // Looks up both objects at each call, since the reload replaces the scene and references into
    // the old one would dangle.
    auto enter = [this] {
        generator("blockA").onTriggerEnter(*scene().find("toucher")->getComponent<engine::BoxCollider>());
    };
    enter();
    EXPECT_NE(scene().find("road1"), nullptr);

    const auto loads = engine().scenes().loadCount();
    generator("blockA").btn();
    frames(1, kFps);
    ASSERT_EQ(engine().scenes().loadCount(), loads + 1);
    EXPECT_EQ(scene().buildIndex(), 1);
    EXPECT_EQ(scene().find("road1"), nullptr) << "a fresh road";
    enter();
    EXPECT_NE(scene().find("road2"), nullptr);
}

TEST_F(Road, EdgeVolumeOnlyLogsOnEntryAndClearsTheFlagOnAnyExit) {
    engine::GameObject& edge = make("edge");
    auto& d = edge.addComponent<dontcross>();
    engine::Collider& marked = colliderTagged("dontcross");
    engine::Collider& other = colliderTagged("trafficCar");

    engine::LogCapture log;
    d.onTriggerEnter(marked);
    d.onTriggerStay(marked);
    d.onTriggerEnter(other);
    EXPECT_EQ(log.count("dont cross"), 2u);
    EXPECT_FALSE(dontcross::dontcros) << "no rule sets the flag";

    // Set by hand, because the entries above leave it false and the check after the exit would
    // otherwise prove nothing. The leaving collider is not the marked one.
    dontcross::dontcros = true;
    d.onTriggerExit(other);
    EXPECT_TRUE(log.contains("car can cross now"));
    EXPECT_FALSE(dontcross::dontcros);
}

TEST_F(Road, DestroyerRemovesItsObjectTwentyFiveSecondsAfterStart) {
    engine::GameObject& o = make("scenery");
    o.addComponent<game::Destroyer>();
    engine::Ref<engine::GameObject> ref = o;
    frames(1, kFps);  // starts
    // 1599 frames, or 24.984 s after the starting frame; the single frame below completes the 25
    // s.
    seconds(25.0 - 1.0 / kFps, kFps);
    EXPECT_TRUE(ref);
    frames(1, kFps);
    EXPECT_FALSE(ref);
}

}  // namespace
