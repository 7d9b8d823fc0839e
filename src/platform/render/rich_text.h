#pragma once
// Rich-text markup of labels and text meshes, parsed into runs of one style.
//
// Tags: <color=#RRGGBB>, <color=#RRGGBBAA> or a colour name (red, white, ...), <size=N>
// (N in the label's own size units), <b>, <i>, each closed by </color>, </size>, </b>,
// </i>; they nest. A tag that does not parse, and a closer without an open tag of its
// kind, stay in the text as written. Line feeds are kept inside the runs.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace QV {

struct TextRun {
  std::string text;
  bool hasColor = false;  // false: the label's own colour
  Color color;
  float size = 0;         // 0: the label's own size
  bool bold = false;
  bool italic = false;
  bool operator==(const TextRun&) const = default;
};

// Runs of `text`, starting from the given style; empty runs are dropped.
std::vector<TextRun> ParseRichText(std::string_view text, bool bold = false, bool italic = false);
// One run holding the text as written (rich text off).
std::vector<TextRun> PlainText(std::string_view text, bool bold = false, bool italic = false);
// The characters a reader sees, tags removed.
std::string VisibleText(std::string_view text);

}  // namespace QV
