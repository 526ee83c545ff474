// The score code and form work a ranking server does per submission and the game per OK.
#include <benchmark/benchmark.h>

#include <string>

#include "plimo/online/entry_rules.h"
#include "plimo/online/score_code.h"
#include "plimo/online/score_form.h"

namespace {

using namespace plimo::online;

void BM_DecodeScoreCode(benchmark::State& state) {
  const std::string code = FormatScoreCode(75432, {2009, 3, 7, 14, 5, 9}, false, 4);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeScoreCode(code));
}
BENCHMARK(BM_DecodeScoreCode);

void BM_FormatScoreCode(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(FormatScoreCode(75432, {2009, 3, 7, 14, 5, 9}, false, 4));
}
BENCHMARK(BM_FormatScoreCode);

// The largest body: every text at its limit of double quotes, each expanding to ten bytes.
void BM_BuildLargestScoreForm(benchmark::State& state) {
  ScoreForm form;
  form.code = "434715827272666218520248";
  form.playerId = "AB12YZ";
  form.userNameEnabled = true;
  form.userName = form.name = std::string(30, '"');
  form.comment = std::string(80, '"');
  form.mail = form.homePage = std::string(64, '"');
  for (auto _ : state) benchmark::DoNotOptimize(BuildScoreForm(form, 932));
}
BENCHMARK(BM_BuildLargestScoreForm);

void BM_ValidateJapaneseEntry(benchmark::State& state) {
  EntryTexts e;
  e.sex = 1;
  e.name = "Hanako";
  e.mail = "hanako@example.org";
  std::string comment;
  for (int i = 0; i < 40; ++i) comment += "\xE6\xBC\xA2";  // 40 kanji: 80 bytes in code page 932
  e.comment = comment;
  e.homePage = "http://example.org/~hanako/";
  for (auto _ : state) benchmark::DoNotOptimize(ValidateEntry(e, 50000, 932));
}
BENCHMARK(BM_ValidateJapaneseEntry);

}  // namespace
