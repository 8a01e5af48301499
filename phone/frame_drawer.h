#pragma once
// The drawer the library gives its session: the engine's draw list through
// the OpenGL ES 2 renderer into the current surface. Null when no renderer
// can be made in the current context (the frame then steps undrawn).
#include <memory>

#include "phone/phone_session.h"

namespace tarvex::phone {

std::unique_ptr<FrameDrawer> makeFrameDrawer();

}  // namespace tarvex::phone
