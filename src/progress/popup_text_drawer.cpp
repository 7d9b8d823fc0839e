/*
 * Makes a pop-up from the template, lets it grow and destroys it when the growth ends. The
 * interpolation carries a handle and not a pointer, because the object can be gone before a later
 * step.
 */
#include "progress/popup_text_drawer.h"

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/render/text_mesh.h"
#include "timing/common_routine_runner.h"

namespace QV::LevelDesign {

void PopupTextDrawer::Draw(Vector3 _position, const std::string& _message) {
  if (!popupTemplate) {
    Debug::LogWarning("PopupTextDrawer :: no pop-up template");
    return;
  }
  GameObject* go = Instantiate(popupTemplate, _position);
  // Zero scale is set before the object is activated, so it does not flash at full size.
  go->transform().SetLocalScale({0, 0, 0});
  if (auto* text = go->GetComponentInChildren<TextMesh>(true)) text->SetText(_message);
  go->SetActive(true);
  // Each step closes a fraction t of what is left: fast at first, easing into full size.
  CommonRoutineRunner::InterpolateValueForComponentUsingSelector<Vector3, Handle<GameObject>>(
      this, Vector3{1, 1, 1}, HandleOf(go), kGrowSeconds,
      [](float t, Vector3 to, Handle<GameObject> h) {
        // Lerp starts from the current scale, not from zero: two steps of t = 0.5 give 0.5 and
        // then 0.75.
        if (GameObject* o = h.get()) o->transform().SetLocalScale(Vector3::Lerp(o->transform().localScale(), to, t));
      },
      std::function<void(Handle<GameObject>)>([](Handle<GameObject> h) {
        if (GameObject* o = h.get()) Destroy(o);
      }));
}

}  // namespace QV::LevelDesign
