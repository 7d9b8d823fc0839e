/*
 * Checks which font file is picked for a family and style, and that text keeps its width when the
 * system offers no font. The first test asks fontconfig directly and needs the DejaVu Sans faces
 * installed; the second measures with the system's font, then again in a child process whose
 * fontconfig is empty.
 */
#include "platform/render/font_files.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/engine/resources.h"
#include "platform/render/text_rasterizer.h"
#include "support/fixture.h"

namespace QV::Testing {
namespace {

TEST(FontFiles, FontconfigGivesTheFaceAskedForAndNoOtherFamily) {
  struct Case {
    bool bold, oblique;
    const char* file;
  };
  // Each style has a face file of its own, so none needs slanting in code.
  for (const Case& c : {Case{false, false, "DejaVuSans.ttf"}, Case{true, false, "DejaVuSans-Bold.ttf"},
                        Case{false, true, "DejaVuSans-Oblique.ttf"}, Case{true, true, "DejaVuSans-BoldOblique.ttf"}}) {
    FontFile f = FindSystemFont("DejaVu Sans", c.bold, c.oblique);
    EXPECT_EQ(std::filesystem::path(f.file).filename(), c.file) << f.file;
    EXPECT_FALSE(f.slant || f.shipped) << f.file;
  }
  EXPECT_TRUE(FindSystemFont("No Such Family Of Fonts", false, false).file.empty()) << "a stand-in family would lay text out otherwise";
}

// A machine whose fontconfig knows no font: the game's own copy lays text out as the system's
// DejaVu Sans does, oblique text slanted.
TEST(FontFiles, WithoutTheSystemsFontTheShippedOneLaysTextOutAlike) {
  Resources::SetRoot(ResourcesDir());
  // Digits, Latin and Cyrillic letters together, so a difference in either script shows in the
  // width.
  const std::vector<TextRun> runs{TextRun{"Level 12: СЛИШКОМ РАНО!", false, {}, 0, false, false}};
  TextStyle style;
  style.bold = true;
  const float systemWidth = TextRasterizer().Measure(runs, style, 40).x;
  // Without this, two failed measurements of 0 would count as equal.
  ASSERT_GT(systemWidth, 0);
  TempDir dir;
  const std::string config = dir.File("fonts.conf");
  std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  // Runs in a child process, so the changed environment and the emptied fontconfig end with it.
  // The exit code adds up the faults: 3 means both.
  EXPECT_EXIT(
      {
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        FcInitReinitialize();  // fontconfig's configuration read again: now it has no font
        FontFile f = FindTextFont(true, true, (std::filesystem::path(ResourcesDir()) / "fonts").string());
        int fault = f.shipped && f.slant && std::filesystem::exists(f.file) ? 0 : 1;
        if (TextRasterizer().Measure(runs, style, 40).x != systemWidth) fault |= 2;
        std::exit(fault);
      },
      ::testing::ExitedWithCode(0), "")
      << "1: not the shipped bold face to slant; 2: laid out otherwise than the system's font";
}

}  // namespace
}  // namespace QV::Testing
