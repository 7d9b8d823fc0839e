#pragma once
// The pack game's view of its level owner, and the leave and restart delegates.
#include "level_design/level_pack_asset.h"
#include "platform/core/event.h"
#include "progress/i_level_owner.h"

namespace QV {

class ITable;

class IGameProgressFlow : public ILevelOwner {
 public:
  // The pack the current level belongs to; valid for the run (packs stay loaded).
  virtual LevelDesign::LevelPackAsset* ActivePack() const = 0;
  virtual ITable* CurrentTable() const = 0;
  // Makes the next level current; returns the hint that decided the step.
  virtual PROGRESSION_HINT ProgressPlayerFurther() = 0;
};

// Leave the current level for the menu.
PZ_DELEGATE(LevelExitDelegate, void());
// Restart the current level (the daily scene's).
PZ_DELEGATE(RestartLevelDelegate, void());

}  // namespace QV
