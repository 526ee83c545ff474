// What Qt itself shows follows the language of the string table: its standard dialogs and buttons
// (Qt's own translations) and, for Japanese, a proportional Japanese interface font.
#pragma once

#include <cstdint>

namespace plimo::app {

// Applies the language of the loaded string table (a language id, 0x0411 Japanese) to Qt: loads or
// drops Qt's translation and chooses the interface font. Can be called again with another language.
void UseInterfaceLanguage(uint16_t resourceLanguage);

}  // namespace plimo::app
