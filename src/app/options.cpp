#include "app/options.h"

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace QV::App {

const char* UsageText() {
  return "usage: pizzasling [options]\n"
         "  --headless             no window; fixed 1/60 s frames as fast as possible\n"
         "  --frames N             stop after N frames (headless default 600)\n"
         "  --autoplay             a bot plays like a good player\n"
         "  --bot-miss-rate R      share of the bot's throws fired at a wrong moment (0..1)\n"
         "  --seed S               seed of the bot's choices\n"
         "  --data-dir DIR         persistent data directory (default: per user)\n"
         "  --resources DIR        designer data folder (default: the installed resources)\n"
         "  --log FILE             log file (default: pizzasling.log in the data directory)\n"
         "  --screenshot FILE@N    write a PNG of frame N (repeatable)\n"
         "  --input-script FILE    replay timed pointer presses and releases\n"
         "  --dev-build            the debug-build flag: development values and debug buttons\n"
         "  --summary              print one JSON object on the last line at exit\n"
         "  --help                 this text\n";
}

static bool ParseLong(std::string_view s, long& out) {
  std::string t(s);
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(t.c_str(), &end, 10);
  if (errno || end == t.c_str() || *end) return false;
  out = v;
  return true;
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](std::string_view name) -> std::optional<std::string> {
      if (i + 1 >= argc) {
        error = std::string(name) + " needs a value";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--dev-build") o.devBuild = true;
    else if (a == "--summary") o.summary = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--frames") {
      auto v = value(a);
      if (!v) return std::nullopt;
      if (!ParseLong(*v, o.frames) || o.frames < 0) { error = "--frames needs a whole number >= 0"; return std::nullopt; }
    } else if (a == "--bot-miss-rate") {
      auto v = value(a);
      if (!v) return std::nullopt;
      char* end = nullptr;
      o.botMissRate = std::strtod(v->c_str(), &end);
      if (*end || o.botMissRate < 0 || o.botMissRate > 1) { error = "--bot-miss-rate needs a number in 0..1"; return std::nullopt; }
    } else if (a == "--seed") {
      auto v = value(a);
      long s = 0;
      if (!v) return std::nullopt;
      if (!ParseLong(*v, s)) { error = "--seed needs a whole number"; return std::nullopt; }
      o.seed = unsigned(s);
    } else if (a == "--data-dir") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.dataDir = *v;
    } else if (a == "--resources") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.resources = *v;
    } else if (a == "--log") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.logFile = *v;
    } else if (a == "--input-script") {
      auto v = value(a);
      if (!v) return std::nullopt;
      o.inputScript = *v;
    } else if (a == "--screenshot") {
      auto v = value(a);
      if (!v) return std::nullopt;
      size_t at = v->rfind('@');
      Screenshot s;
      if (at == std::string::npos || at == 0 || !ParseLong(std::string_view(*v).substr(at + 1), s.frame) || s.frame < 0) {
        error = "--screenshot needs FILE@FRAME";
        return std::nullopt;
      }
      s.file = v->substr(0, at);
      o.screenshots.push_back(s);
    } else {
      error = "unknown option " + std::string(a);
      return std::nullopt;
    }
  }
  if (o.headless && o.frames < 0) o.frames = 600;
  return o;
}

}  // namespace QV::App
