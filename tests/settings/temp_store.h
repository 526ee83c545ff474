// A private folder for one test's store file, and a file backend that does not really pause.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plimo/settings/file_reg_backend.h"

namespace plimo::settings::testing {

class CountingFileBackend : public FileRegBackend {
 public:
  using FileRegBackend::FileRegBackend;
  // Records each requested wait instead of sleeping, so retry paths run at once and their delays
  // can be checked.
  void Pause(uint32_t ms) override { pauses.push_back(ms); }
  std::vector<uint32_t> pauses;
};

class TempStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("plimo_settings_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    // Leftovers from an earlier run are removed first, so each test starts with no store file.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string StorePath() const { return (dir_ / "KTW" / "Plimo.reg").string(); }
  void WriteStore(const std::string& text) const {
    // WriteStore may run before anything else has made the KTW folder.
    std::filesystem::create_directories(dir_ / "KTW");
    // Binary mode writes the text byte for byte, with no newline translation.
    std::ofstream(StorePath(), std::ios::binary) << text;
  }
  std::string ReadStore() const {
    std::ifstream in(StorePath(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> FilesInStoreFolder() const {
    std::vector<std::string> names;
    // A folder that was never created gives an empty list, the same as a folder that is empty.
    if (!std::filesystem::exists(dir_ / "KTW")) return names;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "KTW")) names.push_back(e.path().filename());
    // The sorted order makes the list compare the same way on every run.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir_;
};

}  // namespace plimo::settings::testing
