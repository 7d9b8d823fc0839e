/*
 * Binds the game scene's level interfaces to a single Progression component created on this
 * object. ILevelOwner resolves through IGameProgressFlow to Progression, and the current level and
 * its extra mode are read through that chain.
 */
#include "progress/game_flow_data_installer.h"

#include "level_design/i_extra_mode.h"
#include "level_design/i_level_structure.h"
#include "platform/di/di_container.h"
#include "progress/progression.h"

namespace QV {

void GameFlowDataInstaller::InstallBindings(DiContainer& c) {
  // Transient, because the current level changes during play and a cached one would go stale.
  c.Bind<ILevelStructure>().FromResolveGetter<ILevelOwner>(&ILevelOwner::CurrentLevel).AsTransient();
  c.Bind<IScoreInterest>().To<ILevelStructure>().FromResolve();
  // Each request makes the extra mode of the level current at that moment.
  c.Bind<LevelDesign::IExtraMode>()
      .FromResolveGetter<IGameProgressFlow>([](IGameProgressFlow* flow) -> LevelDesign::IExtraMode* {
        ILevelStructure* level = flow->CurrentLevel();
        // Without a current level the extra mode resolves to null.
        return level ? level->ResolveExtra() : nullptr;
      })
      .AsTransient();
  c.Bind<Progression>().FromNewComponentOn(gameObject()).AsSingle().NonLazy();
  c.Bind<LevelExitDelegate>()
      .FromResolveGetter<Progression>([](Progression* p) {
        // The delegate may outlive the component, so it captures a handle; once Progression is
        // gone, calling it does nothing.
        Handle<Progression> live = HandleOf(p);
        return LevelExitDelegate([live] {
          if (Progression* progression = live.get()) progression->ExitLevel();
        });
      })
      .AsSingle();
  c.Bind<IGameProgressFlow>().To<Progression>().FromResolve();
  c.Bind<ILevelOwner>().To<IGameProgressFlow>().FromResolve();
}

}  // namespace QV
