#pragma once
// Bool and integer parameters driving states defined in data: each state has conditions
// on parameters and changes what the object shows (a tint, a scale, a clip to play).
//
// The first state whose conditions all hold is the current one; it is chosen again at
// every parameter change. Its effects apply at once (before Start: at Start):
// - tint multiplies the colour of the object's SpriteRenderer and TextMesh. The animator
//   remembers the colour it found as the base; a colour channel that someone else sets
//   later (the game, a clip's alpha) becomes that channel's new base, and the tint is put
//   back on top at the end of the frame (late update).
// - scale multiplies the local x and y scale, based the same way per axis.
// - clip plays through the object's Animation component when the state is entered, and
//   is stopped when the state is left while it still plays.
// No matching state means no tint, scale 1 and no clip.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/engine/component.h"

namespace QV {

struct AnimatorController;  // loaded from a data asset

class Animator : public Component {
 public:
  // Parameter id of a name (stable for the run). Parameters the controller does not
  // declare are kept too and read 0 (false) until set.
  static int StringToHash(std::string_view name);

  void SetBool(int id, bool v);
  void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
  bool GetBool(int id) const;
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  void SetInteger(int id, int v);
  void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v); }
  int GetInteger(int id) const;
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }

  // Loads the controller asset ("Animators/HotSpot"); false when missing or malformed.
  bool SetController(std::string_view path);
  // The state chosen for the current parameters; empty without a controller or when no
  // state matches.
  const std::string& currentState() const { return state_; }

  void Start() override;
  void LateUpdate() override;

 private:
  // Chooses the state; applies its effects when it changed (or always with force).
  void Evaluate(bool force = false);
  void ApplyLook();
  std::shared_ptr<const AnimatorController> controller_;
  std::map<int, int> values_;
  std::string state_;
  int stateIndex_ = -1;  // into the controller's states; -1 for none
  bool started_ = false;
  std::string startedClip_;  // name of the clip the current state started; may be empty

  // What the animator last wrote, to tell its own writes from the game's.
  struct Tracked { bool known = false; Color base, written; };
  Tracked sprite_, text_;
  bool scaleKnown_ = false;
  Vector3 baseScale_, writtenScale_;
};

}  // namespace QV
