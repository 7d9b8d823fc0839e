/*
 * Binds the score container of a level scene and what is read from it or feeds it. Hot spots
 * report through the SpotScored delegate into the container, and the score ids read its counters
 * back at each request.
 */
#include "progress/score_system_installer.h"

#include "gameplay/i_pizza_solver.h"
#include "gameplay/spot_types.h"
#include "platform/di/di_container.h"
#include "progress/final_level_score_event.h"
#include "services/remote_config/ads_config.h"

namespace QV::States {

void ScoreSystemInstaller::InstallBindings(DiContainer& c) {
  c.Bind<ScoreContainer>().AsSingle().NonLazy();
  c.Bind<FinalLevelScoreEvent>().AsTransient();
  c.Bind<ScoreBonus>().AsTransient();
  c.Bind<int>().WithId(PLAYER_PROPERTIES::SESSION_SCORE).FromResolveGetter<ScoreContainer>(&ScoreContainer::SessionScore).AsTransient();
  c.Bind<int>().WithId(PLAYER_PROPERTIES::LEVEL_SCORE).FromResolveGetter<ScoreContainer>(&ScoreContainer::LevelScore).AsTransient();
  // The offer runs only after a solved table, for the remote bonus time; a failed or
  // abandoned table has none.
  c.Bind<float>()
      .WithId(STATE_FIELDS::SCORE_BONUS_TIMER)
      .FromMethod([](const InjectContext& ctx) {
        // No solver bound counts as not solved and gives 0; the ads config is looked up only once
        // the table is solved.
        IPizzaSolver* solver = ctx.container->TryResolve<IPizzaSolver>();
        if (!solver || !solver->IsSolved()) return 0.0f;
        return ctx.container->Get<AdsConfig>().ScoreBonusTimer;
      })
      .AsTransient();
  c.Bind<float>().WithId(STATE_FIELDS::SCORE_BONUS_MULTIPLIER).FromInstance(kScoreBonusMultiplier).AsCached();
  c.Bind<SpotScored>()
      .FromResolveGetter<ScoreContainer>([](ScoreContainer* score) {
        // The delegate holds a plain pointer to the container, so it must not be called after the
        // container has gone.
        return SpotScored([score](Vector3 point, int reward) { score->OnScoreGained(point, reward); });
      })
      .AsCached();
}

}  // namespace QV::States
