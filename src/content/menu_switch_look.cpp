/*
 * Each frame, once the ON mark is settled, this sets the OFF mark to its opposite.
 */
#include "content/menu_switch_look.hpp"

namespace content {

void SwitchLook::lateUpdate() {
    const engine::GameObject* on = onMark.get();
    engine::GameObject* off = offMark.get();
    if (!on || !off) return;
    if (off->activeSelf() == on->activeSelf()) off->setActive(!on->activeSelf());
}

}  // namespace content
