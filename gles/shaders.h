#pragma once
// The renderer's GLSL ES 1.00 program: textured and tinted (untextured shapes
// sample a white texel).
#include <string>

namespace tarvex::gles {

// Attribute slots, bound before linking so every program shares one layout.
inline constexpr unsigned kPositionAttribute = 0;
inline constexpr unsigned kUvAttribute = 1;
inline constexpr unsigned kColorAttribute = 2;

struct Program {
    unsigned name = 0;
    int transform = -1;  // vec4: design -> clip space scale (xy) and offset (zw)
    int sampler = -1;
};

// Builds the program; false (and the driver's log in error) if it does not
// compile or link.
bool buildTexturedProgram(Program& p, std::string* error);
void destroyProgram(Program& p);

}  // namespace tarvex::gles
