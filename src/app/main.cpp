// lanesplit: until the window exists, runs the headless engine for a few
// seconds so `make play` shows the build works end to end.
#include <cstdio>

#include "platform/time/engine.hpp"

int main() {
    engine::Engine eng;
    eng.scenes().add(0, "splash", [](engine::Scene& s) { s.createObject("splash"); });
    eng.scenes().loadNow(0);
    std::puts("lanesplit: no window yet; running the headless engine for 3 seconds of game time.");
    eng.runSeconds(3.0);
    std::printf("lanesplit: %llu frames, %.2f s of game time, scene \"%s\".\n",
                static_cast<unsigned long long>(eng.time().frameCount()), eng.time().time(), eng.scene().name().c_str());
    return 0;
}
