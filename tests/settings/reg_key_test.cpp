/*
 * These tests check RegKey against ScriptedBackend, which records calls and pauses and fails
 * chosen operations with given codes. They cover the retry rule that wraps every store call and
 * RegKey's own codes for calls made in the wrong state. They also check that reads of the wrong
 * type leave the caller's variable untouched, how the string terminator is handled, and that
 * destruction closes the key. Each case uses a fresh backend, and calls is cleared before the step
 * under test so that only that step is counted.
 */
#include "plimo/settings/reg_key.h"

#include <gtest/gtest.h>

#include "scripted_backend.h"

namespace plimo::settings {
namespace {

using testing::Op;
using testing::ScriptedBackend;

constexpr RegRoot kRoot = RegRoot::CurrentUser;
constexpr const char* kPath = "Software\\KTW\\Plimo";

// Each failure causes one pause of kWaitMs, up to three attempts, and the last attempt's code is
// returned. For example, {5, 32, 6} makes three calls with three pauses and returns 6.
TEST(RegKeyRetryTest, EveryCallIsTriedThreeTimesWithPausesAfterEachFailure) {
  struct Case {
    Op op;
    std::vector<uint32_t> failures;
    uint32_t result;
    int calls;
  };
  const Case cases[] = {
      {Op::Open, {}, 0, 1},
      {Op::Open, {5}, 0, 2},
      {Op::Open, {5, 32}, 0, 3},
      {Op::Open, {5, 32, 6}, 6, 3},  // the last attempt's code
      {Op::Create, {5, 5, 5}, 5, 3},
      {Op::Set, {32}, 0, 2},
      {Op::Set, {32, 32, 112}, 112, 3},
      {Op::Query, {30, 30, 31}, 31, 3},
      {Op::Close, {6, 6, 6}, 6, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    SCOPED_TRACE(c.failures.size());
    ScriptedBackend backend;
    backend.Put(DwordValue("V", 1));
    RegKey key(backend);
    // Operations other than Open and Create need an open key, so one is opened first and its calls
    // are then cleared.
    if (c.op != Op::Open && c.op != Op::Create) {
      ASSERT_EQ(key.Open(kRoot, kPath), 0u);
    }
    backend.calls.clear();
    backend.FailNext(c.op, c.failures);
    uint32_t rc = 0;
    uint32_t v = 0;
    switch (c.op) {
      case Op::Open: rc = key.Open(kRoot, kPath); break;
      case Op::Create: rc = key.Create(kRoot, kPath); break;
      case Op::Close: rc = key.Close(); break;
      case Op::Set: rc = key.WriteDword("V", 2); break;
      case Op::Query: rc = key.ReadDword("V", v); break;
    }
    EXPECT_EQ(rc, c.result);
    EXPECT_EQ(backend.calls[c.op], c.calls);
    EXPECT_EQ(backend.pauses, std::vector<uint32_t>(c.failures.size(), RegKey::kWaitMs));
    const bool opening = c.op == Op::Open || c.op == Op::Create;
    // Open and Create leave the key open only on success. Set and Query keep it open, and Close
    // releases it only when it returns 0.
    const bool expectOpen = opening ? rc == 0 : (c.op != Op::Close || rc != 0);
    EXPECT_EQ(key.IsOpen(), expectOpen) << "a failed Close keeps the key";
  }
}

// A not-found answer, code 2, is returned on the first call with no pause and no retry, and the
// output variable keeps its value.
TEST(RegKeyRetryTest, MissingKeyOrValueIsAnsweredAtOnce) {
  ScriptedBackend backend;
  backend.keyExists = false;
  RegKey key(backend);
  EXPECT_EQ(key.Open(kRoot, kPath), 2u);
  EXPECT_EQ(backend.calls[Op::Open], 1);
  EXPECT_TRUE(backend.pauses.empty());
  EXPECT_FALSE(key.IsOpen());

  backend.keyExists = true;
  ASSERT_EQ(key.Open(kRoot, kPath), 0u);
  backend.calls.clear();
  uint32_t v = 7;
  EXPECT_EQ(key.ReadDword("Missing", v), 2u);
  EXPECT_EQ(backend.calls[Op::Query], 1);
  EXPECT_TRUE(backend.pauses.empty());
  EXPECT_EQ(v, 7u);

  // A busy store is still retried, and a "not found" after that ends the attempts.
  backend.calls.clear();
  // The busy code 32 is retried once with one pause of 25, and the 2 that follows ends the
  // attempts after two calls.
  backend.FailNext(Op::Open, {32, 2});
  key.Close();
  EXPECT_EQ(key.Open(kRoot, kPath), 2u);
  EXPECT_EQ(backend.calls[Op::Open], 2);
  EXPECT_EQ(backend.pauses, (std::vector<uint32_t>{25}));
}

TEST(RegKeyCodesTest, OwnCodes) {
  ScriptedBackend backend;
  RegKey key(backend);
  uint32_t v = 0;
  std::string s;
  // Without an open key, every call returns kRegKeyNotOpen and nothing reaches the backend.
  EXPECT_EQ(key.Close(), kRegKeyNotOpen);
  EXPECT_EQ(key.WriteDword("V", 1), kRegKeyNotOpen);
  EXPECT_EQ(key.ReadDword("V", v), kRegKeyNotOpen);
  EXPECT_EQ(key.WriteString("V", "x"), kRegKeyNotOpen);
  EXPECT_EQ(key.ReadString("V", s), kRegKeyNotOpen);
  EXPECT_EQ(backend.calls.size(), 0u) << "nothing reaches the store without a key";

  ASSERT_EQ(key.Open(kRoot, kPath), 0u);
  EXPECT_EQ(key.Open(kRoot, kPath), kRegKeyAlreadyOpen);
  // Create on an already open key returns 0 without touching the backend, unlike a second Open.
  EXPECT_EQ(key.Create(kRoot, kPath), 0u);
  EXPECT_EQ(backend.calls[Op::Open], 1);
  EXPECT_EQ(backend.calls[Op::Create], 0) << "Create with an open key does nothing";
  EXPECT_EQ(key.Close(), 0u);
  EXPECT_FALSE(key.IsOpen());
}

TEST(RegKeyCodesTest, ValuesOfTheWrongTypeLeaveTheVariable) {
  struct Case {
    StoreValue stored;
    uint32_t dwordResult;
    uint32_t stringResult;
  };
  // A DWORD read needs the DWORD type with at least four bytes, and a string read needs kRegSz. A
  // mismatch leaves the variable as it was. "abc" is refused as a DWORD even though it is exactly
  // four bytes, while the longer text gives kErrorMoreData instead.
  const Case cases[] = {
      {DwordValue("V", 7), 0, kRegNotString},
      {StringValue("V", "abc"), kRegNotDword, 0},       // 4 bytes with the terminator
      {StringValue("V", "a longer text"), kErrorMoreData, 0},
      {{"V", kRegBinary, {1, 2, 3, 4}}, kRegNotDword, kRegNotString},
      {{"V", kRegDword, {1, 2}}, kRegNotDword, kRegNotString},  // too short for a DWORD
      {{"V", kRegExpandSz, {'a', 0}}, kRegNotDword, kRegNotString},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.type);
    ScriptedBackend backend;
    backend.Put(c.stored);
    RegKey key(backend);
    ASSERT_EQ(key.Open(kRoot, kPath), 0u);
    uint32_t v = 0xABCD;
    std::string s = "before";
    EXPECT_EQ(key.ReadDword("V", v), c.dwordResult);
    if (c.dwordResult == 0) {
      EXPECT_EQ(v, 7u);
    } else {
      EXPECT_EQ(v, 0xABCDu);
    }
    EXPECT_EQ(key.ReadString("V", s), c.stringResult);
    if (c.stringResult != 0) {
      EXPECT_EQ(s, "before");
    }
  }
}

TEST(RegKeyStringTest, WriteKeepsTheTerminatorAndReadStopsAtIt) {
  ScriptedBackend backend;
  RegKey key(backend);
  ASSERT_EQ(key.Create(kRoot, kPath), 0u);
  // The write stops at the embedded zero and stores the text plus one terminator: 'a', 'b', 0.
  EXPECT_EQ(key.WriteString("S", std::string_view("ab\0cd", 5)), 0u);
  ASSERT_NE(backend.Get("S"), nullptr);
  EXPECT_EQ(backend.Get("S")->data, (std::vector<uint8_t>{'a', 'b', 0}));
  EXPECT_EQ(backend.Get("S")->type, kRegSz);

  // A read stops at the first zero, and a value stored without any terminator is read whole.
  backend.Put({"T", kRegSz, {'x', 0, 'y', 0}});
  std::string s;
  EXPECT_EQ(key.ReadString("T", s), 0u);
  EXPECT_EQ(s, "x");
  backend.Put({"U", kRegSz, {'n', 'o', 'z'}});  // no terminator stored
  EXPECT_EQ(key.ReadString("U", s), 0u);
  EXPECT_EQ(s, "noz");
  EXPECT_EQ(key.ReadString("missing", s), 2u);
  EXPECT_EQ(s, "noz");
}

TEST(RegKeyStringTest, MoreDataOnTheSecondQueryEndsTheAttemptsAtOnce) {
  ScriptedBackend backend;
  backend.Put(StringValue("S", "text"));
  RegKey key(backend);
  ASSERT_EQ(key.Open(kRoot, kPath), 0u);
  backend.calls.clear();
  // The size query works (0 lets it through); then the value has grown before the data query.
  backend.FailNext(Op::Query, {0, kErrorMoreData, kErrorMoreData});
  std::string s = "kept";
  EXPECT_EQ(key.ReadString("S", s), kErrorMoreData);
  EXPECT_EQ(backend.calls[Op::Query], 2);
  EXPECT_TRUE(backend.pauses.empty());
  EXPECT_EQ(s, "kept");
}

TEST(RegKeyLifetimeTest, DestructionClosesAnOpenKey) {
  ScriptedBackend backend;
  {
    RegKey key(backend);
    ASSERT_EQ(key.Open(kRoot, kPath), 0u);
  }
  // Leaving the scope with the key open makes exactly one Close call on the backend.
  EXPECT_EQ(backend.calls[Op::Close], 1);
}

}  // namespace
}  // namespace plimo::settings
