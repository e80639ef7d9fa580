/*
 * Lets the scene be drawn at one size and shown at another, through an offscreen framebuffer with
 * colour and depth renderbuffers. bind() creates or reuses that framebuffer and makes it current,
 * and present() then copies its colour to the window. A refused framebuffer sets a flag that
 * release() leaves set, so later bind() calls return false at once.
 */
#include "backends/gl/scene_target.hpp"

#include <epoxy/gl.h>

#include <string>

#include "platform/log/log.hpp"

namespace backends {

bool SceneTarget::bind(int width, int height) {
    if (failed_) return false;
    // A zero name means nothing is allocated; an unchanged size keeps the existing storage.
    if (framebuffer_ == 0 || width != width_ || height != height_) {
        release();
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &colour_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            // Once is enough to know: the scene is drawn at full size from then on.
            engine::logWarning("renderer", "no smaller target for the scene (framebuffer status " +
                                               std::to_string(status) + "); drawing it at full size");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            release();
            failed_ = true;
            return false;
        }
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return true;
}

void SceneTarget::present(int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Only colour is copied: GL allows linear filtering in a blit for colour but not for depth. A
    // 960 × 540 target stretches over a 1920 × 1080 window.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneTarget::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    const GLuint buffers[] = {colour_, depth_};
    // GL skips zero names, so both can go in one call.
    if (colour_ || depth_) glDeleteRenderbuffers(2, buffers);
    framebuffer_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

}  // namespace backends
