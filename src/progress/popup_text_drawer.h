#pragma once
// Score pop-ups: a world-space text made from a template at the spot, growing from nothing
// to full size in a quarter of a second, then gone.
#include "platform/engine/component.h"
#include "platform/engine/scene.h"
#include "progress/i_popup_text_drawer.h"

namespace QV::LevelDesign {

class PopupTextDrawer : public Component, public IPopupTextDrawer {
 public:
  static constexpr float kGrowSeconds = 0.25f;
  // A root object with a TextMesh somewhere in it; its look is the template's.
  Template popupTemplate;

  void Draw(Vector3 _position, const std::string& _message) override;
};

}  // namespace QV::LevelDesign
