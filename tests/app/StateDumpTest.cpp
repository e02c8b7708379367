// The state dump's JSON: sections in order, replaced in place, values written so that
// any JSON reader takes them back.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/StateDump.h"

// The whole text is compared, so the two-space indent and closing newline count too. A float has
// to print as 0.05, not with the extra digits it shows once widened to double; JSON has no NaN or
// infinity, so both become null.
TEST(StateDump, ValuesWriteAsJson) {
  struct Case {
    DumpValue value;
    const char* json;
  } cases[] = {
      {DumpValue(), "null\n"},
      {DumpValue(true), "true\n"},
      {DumpValue(int64_t(-9000000000)), "-9000000000\n"},
      {DumpValue(0.05f), "0.05\n"},
      {DumpValue(0.1), "0.1\n"},
      {DumpValue(float(NAN)), "null\n"},
      {DumpValue(INFINITY), "null\n"},
      {DumpValue("quote \" slash \\ line\n tab\t bell\x07"), "\"quote \\\" slash \\\\ line\\n tab\\t bell\\u0007\"\n"},
      {DumpValue::MakeArray(), "[]\n"},
      {DumpValue::MakeObject(), "{}\n"},
      {DumpValue::MakeArray().Push(1).Push("a"), "[\n  1,\n  \"a\"\n]\n"},
      {DumpValue::MakeObject().Set("b", 1).Set("a", DumpValue::MakeObject().Set("x", false)).Set("b", 2),
       "{\n  \"b\": 2,\n  \"a\": {\n    \"x\": false\n  }\n}\n"},
      {DumpValue::Raw("{\"from\":\"data\"}"), "{\"from\":\"data\"}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.ToJson(), c.json);
}

TEST(StateDump, SectionsKeepRegistrationOrderAndAreReplacedInPlace) {
  // Sections are static state shared by the whole process, so the exact text expected below needs
  // an empty start.
  StateDump::Clear();
  int coins = 5;
  StateDump::AddSection("levelIndex", [] { return DumpValue(2); });
  // Captured by reference, so the section must be gone before this local is.
  StateDump::AddSection("coins", [&] { return DumpValue(coins); });
  // The second registration swaps the callback but keeps the first slot: 3 is written, still ahead
  // of coins.
  StateDump::AddSection("levelIndex", [] { return DumpValue(3); });
  coins = 7;  // sections are read when the dump is built, not when registered
  EXPECT_EQ(StateDump::Build().ToJson(), "{\n  \"levelIndex\": 3,\n  \"coins\": 7\n}\n");
  EXPECT_TRUE(StateDump::HasSection("coins"));
  StateDump::RemoveSection("coins");
  EXPECT_FALSE(StateDump::HasSection("coins"));

  std::string error;
  // The missing parent folder makes the write fail.
  EXPECT_FALSE(StateDump::WriteFile("/nonexistent-dir/dump.json", &error));
  EXPECT_EQ(error, "cannot write '/nonexistent-dir/dump.json': No such file or directory");
  StateDump::Clear();
}
