#pragma once
// The ride state shared by the menu, the ride and the ride's components: the
// ride controller's class-level fields. They outlive scene loads and start false
// or 0 with the program. Header-only, so the menu, the bike, the cameras and the
// traffic read and write it without depending on the ride controller.

namespace game {

struct GamePlayControllerState {
    // In declaration order.
    static inline int level_clos_call = 0;
    static inline int levelnum = 0;
    static inline int above100 = 0;
    static inline float distanceTravelled = 0.0f;
    static inline float speed = 0.0f;
    static inline bool garagetrigger = false;
    static inline bool single = false;
    static inline bool twoway = false;
    static inline bool timetrail = false;
    static inline bool timetrail100 = false;
    static inline bool policemode = false;
    static inline bool timetrail100two = false;
    static inline bool timetrailtwo = false;
    static inline bool levelscheck = false;
    static inline bool levelsmode = false;
    static inline int leveltime = 0;
    static inline bool mainmenu = false;
    static inline bool backmenum = false;
    static inline float trafficdensity = 0.0f;
    static inline float trafficdensit = 0.0f;
    static inline int randomnumber = 0;
    static inline int closecal = 0;
    static inline bool closeCll = false;
    static inline int numCloseCALL = 0;

protected:
    friend struct GamePlayControllerProbe;  // tests reach the private best score

    // The controller's own: the ride's score and the stored best of its way of playing.
    static inline int lastscore = 0;
    static inline int highscorel = 0;
};

}  // namespace game
