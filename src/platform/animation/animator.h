#pragma once
// Bool and integer parameters driving states defined in data: each state has conditions
// on parameters and changes what the object shows (a tint, a scale, a clip to play).
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/component.h"

namespace QV {

struct AnimatorController;  // loaded from a data asset

class Animator : public Component {
 public:
  // Parameter id of a name (stable for the run).
  static int StringToHash(std::string_view name);

  void SetBool(int id, bool v);
  void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v); }
  bool GetBool(int id) const;
  void SetInteger(int id, int v);
  void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v); }
  int GetInteger(int id) const;

  // Loads the controller asset ("Animators/HotSpot"); false when missing or malformed.
  bool SetController(std::string_view path);
  // The state chosen for the current parameters; empty without a controller.
  const std::string& currentState() const { return state_; }

  void Start() override;
  void Update() override;

 private:
  void Evaluate();
  std::shared_ptr<const AnimatorController> controller_;
  std::map<int, int> values_;
  std::string state_;
  bool dirty_ = true;
};

}  // namespace QV
