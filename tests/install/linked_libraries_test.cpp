// The libraries the dynamic loader maps before the programs run (their DT_NEEDED entries): the HTTP
// library and everything behind it must wait for the first exchange.
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

template <typename T>
std::optional<T> At(const std::string& bytes, uint64_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The DT_NEEDED names of a 64-bit little-endian ELF file, read through its section headers (which
// strip keeps); nullopt when the file is not such a program.
std::optional<std::vector<std::string>> NeededLibraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto header = At<Elf64_Ehdr>(bytes, 0);
  if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64 ||
      header->e_ident[EI_DATA] != ELFDATA2LSB) {
    return std::nullopt;
  }
  for (uint16_t i = 0; i < header->e_shnum; ++i) {
    const auto dynamic = At<Elf64_Shdr>(bytes, header->e_shoff + uint64_t{i} * header->e_shentsize);
    if (!dynamic) return std::nullopt;
    if (dynamic->sh_type != SHT_DYNAMIC) continue;
    const auto strings = At<Elf64_Shdr>(bytes, header->e_shoff + uint64_t{dynamic->sh_link} * header->e_shentsize);
    if (!strings) return std::nullopt;
    std::vector<std::string> needed;
    for (uint64_t at = dynamic->sh_offset; at + sizeof(Elf64_Dyn) <= dynamic->sh_offset + dynamic->sh_size;
         at += sizeof(Elf64_Dyn)) {
      const auto entry = At<Elf64_Dyn>(bytes, at);
      if (!entry || entry->d_tag == DT_NULL) break;
      if (entry->d_tag != DT_NEEDED) continue;
      const uint64_t name = strings->sh_offset + entry->d_un.d_val;
      if (name >= bytes.size()) return std::nullopt;
      needed.emplace_back(bytes.c_str() + name);
    }
    return needed;
  }
  return std::vector<std::string>{};
}

bool AnyStartsWith(const std::vector<std::string>& names, const std::string& prefix) {
  for (const auto& n : names)
    if (n.starts_with(prefix)) return true;
  return false;
}

TEST(LinkedLibraries, NoProgramOfTheGameNeedsTheHttpLibraryAtStart) {
  const struct {
    const char* path;
    const char* surelyNeeded;  // proves the reader found the dynamic section
  } programs[] = {{PLIMO_GAME_FILE, "libQt6Widgets.so"}, {PLIMO_TOOL_FILE, "libstdc++.so"}};
  for (const auto& p : programs) {
    const auto needed = NeededLibraries(p.path);
    ASSERT_TRUE(needed.has_value()) << p.path << " is not a 64-bit ELF program";
    EXPECT_TRUE(AnyStartsWith(*needed, p.surelyNeeded)) << p.path;
    EXPECT_FALSE(AnyStartsWith(*needed, "libcurl")) << p.path << " links libcurl";
  }
}

TEST(LinkedLibraries, TheReaderRefusesWhatIsNoElfProgram) {
  EXPECT_FALSE(NeededLibraries(__FILE__).has_value());
  EXPECT_FALSE(NeededLibraries("/nonexistent/plimo").has_value());
}

}  // namespace
