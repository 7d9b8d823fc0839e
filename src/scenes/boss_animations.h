#pragma once
// The boss level's two animation templates for the pack scene: a banner "BOSS LEVEL"
// that sweeps in from the left under a flaming emblem and out to the right, and a
// "BOSS DEFEATED" ribbon that drops in and shrinks away. Each root carries its Animation
// with the clip as the default one, not played until the transition plays it.
#include "platform/engine/scene.h"

namespace QV::Scenes {

Template BossLevelBeginTemplate();
Template BossLevelDoneTemplate();

}  // namespace QV::Scenes
