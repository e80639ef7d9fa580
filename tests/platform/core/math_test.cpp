#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/last_answer.hpp"
#include "platform/core/math.hpp"

using namespace engine;

namespace {

void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(Euler, AppliesZThenXThenY) {
    // About z by 90 takes right to up; then about x by 90 takes up to forward;
    // then about y by 90 takes forward to right.
    const Quat q = fromEuler(90, 90, 90);
    expectNear(q * kRight, kRight);
    // Turned 180 about y, forward points back down the road.
    expectNear(fromEuler(0, 180, 0) * kForward, {0, 0, -1});
    expectNear(fromEuler(0, 90, 0) * kForward, {1, 0, 0});
}

TEST(Euler, RoundTripsIntoZeroTo360) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 5, 270}, {0, 180, 0}, {45, 300, 12}};
    for (Vec3 c : cases) expectNear(toEuler(fromEuler(c)), c);
    expectNear(toEuler(fromEuler(-10, 0, 0)), {350, 0, 0});
}

}  // namespace

// A remembered answer is worked out again exactly when the argument's bits change.
TEST(LastAnswer, WorksItOutAgainOnlyWhenTheArgumentChanges) {
    engine::LastAnswer<float, int> answer;
    int calls = 0;
    const auto work = [&](float v) {
        ++calls;
        return std::signbit(v) ? -1 : static_cast<int>(v);
    };
    EXPECT_EQ(answer.of(2.0f, work), 2);
    EXPECT_EQ(answer.of(2.0f, work), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(answer.of(3.0f, work), 3);
    EXPECT_EQ(answer.of(0.0f, work), 0);
    EXPECT_EQ(answer.of(-0.0f, work), -1);  // -0 is not taken for 0
    EXPECT_EQ(calls, 4);
}
