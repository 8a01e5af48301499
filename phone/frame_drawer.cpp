#include "phone/frame_drawer.h"

namespace tarvex::phone {

std::unique_ptr<FrameDrawer> makeFrameDrawer() {
    return nullptr;
}

}  // namespace tarvex::phone
