#include "backends/web/web_device_backend.hpp"

#include <emscripten.h>

// EM_ASM's JavaScript names its arguments $0, $1, ...
#pragma clang diagnostic ignored "-Wdollar-in-identifier-extension"

namespace backends {

void WebDeviceBackend::vibrate() {
    // Browsers without it (iOS) simply do not buzz.
    EM_ASM({ if (navigator.vibrate) navigator.vibrate(120); });
}

void WebDeviceBackend::setKeepAwake(bool on) {
    EM_ASM({
        if (!navigator.wakeLock) return;
        if ($0) {
            // The request finishes later, so the lock is stored in its callback; a refusal is
            // ignored.
            navigator.wakeLock.request('screen').then(function(lock) { Module.lanesplitWakeLock = lock; }).catch(function() {});
        } else if (Module.lanesplitWakeLock) {
            Module.lanesplitWakeLock.release();
            Module.lanesplitWakeLock = null;
        }
    }, on);
}

void WebDeviceBackend::quit() {
    // The engine stops with this frame; the page saves and leaves.
    EM_ASM({ if (Module.lanesplitPage && Module.lanesplitPage.leave) Module.lanesplitPage.leave(); });
}

bool WebDeviceBackend::openUrl(std::string_view url) {
    // The copy ends in a zero byte, which UTF8ToString needs and a string_view does not promise.
    const std::string u(url);
    return EM_ASM_INT({
        var page = window.open(UTF8ToString($0), '_blank');
        if (!page) return 0;
        page.opener = null;
        return 1;
    }, u.c_str()) != 0;
}

}  // namespace backends
