#include <cstdio>

#include "commands.h"

namespace plimo::tool {

int RunGame(const Args&) {
  std::fprintf(stderr, "plimo-tool game: not available in this build\n");
  return 2;
}

}  // namespace plimo::tool
