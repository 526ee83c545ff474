#include <cstdio>

#include "commands.h"

namespace plimo::tool {

int RunRank(const Args&) {
  std::fprintf(stderr, "plimo-tool rank: not available in this build\n");
  return 2;
}

}  // namespace plimo::tool
