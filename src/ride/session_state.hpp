#pragma once
// The ride session: every field the game keeps across scene loads, as one value.
// The menu writes the way of playing, the ride reads it, the bike, the cameras and
// the traffic share their crash, horn and position fields through it. It lives for
// the whole run of the program; each field starts at its declaration, so putting
// the session back to its start values is one assignment (`rideSession = {}`).
// The classes read it under their own names through their folders' state headers.

#include <cstdint>

#include "platform/core/math.hpp"
#include "platform/core/object.hpp"

namespace game {

class BIKECamera;

// The ways of playing, as bits so a menu row can name several at once.
enum RideFlag : std::uint32_t {
    kSingle = 1u << 0,
    kTwoway = 1u << 1,
    kTimetrail = 1u << 2,
    kTimetrail100 = 1u << 3,
    kTimetrail100two = 1u << 4,
    kTimetrailtwo = 1u << 5,
    kPolicemode = 1u << 6,
    kLevelsmode = 1u << 7,
    kLevelscheck = 1u << 8,
};

// The set of ways of playing that are on. Several may be on at once (the police
// ride also sets `single`), which is why the best-score key checks in an order.
class RideFlags {
public:
    constexpr bool has(RideFlag f) const { return (bits_ & f) != 0; }
    constexpr void set(RideFlag f, bool on) { bits_ = on ? (bits_ | f) : (bits_ & ~static_cast<std::uint32_t>(f)); }
    // `cleared` go off first, then `set` go on: a bit in both ends on.
    constexpr void apply(std::uint32_t set, std::uint32_t cleared) { bits_ = (bits_ & ~cleared) | set; }
    constexpr std::uint32_t bits() const { return bits_; }
    constexpr bool operator==(const RideFlags&) const = default;

private:
    std::uint32_t bits_ = 0;
};

struct RideSession {
    // ---- GamePlayController: the way of playing and the ride's shared counts
    RideFlags flags;
    int level_clos_call = 0;
    int levelnum = 0;
    int above100 = 0;
    float distanceTravelled = 0.0f;
    float speed = 0.0f;
    bool garagetrigger = false;
    int leveltime = 0;
    bool mainmenu = false;
    bool backmenum = false;
    float trafficdensity = 0.0f;
    float trafficdensit = 0.0f;
    int randomnumber = 0;
    int closecal = 0;
    bool closeCll = false;
    int numCloseCALL = 0;
    // The ride's score and the stored best of its way of playing.
    int lastscore = 0;
    int highscorel = 0;

    // ---- playerBIKEControl
    float isDoubleSpeed = 1.0f;
    engine::Vec3 thisPosition{0.0f};
    engine::Vec3 movementstatic{0.0f};
    bool carcrashtime = false;

    // ---- The ride cameras
    bool camerafov = false;  // throttle held
    bool brake = false;      // brake held
    bool hitcamera = false;  // the tumble is running
    engine::Ref<BIKECamera> Static;  // the last BIKECamera started

    // ---- The traffic
    bool carhorns = false;
    // Side occupancy reported by the side sensors of the vehicle being pushed.
    bool trafraycast = false;
    bool rightback = false;
    bool m_left = false;
    bool leftback = false;
    // Only ever cleared by dontcross; while set, the moves to and from the outer lanes do nothing.
    bool dontcros = false;
    // Numbers the moved blocks across rides.
    std::int32_t roadBlockCount = 1;

    // ---- The menu
    // The garage slot on display, so a return from a ride browses on from where the player left.
    int BIKEIndex = 0;
    // Showings of host panels since a pop-up last appeared; shared by all hosts.
    int AdPopUp = 0;
};

// The program's one session.
inline RideSession rideSession;

// One way of playing under the design's name: reads and writes like the bool it
// was, while the set stays the one place the flags live.
class RideFlagRef {
public:
    constexpr explicit RideFlagRef(RideFlag f) : flag_(f) {}
    operator bool() const { return rideSession.flags.has(flag_); }
    const RideFlagRef& operator=(bool on) const {
        rideSession.flags.set(flag_, on);
        return *this;
    }
    const RideFlagRef& operator=(const RideFlagRef& other) const { return *this = static_cast<bool>(other); }

private:
    RideFlag flag_;
};

}  // namespace game
