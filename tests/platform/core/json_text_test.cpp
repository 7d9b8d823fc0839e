/*
 * Pins the limits put on JSON text before it is parsed, 64 levels and 1048576 bytes, and the
 * reading of files under those limits. The first test feeds text straight to the check, the second
 * goes through the file system, where the kind of file matters as well.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/core/json_text.h"
#include "support/fixture.h"

namespace QV::JsonText {
namespace {

// Nested(2, "x") gives [[x]].
std::string Nested(int depth, const std::string& inner = "") {
  return std::string(size_t(depth), '[') + inner + std::string(size_t(depth), ']');
}

TEST(JsonTextTest, RefusesOnlyTextNestedTooDeepOrTooLarge) {
  struct Case {
    std::string text;
    bool refused;
  } cases[] = {
      {Nested(kMaxDepth), false},
      {Nested(kMaxDepth + 1), true},
      {Nested(100000), true},
      {"{\"a\":" + Nested(kMaxDepth - 1) + "}", false},
      {"{\"a\":" + Nested(kMaxDepth) + "}", true},
      // Brackets inside strings are text, an escaped quote does not end the string.
      {"[\"" + std::string(500, '[') + "\"]", false},
      {"[\"\\\"" + std::string(500, '{') + "\"]", false},
      {"[\"\\\\\"" + Nested(kMaxDepth) + "]", true},
      // Malformed but shallow: left for the parser.
      {"]]]]{", false},
      {"", false},
      {std::string(kMaxBytes, ' '), false},
      {std::string(kMaxBytes + 1, ' '), true},
  };
  // An object counts as a level like an array, so 63 brackets inside one just fit and 64 do not.
  // In the case with two backslashes, the first escapes the second, the quote then closes the
  // string, and the 64 brackets after it count on top of the outer one: 65.
  for (const auto& c : cases) {
    EXPECT_EQ(!Refusal(c.text).empty(), c.refused) << c.text.substr(0, 80);
  }
  EXPECT_EQ(Refusal(Nested(kMaxDepth + 1)), "nested deeper than 64 levels");
  EXPECT_EQ(Refusal(std::string(kMaxBytes + 1, ' ')), "larger than 1048576 bytes");
}

TEST(JsonTextTest, ReadsOnlyRegularFilesWithinTheLimits) {
  Testing::TempDir dir;
  auto write = [&](const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(dir.File(name), std::ios::binary) << text;
    return dir.File(name);
  };
  using S = FileRead::Status;
  FileRead ok = ReadFile(write("ok.json", "{\"k\": [1, 2]}"));
  EXPECT_EQ(ok.status, S::Ok);
  EXPECT_EQ(ok.text, "{\"k\": [1, 2]}");
  EXPECT_EQ(ReadFile(dir.File("none.json")).status, S::Missing);

  const std::string fifo = dir.File("pipe.json");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string why;
  } refused[] = {
      {"/dev/zero", "not a regular file"},  // endless: must not be read at all
      {fifo, "not a regular file"},         // no writer: must not block
      {dir.path(), "a folder, not a file"},
      {write("big.json", std::string(kMaxBytes + 1, ' ')), "larger than 1048576 bytes"},
      {write("deep.json", Nested(100000)), "nested deeper than 64 levels"},
  };
  for (const auto& c : refused) {
    FileRead r = ReadFile(c.path);
    EXPECT_EQ(r.status, S::Refused) << c.path;
    EXPECT_EQ(r.why, c.why) << c.path;
    // A refusal hands over no partial text, even where the file could be read.
    EXPECT_TRUE(r.text.empty()) << c.path;
  }
}

}  // namespace
}  // namespace QV::JsonText
