#include "gameplay/swap_system_installer.h"

#include "gameplay/animated_screen.h"
#include "gameplay/boss_begin_animation_struct.h"
#include "gameplay/boss_done_animation_struct.h"
#include "gameplay/from_screen.h"
#include "gameplay/standard_extra.h"
#include "gameplay/swap_trigger.h"
#include "gameplay/turntable_swap_system.h"
#include "level_design/level_enums.h"
#include "platform/animation/animation.h"
#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "timing/frame_based_timer.h"

namespace QV {

namespace {
// A fresh copy of the template on boss levels, made and injected by the requesting
// container; nothing otherwise.
auto BossAnimation(Template animation) {
  return [animation](const InjectContext& ctx) -> Animation* {
    if (!animation || ctx.container->Get<LEVEL_SEMANTIC>() != LEVEL_SEMANTIC::BOSS) return nullptr;
    GameObject* go = ctx.container->InstantiateTemplate(animation);
    return go ? go->GetComponent<Animation>() : nullptr;
  };
}
}  // namespace

void SwapSystemInstaller::InstallBindings(DiContainer& c) {
  // The app-wide countdown service; a scene of its own until one is bound app-wide.
  if (!c.HasBinding<FrameBasedTimer>()) c.Bind<FrameBasedTimer>().FromNewComponentOnNewObject("[Scene timer]").AsSingle();
  // The records that re-inject the table objects get the scene container.
  c.Bind<DiContainer>().FromInstance(&c).AsSingle().WhenInjectedInto<FromScreen, SwapTrigger, TurntableSwapSystem>();
  c.Bind<int>().WithId(TurntableSwapSystem::kStartLevelId).FromInstance(startLevel).AsSingle().WhenInjectedInto<TurntableSwapSystem>();
  c.Bind<bool>().WithId(TurntableSwapSystem::kRestartId).FromInstance(restart).AsSingle().WhenInjectedInto<TurntableSwapSystem>();

  c.Bind<SwapTrigger>().AsTransient();
  c.Bind<TurntableSwapSystem>().AsSingle().NonLazy();
  c.Bind<FromScreen>().AsTransient();
  c.Bind<Animation>().WithId(ANIMATED_SCREEN::BOSS_LEVEL_BEGIN).FromMethod(BossAnimation(bossLevelBeginAnimation)).AsTransient();
  c.Bind<Animation>().WithId(ANIMATED_SCREEN::BOSS_LEVEL_DONE).FromMethod(BossAnimation(bossLevelDoneAnimation)).AsTransient();
  c.Bind<BossBeginAnimationStruct>().AsTransient();
  c.Bind<BossDoneAnimationStruct>().AsTransient();
}

}  // namespace QV
