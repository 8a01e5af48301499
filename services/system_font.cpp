/*
 * Gives the fixed path of the system font used for labels.
 */
#include "services/helper.h"

const char* Helper::getFontToUse() {
    return "/system/fonts/DroidSans.ttf";
}
