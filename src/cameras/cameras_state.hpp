#pragma once
// The ride cameras' class-level fields, and the one thing the bike asks of the
// camera rig. Header-only, so the bike sets them without depending on the
// cameras' behaviour.

#include "platform/core/object.hpp"

namespace game {

class BIKECamera;

struct smoothState {
    static inline bool camerafov = false;  // throttle held
    static inline bool brake = false;      // brake held
};

struct camerhitState {
    static inline bool hitcamera = false;  // the tumble is running
};

struct BIKECameraState {
    static inline engine::Ref<BIKECamera> Static;  // the last one started
};

// The rig's follow, as a crash sees it: the bike looks it up on the rig and
// stops it (the rig's `smooth` is one).
class CameraRigFollow {
public:
    virtual ~CameraRigFollow() = default;
    virtual void stopFollowing() = 0;
};

}  // namespace game
