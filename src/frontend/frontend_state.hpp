#pragma once
// The menu's class-level fields under their own names; they are the ride
// session's, kept for the whole run of the program.

#include "ride/session_state.hpp"

namespace game {

struct mainmenuState {
    // The garage slot on display: a return from a ride browses on from where the player left.
    static inline int& BIKEIndex = rideSession.BIKEIndex;
};

struct PopUpState {
    // Showings of host panels since a pop-up last appeared; shared by all hosts.
    static inline int& AdPopUp = rideSession.AdPopUp;
};

}  // namespace game
