/*
 * Queues button requests during the game's frame and draws them with ImGui when the renderer
 * raises its overlay event. Each Button call adds a request and answers from the clicks of the
 * previous overlay. DrawOverlay turns the queue into windows, stores the new clicks and empties
 * the queue, so a button not asked for again disappears. All state sits in one object, g, whose
 * context is non-null while the overlay is installed.
 */
#include "platform/ui/debug_buttons.h"

#include <SDL.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"

namespace QV::DebugButtons {

namespace {

struct Request {
  std::string label;
  bool placed;
  Rect rect;  // screen points, x and y at the top left
};

struct State {
  RenderSystem* renderer = nullptr;
  ImGuiContext* context = nullptr;
  SubscriptionKey overlayKey = nullptr;
  std::vector<Request> requests;               // asked for since the last overlay frame
  std::set<std::string, std::less<>> clicked;  // clicked in the last overlay frame
  std::vector<Rect> windows;                   // last frame's windows, screen points
  Vector2 pointer{-1, -1};
  bool down = false;
  Uint64 lastTicks = 0;
};

State g;

Vector2 ToPixel(Vector2 screen) { return g.renderer->CanvasToPixel(Canvas::ScreenToCanvas(screen)); }

// Output pixels back to screen points: with a viewport at x 100 and 540 wide, pixel 370 becomes
// (370 - 100) / 540 * 1080 = 540. An empty viewport returns early, before the division.
Vector2 ToScreen(ImVec2 px) {
  RenderSystem::Viewport v = g.renderer->viewport();
  if (v.w <= 0 || v.h <= 0) return {};
  return {(px.x - float(v.x)) / float(v.w) * Canvas::kWidth, (px.y - float(v.y)) / float(v.h) * Canvas::kHeight};
}

// Reads ImGui's current window, so it must run between Begin and End.
void RememberWindow() {
  ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
  Vector2 a = ToScreen(pos), b = ToScreen(ImVec2(pos.x + size.x, pos.y + size.y));
  g.windows.push_back({a.x, a.y, b.x - a.x, b.y - a.y});
}

void DrawOverlay() {
  if (!g.context || !g.renderer || !Application::isDebugBuild()) {
    g.requests.clear();
    g.clicked.clear();
    g.windows.clear();
    return;
  }
  ImGui::SetCurrentContext(g.context);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(g.renderer->outputWidth()), float(g.renderer->outputHeight()));
  Uint64 now = SDL_GetPerformanceCounter();
  // ImGui needs a positive time step: the first frame, with no earlier tick, takes 1/60 s and
  // later ones at least 0.0001 s.
  io.DeltaTime = g.lastTicks ? std::max(1e-4f, float(double(now - g.lastTicks) / double(SDL_GetPerformanceFrequency()))) : 1.0f / 60;
  g.lastTicks = now;
  Vector2 mouse = ToPixel(g.pointer);
  // A negative x, as at the start, means no pointer; ImGui takes -FLT_MAX as no mouse.
  io.MousePos = g.pointer.x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(mouse.x, mouse.y);
  io.MouseDown[0] = g.down;
  // A canvas scale of 0.75 gives 1.5; from 0.5 down the font stays at its own size.
  io.FontGlobalScale = std::max(1.0f, g.renderer->canvasScale() * 2);

  ImGui_ImplSDLRenderer_NewFrame();
  ImGui::NewFrame();
  std::set<std::string, std::less<>> clicked;
  g.windows.clear();
  const ImGuiWindowFlags fixed = ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoCollapse;
  bool anyAuto = std::any_of(g.requests.begin(), g.requests.end(), [](auto& r) { return !r.placed; });
  if (anyAuto) {
    Vector2 at = ToPixel({16, 16});
    ImGui::SetNextWindowPos(ImVec2(at.x, at.y), ImGuiCond_Always);
    ImGui::Begin("Debug", nullptr, fixed | ImGuiWindowFlags_AlwaysAutoResize);
    int id = 0;
    for (auto& r : g.requests) {
      if (r.placed) continue;
      // Equal labels would otherwise share one ImGui id in this window.
      ImGui::PushID(id++);
      if (ImGui::Button(r.label.c_str())) clicked.insert(r.label);
      ImGui::PopID();
    }
    RememberWindow();
    ImGui::End();
  }
  int id = 0;
  for (auto& r : g.requests) {
    if (!r.placed) continue;
    Vector2 a = ToPixel({r.rect.x, r.rect.y}), b = ToPixel({r.rect.x + r.rect.width, r.rect.y + r.rect.height});
    ImGui::SetNextWindowPos(ImVec2(a.x, a.y), ImGuiCond_Always);
    // At least one pixel, since ImGui reads a size of 0 as fit to content.
    ImGui::SetNextWindowSize(ImVec2(std::max(1.0f, b.x - a.x), std::max(1.0f, b.y - a.y)), ImGuiCond_Always);
    // Begin reads the padding, so it is pushed before; zero lets the button fill the whole
    // rectangle.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    std::string name = "##debug_button_" + std::to_string(id++);
    ImGui::Begin(name.c_str(), nullptr, fixed | ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    if (ImGui::Button(r.label.c_str(), ImGui::GetContentRegionAvail())) clicked.insert(r.label);
    RememberWindow();
    ImGui::End();
    ImGui::PopStyleVar();
  }
  ImGui::Render();
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  // Replaces the old set, so a click nobody asked about lasts only until the next overlay.
  g.clicked = std::move(clicked);
  g.requests.clear();
}

// A click is kept by label and erased when reported: of two buttons with the same label, the one
// asked first gets it.
bool Ask(std::string_view label, bool placed, Rect rect) {
  if (!g.context || !Application::isDebugBuild()) return false;
  g.requests.push_back({std::string(label), placed, rect});
  auto it = g.clicked.find(label);
  if (it == g.clicked.end()) return false;
  g.clicked.erase(it);
  return true;
}

}  // namespace

bool Button(std::string_view label) { return Ask(label, false, {}); }

bool Button(std::string_view label, Rect screenRect) { return Ask(label, true, screenRect); }

bool Install(RenderSystem& renderer) {
  // A second call keeps the first renderer.
  if (g.context) return true;
  if (!Application::isDebugBuild() || !renderer.ok()) return false;
  IMGUI_CHECKVERSION();
  g.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(g.context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDLRenderer_Init(renderer.sdlRenderer())) {
    Debug::LogError("DebugButtons :: cannot start the ImGui renderer backend");
    ImGui::DestroyContext(g.context);
    // Null again, or the next Install would take the overlay for running.
    g.context = nullptr;
    return false;
  }
  g.renderer = &renderer;
  g.overlayKey = renderer.onOverlay().Subscribe(DrawOverlay);
  Debug::Log("DebugButtons :: installed");
  return true;
}

void Uninstall() {
  if (!g.context) return;
  ImGui::SetCurrentContext(g.context);
  // The backend shuts down while its context still exists and is current.
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui::DestroyContext(g.context);
  if (g.renderer) g.renderer->onOverlay().Unsubscribe(g.overlayKey);
  g = State{};
}

bool installed() { return g.context != nullptr; }

void SetPointer(Vector2 screenPoint, bool down) {
  g.pointer = screenPoint;
  g.down = down;
}

bool Covers(Vector2 screenPoint) {
  if (!g.context || !Application::isDebugBuild()) return false;
  for (auto& w : g.windows)
    if (screenPoint.x >= w.x && screenPoint.x <= w.x + w.width && screenPoint.y >= w.y && screenPoint.y <= w.y + w.height)
      return true;
  return false;
}

}  // namespace QV::DebugButtons
