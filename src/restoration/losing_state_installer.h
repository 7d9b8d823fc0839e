#pragma once
// A level scene's continue rules: LosingState, its three flags and the restart delay
// (the remote one, or 0 while no continue is possible). Scene-agnostic: it needs the
// sauce count (PLAYER_PROPERTIES::SAUSES), IsRewardedLoaded and FeaturesConfiguration
// from an ancestor container.
#include "platform/di/installer.h"

namespace QV {

class LosingStateInstaller : public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
  // The flags as the bindings compute them, from the container the request started in.
  static bool SauseCheck(DiContainer& c);
  static bool RewardedLoaded(DiContainer& c);
};

}  // namespace QV
