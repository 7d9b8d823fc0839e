#pragma once
// The visual test scene: SVG sprites (two overlapping by sorting order, one rotated and
// half transparent), a world text mesh, a line, and on a canvas a filled bar, a button
// and a rich-text label. Built the same for the headless and the window test.
#include <string>

#include "platform/engine/scene.h"
#include "platform/render/render_system.h"

namespace QV::Testing {

void BuildVisualScene(Scene& scene);
// Checks chosen pixels of a 540 x 960 frame of the scene (tolerance per channel).
void CheckVisualScene(const PixelImage& img, float tolerance);

}  // namespace QV::Testing
