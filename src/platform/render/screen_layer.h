#pragma once
// A component that draws in screen space above the world (the UI canvas derives from it).
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"

namespace QV {

class RenderSystem;

class ScreenLayer : public Component {
 public:
  // Layers draw bottom first: by sorting order, then in the order they were enabled.
  int sortingOrder = 0;

  // Called once per drawn frame while enabled and active.
  virtual void DrawScreen(RenderSystem& renderer) = 0;

  // Subclasses that override these must call them.
  void OnEnable() override;
  void OnDisable() override;

  // The enabled layers, bottom first. Valid until a layer is enabled or disabled.
  static std::vector<ScreenLayer*> Ordered();

 private:
  uint64_t enableSeq_ = 0;
};

}  // namespace QV
