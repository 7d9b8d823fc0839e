#pragma once
// The engine's events stage: window events (quit, focus as the application's pause and
// resume), the pointer from the mouse, touch, an input script and injected actions.
//
// A press goes first to the UI (the topmost raycast-target graphic under the pointer,
// see UiPointer), else to the topmost enabled Collider2D under it through the main
// camera: every component of that collider's object, enabled or not, gets OnPointerDown, and the
// release that follows gets OnPointerUp on the same object, wherever the pointer is
// then. A press on a debug button window reaches neither.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/input/input_script.h"
#include "platform/ui/ui_pointer.h"

namespace QV {

class Engine;
class GameObject;
class RenderSystem;

class InputSystem {
 public:
  // renderer maps window pixels to screen points; without one only scripted and
  // injected actions (which use screen points and world positions) move the pointer.
  explicit InputSystem(Engine& engine, RenderSystem* renderer = nullptr);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;
  static InputSystem* Current();

  // Replays the script's actions at their frames (Engine::frameCount(), first frame 1);
  // actions of frames already past run at the next step. False when unreadable.
  bool LoadScript(const std::string& file);
  void SetScript(InputScript script);

  // Injected actions, in order, at the next events step (tests and the autoplay bot).
  void Press(Vector2 world);
  void PressScreen(Vector2 screenPoint);
  // Presses the middle of a named object: a UI element's rectangle, else its
  // collider's centre, else its position. Logged and skipped when there is none.
  void PressObject(std::string name);
  void Move(Vector2 world);
  void MoveScreen(Vector2 screenPoint);
  void Release();
  // Press now, release at the step after.
  void Tap(Vector2 world);
  void Queue(InputAction action);

  // The primary pointer is down (not on a debug button).
  bool primaryHeld() const { return held_ && !heldByDebug_; }
  Vector2 pointerScreen() const { return pointer_; }
  Vector3 pointerWorld() const;
  // The world object the current press reached; null for presses on the UI or nothing.
  GameObject* pressedObject() const { return pressed_.get(); }
  const UiPointer& ui() const { return ui_; }

  // Colliders on these layers (bit per layer) are not pressable. None by default.
  void SetIgnoredLayers(uint32_t mask) { ignoredLayers_ = mask; }
  // Whether steps read SDL's event queue (on by default when a renderer is given).
  void SetPollEvents(bool on) { poll_ = on; }

  // The events stage; the engine calls it at the start of each frame.
  void Step();

 private:
  void PollEvents();
  void Apply(const InputAction& a);
  std::optional<Vector2> Resolve(const InputAction& a) const;
  void PressAt(Vector2 screen);
  void MoveTo(Vector2 screen);
  void ReleaseAt(Vector2 screen);
  void SetPaused(bool paused);

  Engine& engine_;
  RenderSystem* renderer_;
  bool poll_;
  InputScript script_;
  size_t scriptNext_ = 0;
  std::deque<InputAction> queue_;
  std::deque<InputAction> nextStep_;  // releases of taps
  UiPointer ui_;
  Handle<GameObject> pressed_;
  Vector2 pointer_{540, 960};  // the middle of the screen until the pointer moves
  bool held_ = false;
  bool heldByDebug_ = false;
  bool paused_ = false;
  int64_t finger_ = -1;  // the touch that is the primary pointer, or -1
  uint32_t ignoredLayers_ = 0;
};

}  // namespace QV
