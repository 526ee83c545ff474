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
int RunWall(const Args& args);
int RunSolve(const Args& args);
int RunScore(const Args& args);
int RunScoreLoad(const Args& args);  // "score load": the ranking server under load

}  // namespace plimo::tool
