#pragma once
// The level label: "LEVEL 7", or a red "BOSS LEVEL" on boss levels.
#include "level_design/level_enums.h"
#include "platform/di/injectable.h"
#include "platform/ui/text.h"
#include "progress/player_properties.h"

namespace QV::UI::Elements {

class LevelLabel : public Text {
  PZ_INJECTABLE(LevelLabel, Method(&LevelLabel::LevelTitle, Injection::Id{}, PLAYER_PROPERTIES::CURRENT_LVL))

 public:
  static constexpr const char* kBossColorHex = "#DD1E16";
  // Injection method; a semantic other than generic or boss leaves the text as it is.
  void LevelTitle(LEVEL_SEMANTIC _semantic, int _title);
};

}  // namespace QV::UI::Elements
