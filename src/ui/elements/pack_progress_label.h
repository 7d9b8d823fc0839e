#pragma once
// The pack progress as a fraction: "stage/levels".
#include "level_design/level_pack_asset.h"
#include "platform/di/injectable.h"
#include "platform/ui/text.h"

namespace QV::UI::Elements {

class PackProgressLabel : public Text {
  PZ_INJECTABLE(PackProgressLabel, Method(&PackProgressLabel::DisplayPackProgress))

 public:
  void DisplayPackProgress(PackProgress _progress);
};

}  // namespace QV::UI::Elements
