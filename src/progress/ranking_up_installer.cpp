/*
 * Binds ILevelingFacade to LevelingSystem as transient, so callers know only the interface and
 * share no instance.
 */
#include "progress/ranking_up_installer.h"

#include "platform/di/di_container.h"
#include "progress/leveling_system.h"

namespace QV::States::Ranking {

void RankingUpInstaller::InstallBindings(DiContainer& c) { c.Bind<ILevelingFacade>().To<LevelingSystem>().AsTransient(); }

}  // namespace QV::States::Ranking
