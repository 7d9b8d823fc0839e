/*
 * Turns script text into a list of timed actions. Load checks and reads the file, then hands the
 * text to Parse, which splits each line into words, checks frame, action and place in that order,
 * and appends a step only when the whole line is good. A rejected line leaves the running frame
 * base untouched, so a later "+N" counts from the last accepted line. The steps are sorted at the
 * end, since absolute frames may go backwards in the text.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>
#include <sys/stat.h>

#include "platform/core/log.h"

namespace QV {

namespace {

// The whole word must be one finite number: "3x" is refused because only one of its two characters
// is used, and so are "inf" and "nan". May write out even when it returns false.
bool ParseFloat(const std::string& s, float& out) {
  try {
    size_t used = 0;
    out = std::stof(s, &used);
    return used == s.size() && std::isfinite(out);
  } catch (...) {  // out of float's range
    return false;
  }
}

// "N" or "+N" (after previous); false on anything else, and on a frame past int64's range.
bool ParseFrame(const std::string& s, int64_t previous, int64_t& out) {
  // Only one leading plus is stripped, and the digit test refuses other signs, so "-5" and "++5"
  // both fail.
  bool relative = !s.empty() && s[0] == '+';
  std::string_view digits = std::string_view(s).substr(relative ? 1 : 0);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  // Tested before the addition, because signed overflow is undefined.
  if (relative && n > std::numeric_limits<int64_t>::max() - previous) return false;
  out = relative ? previous + n : n;
  // Frame 0 is refused, but "+0" passes and means the same frame as the last accepted line.
  return out >= 1;
}

}  // namespace

InputScript InputScript::Parse(std::string_view text, std::vector<std::string>* errors) {
  InputScript script;
  std::istringstream in{std::string(text)};
  std::string raw;
  int lineNo = 0;
  // With this start, "+5" on the first accepted line gives frame 6.
  int64_t previous = 1;
  auto fail = [&](const std::string& why) {
    if (errors) errors->push_back(Format("line {0}: {1} :: {2}", lineNo, why, raw));
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // A '#' cuts the line anywhere, so an object name cannot contain one.
    std::string line = raw.substr(0, raw.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    if (w.size() < 3 || w[0] != "frame") {
      fail("expected: frame N action");
      continue;
    }
    Step step;
    step.line = lineNo;
    if (!ParseFrame(w[1], previous, step.frame)) {
      fail("bad frame");
      continue;
    }
    static const std::pair<const char*, InputAction::Kind> kKinds[] = {
        {"press", InputAction::Kind::Press}, {"release", InputAction::Kind::Release}, {"move", InputAction::Kind::Move},
        {"tap", InputAction::Kind::Tap},     {"pause", InputAction::Kind::Pause},     {"resume", InputAction::Kind::Resume},
        {"quit", InputAction::Kind::Quit}};
    auto kind = std::find_if(std::begin(kKinds), std::end(kKinds), [&](auto& k) { return w[2] == k.first; });
    if (kind == std::end(kKinds)) {
      fail("unknown action");
      continue;
    }
    step.action.kind = kind->second;
    bool pointerAction = step.action.kind == InputAction::Kind::Press || step.action.kind == InputAction::Kind::Release ||
                         step.action.kind == InputAction::Kind::Move || step.action.kind == InputAction::Kind::Tap;
    // Without a place, a release keeps the default target, the pointer's own position.
    if (w.size() == 3) {
      if (step.action.kind != InputAction::Kind::Release && pointerAction) {
        fail("needs a place: world X Y, screen X Y or object NAME");
        continue;
      }
    } else {
      if (!pointerAction) {
        fail("takes no place");
        continue;
      }
      const std::string& where = w[3];
      if (where == "world" || where == "screen") {
        if (w.size() != 6 || !ParseFloat(w[4], step.action.point.x) || !ParseFloat(w[5], step.action.point.y)) {
          fail("expected two numbers");
          continue;
        }
        step.action.target = where == "world" ? InputAction::Target::World : InputAction::Target::Screen;
      } else if (where == "object" && w.size() >= 5) {
        // The rest of the line, so names may hold spaces.
        size_t at = line.find("object") + 6;
        // Cut from the line, not joined from the words, so inner spacing survives: "tap object Big
        // Rock  " gives "Big Rock". The fifth word guarantees that the name is not empty.
        std::string name = line.substr(at);
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t\r") + 1);
        step.action.target = InputAction::Target::Object;
        step.action.object = name;
      } else {
        fail("unknown place");
        continue;
      }
    }
    previous = step.frame;
    script.steps.push_back(std::move(step));
  }
  // InputSystem::Step walks the steps with one index and stops at the first future frame, so an
  // unsorted list would hold back due actions.
  std::stable_sort(script.steps.begin(), script.steps.end(), [](const Step& a, const Step& b) { return a.frame < b.frame; });
  return script;
}

std::optional<InputScript> InputScript::Load(const std::string& file) {
  // A folder opens as a stream on Linux and reads as nothing: refuse it by its kind.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    Debug::LogError(Format("Input :: cannot read input script {0} :: not a file", file));
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Debug::LogError(Format("Input :: cannot read input script {0}", file));
    return std::nullopt;
  }
  std::string text(std::istreambuf_iterator<char>(in), {});
  std::vector<std::string> errors;
  InputScript script = Parse(text, &errors);
  // Bad lines do not fail the load; a file with nothing but bad lines gives an empty script.
  for (auto& e : errors) Debug::LogError(Format("Input :: {0} :: {1}", file, e));
  Debug::Log(Format("Input :: script {0} :: {1} actions", file, script.steps.size()));
  return script;
}

}  // namespace QV
