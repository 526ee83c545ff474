/*
 * Registry-style key and value calls, answered from and written to a text store file. Each open
 * handle only names a key path, so every call looks the key up again in the document it works on.
 * Outside a batch, a read parses the file afresh, and a write goes through Update: lock, load,
 * change, atomic replace. Inside a batch, reads and writes both use the document that BeginBatch
 * loaded, and EndBatch writes it once. A store that cannot be parsed at all is moved aside and
 * read as empty.
 */
#include "plimo/settings/file_reg_backend.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdio>
#include <ostream>
#include <streambuf>

#include "plimo/platform/file_io.h"
#include "plimo/platform/win_error.h"

namespace plimo::settings {
namespace {

namespace platform = plimo::platform;

// Finds the folder to create before locking, e.g. "a/b.reg" gives "a", "/b.reg" gives "/" and
// "b.reg" gives ".".
std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Gives the store path with ".damaged-" and the local time added, so an earlier damaged copy is
// never replaced.
std::string DamagedName(const std::string& path) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  // While the name is taken by a file or a folder, it tries "-2", then "-3" and so on, after the
  // stamp.
  for (int n = 2; platform::FileExists(name) || platform::IsDirectory(name); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

// A line as it can be shown on a terminal: control bytes as '?', long lines cut.
std::string Printable(std::string_view text) {
  // At most 100 bytes are shown; a longer line gets "..." after them.
  constexpr size_t kMax = 100;
  std::string out;
  for (const char c : text.substr(0, kMax)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
  if (text.size() > kMax) out += "...";
  return out;
}

// Written only when the store was empty at load (no preamble lines and no keys), so an existing
// file keeps its own leading lines.
const std::vector<std::string> kNewFileHeader = {
    "; Plimo settings, read when the program starts.",
    "; One value a line: \"Name\"=dword:<8 hex digits> or \"Name\"=\"text\" (escapes \\\\ \\\" \\n \\r \\t \\xHH).",
};

// Standard error as a stream of its own, made for the first note: the streams of <iostream>
// would be set up at every start of the program, for notes that hardly ever come.
class StandardErrorBuffer final : public std::streambuf {
 protected:
  // EOF passed in counts as success; a failed fputc returns EOF, and the stream then marks itself
  // bad.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(traits_type::to_char_type(c), stderr) == EOF ? traits_type::eof() : c;
  }
  // Returns the number of bytes fwrite took, so a short write shows up as a failure in the stream.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<size_t>(n), stderr));
  }
};

// The function-local statics are built on the first note only.
std::ostream& StandardError() {
  static StandardErrorBuffer buffer;
  static std::ostream stream(&buffer);
  return stream;
}

}  // namespace

FileRegBackend::FileRegBackend(std::string storePath) : path_(std::move(storePath)), warnings_(nullptr) {}

std::ostream& FileRegBackend::Warnings() { return warnings_ != nullptr ? *warnings_ : StandardError(); }

// The lock is held for the whole batch, and newFile is decided against the file as it was loaded.
struct FileRegBackend::Batch {
  platform::FileLock lock;
  StoreDocument doc;
  bool newFile = false;
  bool changed = false;
};

FileRegBackend::FileRegBackend(std::string storePath, std::ostream& warnings)
    : path_(std::move(storePath)), warnings_(&warnings) {}

// An open batch is ended here so its gathered changes still reach the file; the result code is
// dropped.
FileRegBackend::~FileRegBackend() {
  if (batch_) EndBatch();
}

uint32_t FileRegBackend::BeginBatch() {
  // A second BeginBatch gives 6, and RegBatch then skips its EndBatch, so the outer batch stays
  // open.
  if (batch_) return kErrorInvalidHandle;  // batches do not nest
  uint32_t rc = platform::MakeDirectories(ParentOf(path_));
  if (rc != 0) return rc;
  // The batch is built locally and moved into batch_ only after the lock and the load succeed, so
  // any failure leaves no batch open.
  auto batch = std::make_unique<Batch>();
  rc = batch->lock.Acquire(path_, /*wait=*/true);
  if (rc != 0) return rc;
  rc = Load(batch->doc, /*lockHeld=*/true);
  if (rc != 0) return rc;
  batch->newFile = batch->doc.preamble.empty() && batch->doc.keys.empty();
  batch_ = std::move(batch);
  return 0;
}

uint32_t FileRegBackend::EndBatch() {
  if (!batch_) return kErrorInvalidHandle;
  // batch_ is emptied before anything can fail, so a failed write still ends the batch.
  const std::unique_ptr<Batch> batch = std::move(batch_);
  // A batch that only read, or only reopened existing keys, leaves the file untouched.
  if (!batch->changed) return 0;
  if (batch->newFile) batch->doc.preamble = kNewFileHeader;
  const std::string text = FormatStore(batch->doc);
  return platform::ReplaceFileAtomically(
      path_, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

uint32_t FileRegBackend::Load(StoreDocument& doc, bool lockHeld) {
  // Cleared first, so a missing file yields an empty document rather than the caller's old
  // contents.
  doc = StoreDocument{};
  std::vector<uint8_t> bytes;
  const uint32_t rc = platform::ReadWholeFile(path_, bytes);
  // A missing file or missing folder is an empty store and no error.
  if (rc == platform::kErrorFileNotFound || rc == platform::kErrorPathNotFound) return 0;
  if (rc != 0) return rc;
  StoreParseReport report;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (ParseStore(text, doc, report)) {
    ReportIgnoredLines(report.ignored);
    return 0;
  }
  doc = StoreDocument{};
  // A failed parse without the lock is checked once more while holding the lock; a lock that
  // cannot be taken gives 13.
  if (!lockHeld) {
    // Look again under the lock: another program may be replacing the file right now.
    platform::FileLock lock;
    if (lock.Acquire(path_, /*wait=*/true) != 0) return kErrorInvalidData;
    return Load(doc, /*lockHeld=*/true);
  }
  // Under the lock, the damaged file is moved aside; on success the empty document is returned
  // with 0, so reads see defaults.
  return SetAside(report.notAStore);
}

void FileRegBackend::ReportIgnoredLines(const std::vector<StoreParseError>& ignored) {
  for (const StoreParseError& e : ignored) {
    // Keyed by line number and text: the same line is named once, but an edited line at the same
    // number is named again.
    if (!reported_.insert({e.line, e.text}).second) continue;
    Warnings() << "plimo: line " << e.line << " of the settings file " << path_ << " is not read (" << e.reason
              << "): " << Printable(e.text) << "\n";
  }
}

uint32_t FileRegBackend::SetAside(const std::string& reason) {
  const std::string aside = DamagedName(path_);
  if (MoveFile(path_, aside)) {
    Warnings() << "plimo: the settings file " << path_ << " is damaged (" << reason << "); it was kept as "
              << aside << " and the default settings are used.\n";
    return 0;
  }
  // Never write over a file that could not be kept: reads get the defaults, writes are refused.
  Warnings() << "plimo: the settings file " << path_ << " is damaged (" << reason
            << ") and could not be moved aside; it is left as it is and settings are not saved.\n";
  // Load passes this 13 back, so Update stops before its change and nothing is written over the
  // damaged file.
  return kErrorInvalidData;
}

bool FileRegBackend::MoveFile(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

uint32_t FileRegBackend::Update(const std::function<bool(StoreDocument&)>& change) {
  // In a batch the change only edits the batch's document; changed, once set, stays set until
  // EndBatch.
  if (batch_) {
    if (change(batch_->doc)) batch_->changed = true;
    return 0;
  }
  uint32_t rc = platform::MakeDirectories(ParentOf(path_));
  if (rc != 0) return rc;
  platform::FileLock lock;
  rc = lock.Acquire(path_, /*wait=*/true);
  if (rc != 0) return rc;
  StoreDocument doc;
  rc = Load(doc, /*lockHeld=*/true);
  if (rc != 0) return rc;
  // Taken before the change runs, because a change that adds a key would make the document
  // non-empty.
  const bool newFile = doc.preamble.empty() && doc.keys.empty();
  // A change that returns false skips the write, so an unchanged file keeps its timestamp and
  // contents.
  if (!change(doc)) return 0;
  if (newFile) doc.preamble = kNewFileHeader;
  const std::string text = FormatStore(doc);
  return platform::ReplaceFileAtomically(
      path_, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

const std::string* FileRegBackend::KeyPathOf(RegHandle key) const {
  const auto it = openKeys_.find(key);
  return it == openKeys_.end() ? nullptr : &it->second;
}

// options is ignored; an existing key makes the change return false, so creating a key twice never
// rewrites the file.
uint32_t FileRegBackend::CreateKey(RegRoot root, std::string_view path, uint32_t /*options*/, RegHandle& key) {
  if (root != RegRoot::CurrentUser) return kErrorInvalidHandle;
  const uint32_t rc = Update([path](StoreDocument& doc) {
    if (doc.FindKey(path) != nullptr) return false;
    doc.AddKey(path);
    return true;
  });
  if (rc != 0) return rc;
  // Handles count up from 1 and are not reused, so a closed handle cannot name a key opened later.
  key = nextHandle_++;
  openKeys_[key] = std::string(path);
  return 0;
}

uint32_t FileRegBackend::OpenKey(RegRoot root, std::string_view path, RegHandle& key) {
  if (root != RegRoot::CurrentUser) return kErrorInvalidHandle;
  StoreDocument loaded;
  // Outside a batch the file is read on every call, so another program's writes are seen; inside
  // one, the batch's unsaved changes are.
  const uint32_t rc = batch_ ? 0 : Load(loaded, /*lockHeld=*/false);
  if (rc != 0) return rc;
  const StoreDocument& doc = batch_ ? batch_->doc : loaded;
  // A missing key gives 2, the same code as a missing value.
  if (doc.FindKey(path) == nullptr) return platform::kErrorFileNotFound;
  key = nextHandle_++;
  openKeys_[key] = std::string(path);
  return 0;
}

uint32_t FileRegBackend::CloseKey(RegHandle key) {
  return openKeys_.erase(key) == 1 ? 0 : kErrorInvalidHandle;
}

uint32_t FileRegBackend::SetValue(RegHandle key, std::string_view name, uint32_t type,
                                  std::span<const uint8_t> data) {
  const std::string* keyPath = KeyPathOf(key);
  if (keyPath == nullptr) return kErrorInvalidHandle;
  // A key removed by hand while open comes back rather than losing the write.
  return Update([&](StoreDocument& doc) {
    settings::SetValue(doc.AddKey(*keyPath), StoreValue{std::string(name), type, {data.begin(), data.end()}});
    return true;
  });
}

uint32_t FileRegBackend::QueryValue(RegHandle key, std::string_view name, uint32_t& type, uint8_t* data,
                                    uint32_t& size) {
  const std::string* keyPath = KeyPathOf(key);
  if (keyPath == nullptr) return kErrorInvalidHandle;
  StoreDocument loaded;
  const uint32_t rc = batch_ ? 0 : Load(loaded, /*lockHeld=*/false);
  if (rc != 0) return rc;
  const StoreDocument& doc = batch_ ? batch_->doc : loaded;
  const StoreKey* storeKey = doc.FindKey(*keyPath);
  // The key was open but is gone from the file, which gives 1018 rather than 2.
  if (storeKey == nullptr) return kErrorKeyDeleted;
  const StoreValue* value = FindValue(*storeKey, name);
  if (value == nullptr) return platform::kErrorFileNotFound;
  type = value->type;
  const auto needed = static_cast<uint32_t>(value->data.size());
  // Example: a 5-byte value asked for with size 3 sets size to 5 and returns 234, and nothing is
  // copied.
  if (data == nullptr) {
    size = needed;
    return 0;
  }
  if (size < needed) {
    size = needed;
    return kErrorMoreData;
  }
  std::copy(value->data.begin(), value->data.end(), data);
  size = needed;
  return 0;
}

}  // namespace plimo::settings
