#pragma once
// The menu's class-level fields, kept for the whole run of the program.
// Header-only, like every folder's state.

namespace game {

struct mainmenuState {
    // The garage slot on display; kept for the whole run so a return from a ride
    // browses on from where the player left.
    static inline int BIKEIndex = 0;
};

struct PopUpState {
    // Showings of host panels since a pop-up last appeared; shared by all hosts for the whole run.
    static inline int AdPopUp = 0;
};

}  // namespace game
