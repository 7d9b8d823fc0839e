/*
 * Checks how marked-up text is split into runs and what happens to markup that isn't valid.
 * ParseRichText is compared run by run with hand-built lists, and VisibleText has to return the
 * characters that stay once real tags are gone.
 */
#include <gtest/gtest.h>

#include "platform/render/rich_text.h"

namespace QV {

namespace {
// A size of 0 is what a run carries when no size tag covers it.
TextRun Plain(std::string text, bool bold = false, float size = 0) {
  TextRun r;
  r.text = std::move(text);
  r.bold = bold;
  r.size = size;
  return r;
}
TextRun Colored(std::string text, Color c) {
  TextRun r = Plain(std::move(text));
  r.hasColor = true;
  r.color = c;
  return r;
}
const Color kBoss{0xDD / 255.f, 0x1E / 255.f, 0x16 / 255.f};
}  // namespace

TEST(RichText, TagsBecomeRuns) {
  struct Case { const char* in; std::vector<TextRun> out; };
  const Case cases[] = {
      {"LEVEL 7", {Plain("LEVEL 7")}},
      {"<color=#DD1E16>BOSS LEVEL</color>", {Colored("BOSS LEVEL", kBoss)}},
      {"a<b>b</b>c", {Plain("a"), Plain("b", true), Plain("c")}},
      {"<size=32>x</size>\ny", {Plain("x", false, 32), Plain("\ny")}},
      {"<b><color=red>x</color>y</b>", {[] { TextRun r = Colored("x", {1, 0, 0}); r.bold = true; return r; }(), Plain("y", true)}},
      // Overlapping tags: each closer undoes only its own attribute.
      {"<b>a<size=20>b</b>c</size>", {Plain("a", true), Plain("b", true, 20), Plain("c", false, 20)}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRichText(c.in), c.out) << c.in;
}

TEST(RichText, WhatIsNoTagStaysText) {
  const char* cases[] = {"2 < 3 > 1", "<color=#XYZ>x", "</b>x", "<size=-4>x", "<blink>x</blink>", "<b"};
  for (const char* in : cases) {
    // Bad colours, negative sizes, unknown tags, unclosed brackets and closers without an opener
    // must come back character for character.
    std::string visible = VisibleText(in);
    EXPECT_EQ(visible, in) << in;
  }
  EXPECT_EQ(VisibleText("<b>a</b> <i>b</i>"), "a b");
}

}  // namespace QV
