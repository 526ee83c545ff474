#include <cstdio>

#include "commands.h"

namespace plimo::tool {

int RunDeal(const Args&) {
  std::fprintf(stderr, "plimo-tool deal: not available in this build\n");
  return 2;
}

}  // namespace plimo::tool
