#pragma once
// The rank badge: rank title, rank number and experience score.
#include "platform/core/handle.h"
#include "platform/di/injectable.h"
#include "platform/engine/component.h"

namespace QV {
class Text;
class PlayerData;
}  // namespace QV

namespace QV::UI {

class PlayerBadge : public Component {
  PZ_INJECTABLE(PlayerBadge, Method(&PlayerBadge::PlayerRank))

 public:
  // Scene data.
  Handle<Text> RankLabel, Level, Score;

  // Injection method.
  void PlayerRank(PlayerData* _player);
};

}  // namespace QV::UI
