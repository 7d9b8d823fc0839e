/*
 * Writes a snapshot of the player's rank and score into the labels that resolve; it subscribes to
 * nothing, so later changes need another call.
 */
#include "ui/player_badge.h"

#include <string>

#include "platform/ui/text.h"
#include "progress/player_data.h"

namespace QV::UI {

void PlayerBadge::PlayerRank(PlayerData* _player) {
  if (Text* t = RankLabel.get()) t->SetText(_player->CurrentRank().Title);
  if (Text* t = Level.get()) t->SetText(std::to_string(_player->CurrentRank().Level));
  if (Text* t = Score.get()) t->SetText(std::to_string(_player->CurrentScore()));
}

}  // namespace QV::UI
