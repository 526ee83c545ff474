#include <cstdio>

#include "commands.h"

namespace plimo::tool {

int RunPath(const Args&) {
  std::fprintf(stderr, "plimo-tool path: not available in this build\n");
  return 2;
}

}  // namespace plimo::tool
