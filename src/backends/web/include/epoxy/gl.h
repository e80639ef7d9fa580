#pragma once
// The browser build's GL: WebGL 2, which is GLES 3.0, with no loader to ask.
// Answers the two questions the renderer puts to libepoxy on a desktop.

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
