#include "platform/render/font_files.h"

#ifndef __EMSCRIPTEN__  // the browser build has no system fonts, and no fontconfig
#include <fontconfig/fontconfig.h>
#endif
#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace QV {

#ifdef __EMSCRIPTEN__
FontFile FindSystemFont(const std::string&, bool, bool) { return {}; }
#else
FontFile FindSystemFont(const std::string& family, bool bold, bool oblique) {
  // Fontconfig's own state (its configuration, read at the first call) goes at a normal exit;
  // the game itself ends without one, and leaves it to the kernel.
  static std::once_flag atExit;
  std::call_once(atExit, [] { std::atexit([] { FcFini(); }); });
  FontFile out;
  FcPattern* want = FcPatternCreate();
  if (!want) return out;
  FcPatternAddString(want, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(want, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(want, FC_SLANT, oblique ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result = FcResultNoMatch;
  // Null config: fontconfig's own, made at the first call.
  if (FcPattern* got = FcFontMatch(nullptr, want, &result)) {
    FcChar8* name = nullptr;
    FcChar8* file = nullptr;
    bool sameFamily = false;
    for (int i = 0; !sameFamily && FcPatternGetString(got, FC_FAMILY, i, &name) == FcResultMatch; ++i)
      sameFamily = strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0;
    if (sameFamily && FcPatternGetString(got, FC_FILE, 0, &file) == FcResultMatch) {
      out.file = reinterpret_cast<const char*>(file);
      int slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(got, FC_SLANT, 0, &slant);
      out.slant = oblique && slant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(got);
  }
  FcPatternDestroy(want);
  return out;
}
#endif

FontFile FindTextFont(bool bold, bool oblique, const std::string& shippedDir) {
  FontFile f = FindSystemFont("DejaVu Sans", bold, oblique);
  if (!f.file.empty()) return f;
  f.file = (std::filesystem::path(shippedDir) / (bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf")).string();
  f.slant = oblique;
  f.shipped = true;
  return f;
}

}  // namespace QV
