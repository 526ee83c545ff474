// Process-level facts: the tick counter, where the program lives, where its data goes.
#pragma once

#include <cstdint>
#include <string>

namespace plimo::platform {

// Milliseconds since an arbitrary start, wrapping after 49.7 days like the Windows tick count.
uint32_t GetTickCount();

// Folder of the running executable, with a trailing slash.
std::string ProgramDirectory();

// The per-user data folder for the game: $XDG_DATA_HOME (or ~/.local/share) + "/Plimo/".
// Falls back to the program folder when no home is known. Not created here.
std::string DataDirectory();

// Name of the running executable without folder and extension ("plimo").
std::string ProgramBaseName();

}  // namespace plimo::platform
