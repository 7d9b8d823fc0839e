#pragma once
// Where the text's font is on this machine: asked of fontconfig, so that it is found wherever
// the system keeps its fonts, else the game's own copy among its resources.
#include <string>

namespace QV {

struct FontFile {
  std::string file;      // empty: none found
  bool slant = false;    // an oblique face was asked for and this one is upright: slant it
  bool shipped = false;  // the game's own copy
};

// The face of `family` (bold, oblique) as fontconfig has it; empty when fontconfig has no
// face of that family: it would offer another family, whose measures would lay text out
// differently. Safe from any thread.
FontFile FindSystemFont(const std::string& family, bool bold, bool oblique);

// DejaVu Sans: from fontconfig, else the shipped faces (`shippedDir`/DejaVuSans.ttf and
// DejaVuSans-Bold.ttf, slanted for oblique text).
FontFile FindTextFont(bool bold, bool oblique, const std::string& shippedDir);

}  // namespace QV
