/*
 * Gathers input from SDL events, a timed script and a queue of injected actions, and runs it in
 * that order once per Step. Pointer changes from all three end in PressAt, MoveTo or ReleaseAt,
 * which share one position and one held flag. PressAt offers a press to the debug buttons, then
 * the UI, then the colliders, and what took it is remembered so that the release follows it there.
 * Scripted and queued actions go through Apply, which has Resolve turn their target into a screen
 * point first.
 */
#include "platform/input/input_system.h"

#include <SDL.h>

#include <cassert>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/debug_buttons.h"
#include "platform/ui/rect_transform.h"

namespace QV {

namespace {

InputSystem* g_current = nullptr;

template <class F>
// Disabled components hear the pointer too and decide themselves: a locked slingshot
// ignores presses but still reports releases.
void ForEachOnActive(GameObject* go, F f) {
  // Handles are collected before the first call, because a handler may destroy components or
  // change the list; each one is looked up again just before its turn.
  std::vector<Handle<Component>> list;
  for (auto& c : go->components()) list.push_back(HandleOf(c.get()));
  for (auto& h : list)
    if (Component* c = h.get(); c && c->gameObject()->activeInHierarchy()) f(*c);
}

// The active scene comes first; an inactive match there does not stop the search in the persistent
// scene.
GameObject* FindActive(std::string_view name) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  for (Scene* s : {&e->activeScene(), &e->persistentScene()})
    if (GameObject* go = s->Find(name); go && go->activeInHierarchy()) return go;
  return nullptr;
}

}  // namespace

InputSystem::InputSystem(Engine& engine, RenderSystem* renderer)
    : engine_(engine), renderer_(renderer), poll_(renderer != nullptr) {
  assert(!g_current && "one InputSystem at a time");
  g_current = this;
  engine_.SetService<InputSystem>(this);
  // The callback captures this, so the destructor must take it out again while the engine lives.
  engine_.SetStage(FrameStage::Events, [this](double) { Step(); });
}

InputSystem::~InputSystem() {
  // The engine may be gone already (it can be torn down first, so its scenes still find us).
  if (Engine::Current() == &engine_ && engine_.GetService<InputSystem>() == this) {
    // Reached only while this object is still the registered service, so another system's
    // registration is left alone.
    engine_.SetService<InputSystem>(nullptr);
    engine_.SetStage(FrameStage::Events, nullptr);
  }
  if (g_current == this) g_current = nullptr;
}

InputSystem* InputSystem::Current() { return g_current; }

// On failure the script already set stays, along with its place in the steps.
bool InputSystem::LoadScript(const std::string& file) {
  auto s = InputScript::Load(file);
  if (!s) return false;
  SetScript(std::move(*s));
  return true;
}

void InputSystem::SetScript(InputScript script) {
  script_ = std::move(script);
  scriptNext_ = 0;
}

void InputSystem::Queue(InputAction a) { queue_.push_back(std::move(a)); }

void InputSystem::Press(Vector2 world) { Queue({InputAction::Kind::Press, InputAction::Target::World, world, {}}); }
void InputSystem::PressScreen(Vector2 p) { Queue({InputAction::Kind::Press, InputAction::Target::Screen, p, {}}); }
void InputSystem::PressObject(std::string name) {
  Queue({InputAction::Kind::Press, InputAction::Target::Object, {}, std::move(name)});
}
void InputSystem::Move(Vector2 world) { Queue({InputAction::Kind::Move, InputAction::Target::World, world, {}}); }
void InputSystem::MoveScreen(Vector2 p) { Queue({InputAction::Kind::Move, InputAction::Target::Screen, p, {}}); }
void InputSystem::Release() { Queue({InputAction::Kind::Release, InputAction::Target::Pointer, {}, {}}); }
void InputSystem::Tap(Vector2 world) { Queue({InputAction::Kind::Tap, InputAction::Target::World, world, {}}); }

Vector3 InputSystem::pointerWorld() const { return Camera::MainScreenToWorld(pointer_); }

void InputSystem::Step() {
  // Releases of the last step's taps go ahead of newly queued actions: a tap, then a press queued
  // after that step, run as release, press.
  queue_.insert(queue_.begin(), nextStep_.begin(), nextStep_.end());
  // Emptied before any action runs, because a tap applied below adds its release here for the next
  // step.
  nextStep_.clear();
  if (poll_ && SDL_WasInit(SDL_INIT_VIDEO)) PollEvents();
  // Catches up on every step due by now: if the steps of frames 8 and 9 have not run by frame 10,
  // they run together with those of frame 10.
  int64_t frame = engine_.frameCount();
  while (scriptNext_ < script_.steps.size() && script_.steps[scriptNext_].frame <= frame) Apply(script_.steps[scriptNext_++].action);
  while (!queue_.empty()) {
    // Taken off the queue before it runs. Actions that a handler queues meanwhile are run by this
    // same loop.
    InputAction a = std::move(queue_.front());
    queue_.pop_front();
    Apply(a);
  }
  // Comes after all sources, so the debug buttons get the step's final state.
  DebugButtons::SetPointer(pointer_, held_);
}

void InputSystem::PollEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    switch (ev.type) {
      case SDL_QUIT:
        Application::Quit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        SetPaused(false);
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetPaused(true);
        else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetPaused(false);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches come as finger events; SDL's mouse copies of them are skipped.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !renderer_) break;
        // A mouse press goes to PressAt even during a hold, but a mouse release counts only while
        // no finger is the primary pointer.
        if (ev.type == SDL_MOUSEBUTTONDOWN) PressAt(renderer_->WindowToScreenPoint({float(ev.button.x), float(ev.button.y)}));
        else if (held_ && finger_ < 0) ReleaseAt(renderer_->WindowToScreenPoint({float(ev.button.x), float(ev.button.y)}));
        break;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID || !renderer_ || finger_ >= 0) break;
        MoveTo(renderer_->WindowToScreenPoint({float(ev.motion.x), float(ev.motion.y)}));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        if (!renderer_ || !renderer_->sdlWindow()) break;
        int w = 0, h = 0;
        SDL_GetWindowSize(renderer_->sdlWindow(), &w, &h);
        // SDL gives finger positions as fractions of the window: x 0.5 in a window 800 wide
        // becomes 400.
        Vector2 p = renderer_->WindowToScreenPoint({ev.tfinger.x * float(w), ev.tfinger.y * float(h)});
        int64_t id = int64_t(ev.tfinger.fingerId);
        // A further touch during a hold is not recorded, so its motion and release match no id and
        // are dropped.
        if (ev.type == SDL_FINGERDOWN && finger_ < 0 && !held_) {
          finger_ = id;
          PressAt(p);
        } else if (ev.type == SDL_FINGERUP && id == finger_) {
          finger_ = -1;
          ReleaseAt(p);
        } else if (ev.type == SDL_FINGERMOTION && id == finger_) {
          MoveTo(p);
        }
        break;
      }
      default:
        break;
    }
  }
}

// Losing focus and going to the background can both report one switch; the repeat is dropped, so
// listeners hear each change once.
void InputSystem::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  Debug::Log(paused ? "Application :: pause" : "Application :: resume");
  Application::OnPause().Raise(paused);
}

std::optional<Vector2> InputSystem::Resolve(const InputAction& a) const {
  switch (a.target) {
    case InputAction::Target::Pointer:
      return pointer_;
    case InputAction::Target::Screen:
      return a.point;
    case InputAction::Target::World:
      return Camera::MainWorldToScreen({a.point.x, a.point.y, 0});
    case InputAction::Target::Object: {
      GameObject* go = FindActive(a.object);
      if (!go) {
        Debug::LogWarning(Format("Input :: no active object {0}", a.object));
        return std::nullopt;
      }
      // A RectTransform counts only under a Canvas; otherwise the object is located in the world
      // like any other.
      if (auto* rt = go->GetComponent<RectTransform>(); rt && go->GetComponentInParent<Canvas>())
        return Canvas::CanvasToScreen(rt->LocalToCanvas(rt->rect().center()));
      Vector3 at = go->transform().position();
      // The offset is in local units, so it goes through the transform: offset (1, 0) on an
      // unrotated root at scale 2 lands 2 units right of its position.
      if (auto* c = go->GetComponent<Collider2D>()) at = go->transform().TransformPoint({c->offset().x, c->offset().y, 0});
      return Camera::MainWorldToScreen(at);
    }
  }
  return std::nullopt;
}

void InputSystem::Apply(const InputAction& a) {
  switch (a.kind) {
    case InputAction::Kind::Pause:
      SetPaused(true);
      return;
    case InputAction::Kind::Resume:
      SetPaused(false);
      return;
    case InputAction::Kind::Quit:
      Application::Quit();
      return;
    default:
      break;
  }
  // An object that is not found drops the whole action, so a failed tap leaves no release behind.
  auto where = Resolve(a);
  if (!where) return;
  switch (a.kind) {
    case InputAction::Kind::Press:
      PressAt(*where);
      break;
    case InputAction::Kind::Tap:
      PressAt(*where);
      // Targets the pointer, so the release happens wherever the pointer is by then.
      nextStep_.push_back({InputAction::Kind::Release, InputAction::Target::Pointer, {}, {}});
      break;
    case InputAction::Kind::Move:
      MoveTo(*where);
      break;
    case InputAction::Kind::Release:
      // Checked here as well, because ReleaseAt moves the pointer even when nothing is held.
      if (held_) ReleaseAt(*where);
      break;
    default:
      break;
  }
}

void InputSystem::PressAt(Vector2 screen) {
  if (held_) ReleaseAt(pointer_);  // one primary pointer: a new press ends the old one
  pointer_ = screen;
  held_ = true;
  // Cleared before routing, so a press on a debug button, the UI or empty space leaves no earlier
  // object behind.
  pressed_.reset();
  if (DebugButtons::Covers(screen)) {
    heldByDebug_ = true;
    return;
  }
  if (ui_.Press(Canvas::ScreenToCanvas(screen))) return;
  PhysicsWorld* world = PhysicsWorld::Current();
  if (!world) return;
  Vector3 p = Camera::MainScreenToWorld(screen);
  for (Collider2D* c : world->OverlapPoint(p.xy())) {
    GameObject* go = c->gameObject();
    // A disabled collider or one on an ignored layer lets the press through to the next hit. Layer
    // 3 is ignored when the mask contains 8.
    if (!c->isActiveAndEnabled() || (ignoredLayers_ >> (go->layer() & 31) & 1u)) continue;
    // Set before the callbacks, so pressedObject() already answers inside OnPointerDown. A handle
    // is kept because the object may be gone by the release.
    pressed_ = HandleOf(go);
    ForEachOnActive(go, [](Component& comp) { comp.OnPointerDown(); });
    return;
  }
}

void InputSystem::MoveTo(Vector2 screen) {
  pointer_ = screen;
  // Components get no callback for a move; they have to read the pointer position themselves.
  if (held_ && !heldByDebug_) ui_.Move(Canvas::ScreenToCanvas(screen));
}

void InputSystem::ReleaseAt(Vector2 screen) {
  pointer_ = screen;
  if (!held_) return;
  // Cleared before the callbacks, so a handler asking during OnPointerUp finds the pointer up.
  held_ = false;
  if (heldByDebug_) {
    heldByDebug_ = false;
    return;
  }
  if (ui_.holding()) {
    ui_.Release(Canvas::ScreenToCanvas(screen));
    return;
  }
  GameObject* go = pressed_.get();
  pressed_.reset();
  if (go) ForEachOnActive(go, [](Component& c) { c.OnPointerUp(); });
}

}  // namespace QV
