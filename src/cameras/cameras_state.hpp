#pragma once
// The ride cameras' class-level fields under their own names (they are the ride
// session's), and the one thing the bike asks of the camera rig. Header-only, so
// the bike sets them without depending on the cameras' behaviour.

#include "ride/session_state.hpp"

namespace game {

struct smoothState {
    static inline bool& camerafov = rideSession.camerafov;  // throttle held
    static inline bool& brake = rideSession.brake;          // brake held
};

struct camerhitState {
    static inline bool& hitcamera = rideSession.hitcamera;  // the tumble is running
};

struct BIKECameraState {
    static inline engine::Ref<BIKECamera>& Static = rideSession.Static;  // the last one started
};

// The rig's follow, as a crash sees it: the bike looks it up on the rig and
// stops it (the rig's `smooth` is one).
class CameraRigFollow {
public:
    virtual ~CameraRigFollow() = default;
    virtual void stopFollowing() = 0;
};

}  // namespace game
