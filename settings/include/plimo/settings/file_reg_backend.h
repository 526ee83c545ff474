// The registry-style backend over the per-user store file.
//
// Every write takes the store's cross-process lock, reads the file afresh, applies its one
// change and replaces the file atomically, so two running programs never drop each other's
// values. A batch holds the lock from its start to its end and replaces the file once, so the
// options of one dialog cost one synced write. A line that does not parse is kept in the file as
// written and named once on the warnings stream; a file with nothing readable in it is moved aside
// (never overwritten) and reads as empty.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "plimo/settings/reg_backend.h"
#include "plimo/settings/store_file.h"

namespace plimo::platform {
class FileLock;
}

namespace plimo::settings {

inline constexpr char kSettingsKeyPath[] = "Software\\KTW\\Plimo";

// PLIMO_SETTINGS_FILE when set; else $XDG_CONFIG_HOME/KTW/Plimo.reg; else ~/.config/KTW/Plimo.reg.
std::string SettingsStorePath();
// The same from given variables (null or empty = unset); home is the fallback for ~.
std::string SettingsStorePathFrom(const char* overridePath, const char* xdgConfigHome, const char* home);

class FileRegBackend : public RegBackend {
 public:
  explicit FileRegBackend(std::string storePath);
  // Where the notes about a damaged store go (standard error by default).
  FileRegBackend(std::string storePath, std::ostream& warnings);
  ~FileRegBackend() override;

  uint32_t CreateKey(RegRoot root, std::string_view path, uint32_t options, RegHandle& key) override;
  uint32_t OpenKey(RegRoot root, std::string_view path, RegHandle& key) override;
  uint32_t CloseKey(RegHandle key) override;
  uint32_t SetValue(RegHandle key, std::string_view name, uint32_t type, std::span<const uint8_t> data) override;
  uint32_t QueryValue(RegHandle key, std::string_view name, uint32_t& type, uint8_t* data,
                      uint32_t& size) override;
  uint32_t BeginBatch() override;
  uint32_t EndBatch() override;

  const std::string& StorePath() const { return path_; }

 protected:
  // Renames a file; false when it could not.
  virtual bool MoveFile(const std::string& from, const std::string& to);

 private:
  // Reads and parses the store; a missing file is an empty store.
  uint32_t Load(StoreDocument& doc, bool lockHeld);
  // Names each ignored line once for the life of the backend.
  void ReportIgnoredLines(const std::vector<StoreParseError>& ignored);
  // Moves a damaged store aside; called with the lock held.
  uint32_t SetAside(const std::string& reason);
  // Takes the lock, loads, lets change edit the document and saves it when change returns true.
  uint32_t Update(const std::function<bool(StoreDocument&)>& change);
  const std::string* KeyPathOf(RegHandle key) const;
  std::ostream& Warnings();

  std::string path_;
  std::ostream* warnings_;  // none: standard error
  std::map<RegHandle, std::string> openKeys_;
  RegHandle nextHandle_ = 1;
  std::set<std::pair<size_t, std::string>> reported_;

  // The open batch: the lock, the document as it will be written, and whether anything changed.
  struct Batch;
  std::unique_ptr<Batch> batch_;
};

}  // namespace plimo::settings
