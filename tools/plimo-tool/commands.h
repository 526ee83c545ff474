// Subcommands of plimo-tool. Each takes the arguments after its name and returns the exit status.
#pragma once

#include <string>
#include <vector>

namespace plimo::tool {

using Args = std::vector<std::string>;

int RunDeal(const Args& args);
int RunPath(const Args& args);
int RunRank(const Args& args);
int RunGame(const Args& args);
int RunSolve(const Args& args);
int RunScore(const Args& args);

}  // namespace plimo::tool
