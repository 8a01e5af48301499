/*
 * Allocates an RGBA texture, attaches it to a framebuffer object and records whether GL reports
 * the pair complete. Binding it sends later drawing and reading to that texture until another
 * framebuffer is bound.
 */
#include "gles/frame_target.h"

#include <GLES2/gl2.h>

#include <cstdio>

#include "gles/new_texture.h"

namespace tarvex::gles {

FrameTarget::FrameTarget(int width, int height) : width_(width), height_(height) {
    texture_ = newBoundTexture(GL_LINEAR);
    // The null pointer reserves storage without contents, so the picture is undefined until the
    // first clear or draw.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    ok_ = status == GL_FRAMEBUFFER_COMPLETE;
    if (!ok_) {
        std::fprintf(stderr, "gles: no %dx%d frame target (framebuffer status 0x%x)\n", width,
                     height, status);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

FrameTarget::~FrameTarget() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
}

void FrameTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

}  // namespace tarvex::gles
