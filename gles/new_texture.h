#pragma once
// Every texture the renderer makes is clamped at its edges; only its filter
// differs.
#include <GLES2/gl2.h>

namespace tarvex::gles {

// A new texture object, bound to GL_TEXTURE_2D; filter is GL_LINEAR or
// GL_NEAREST.
inline GLuint newBoundTexture(GLint filter) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return name;
}

}  // namespace tarvex::gles
