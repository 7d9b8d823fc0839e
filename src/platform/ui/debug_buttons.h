#pragma once
// Immediate-mode debug buttons (Dear ImGui over the SDL renderer), drawn only in a
// development build (Application::isDebugBuild()) once installed on the renderer.
//
// Call Button every frame the button should show, from Update or any per-frame code.
// It returns true in the frame after the one in which the button was clicked.
#include <string_view>

#include "platform/core/math.h"

namespace QV {

class RenderSystem;

namespace DebugButtons {

// A button in the debug window at the top left.
bool Button(std::string_view label);
// A button filling a rectangle in screen points (design canvas, origin top left, y down).
bool Button(std::string_view label, Rect screenRect);

// Starts the overlay on the renderer. False (and nothing drawn) outside a development
// build or without a renderer. Uninstall before the renderer goes.
bool Install(RenderSystem& renderer);
void Uninstall();
bool installed();

// Fed by the input system: the pointer for the next overlay frame, in screen points.
void SetPointer(Vector2 screenPoint, bool down);
// Whether a press at the screen point would land on a debug window drawn last frame
// (such a press does not reach the game).
bool Covers(Vector2 screenPoint);

}  // namespace DebugButtons
}  // namespace QV
