// The per-user settings store text. A readable text written out again must read back as the same
// document with the same lines passed over, and writing that again must give the same text; a value
// set into it must be read back while every other value stays as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "plimo/settings/store_file.h"

using namespace plimo::settings;

namespace {

bool SameAscii(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  StoreDocument doc;
  StoreParseReport report;
  if (!ParseStore(text, doc, report)) {
    FUZZ_CHECK(!report.notAStore.empty());
    return 0;
  }
  const std::string written = FormatStore(doc);
  StoreDocument again;
  StoreParseReport againReport;
  FUZZ_CHECK(ParseStore(written, again, againReport));
  FUZZ_CHECK(again == doc);
  FUZZ_CHECK(againReport.ignored.size() == report.ignored.size());
  FUZZ_CHECK(FormatStore(again) == written);

  // A write of one value, as the program makes them, into the settings key.
  const StoreDocument before = doc;
  const StoreValue value = StringValue("UserName", text.substr(0, 40));
  SetValue(doc.AddKey("Software\\KTW\\Plimo"), value);
  StoreDocument updated;
  FUZZ_CHECK(ParseStore(FormatStore(doc), updated, againReport));
  const StoreKey* key = updated.FindKey("software\\ktw\\plimo");
  FUZZ_CHECK(key != nullptr);
  FUZZ_CHECK(FindValue(*key, "UserName") != nullptr && *FindValue(*key, "UserName") == value);
  const StoreKey* settingsKey = before.FindKey("Software\\KTW\\Plimo");
  for (const StoreKey& k : before.keys) {
    if (k.unreadable) continue;
    const StoreKey* now = updated.FindKey(k.path);
    FUZZ_CHECK(now != nullptr);
    for (const StoreLine& line : k.lines) {
      if (!line.value) continue;
      if (&k == settingsKey && SameAscii(line.value->name, "username")) continue;
      const StoreValue* found = FindValue(*now, line.value->name);
      FUZZ_CHECK(found != nullptr && *found == *FindValue(k, line.value->name));
    }
  }
  return 0;
}
