#pragma once
// Timed pointer actions for tests and demos, read from a text file (format in
// resources/README.md, "Input scripts"). One action a line:
//   frame 120 press world 0.8 -3.2
//   frame +5 release
//   frame 200 tap object Slingshot
//   frame 300 press screen 540 1700
// Frames count from 1, the first frame of the run; "+N" is N frames after the line above.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace QV {

struct InputAction {
  enum class Kind { Press, Release, Move, Tap, Pause, Resume, Quit };
  enum class Target { Pointer, World, Screen, Object };  // Pointer: where the pointer is
  Kind kind = Kind::Press;
  Target target = Target::Pointer;
  Vector2 point;       // world units or screen points
  std::string object;  // Target::Object: the object's name
  bool operator==(const InputAction&) const = default;
};

struct InputScript {
  struct Step {
    int64_t frame = 1;
    InputAction action;
    int line = 0;  // in the source text
  };
  std::vector<Step> steps;  // in frame order, file order within a frame

  // Bad lines are skipped and described in errors ("line 3: ...").
  static InputScript Parse(std::string_view text, std::vector<std::string>* errors = nullptr);
  // Reads a file; absent when it cannot be read. Bad lines are logged and skipped.
  static std::optional<InputScript> Load(const std::string& file);
};

}  // namespace QV
