/*
 * Gives the progression its starting pack by resource path and sends other requests for a pack
 * through the game flow, which answers with the active one. Pack progress is then read from that
 * pack.
 */
#include "progress/level_pack_info_installer.h"

#include "level_design/i_level_structure.h"
#include "platform/core/format.h"
#include "platform/di/di_container.h"
#include "progress/progression.h"

namespace QV {

using LevelDesign::LevelPackAsset;

void LevelPackInfoInstaller::InstallBindings(DiContainer& c) {
  c.Bind<LevelPackAsset>()
      .FromMethod([](const InjectContext& ctx) {
        std::shared_ptr<LevelPackAsset> pack = LevelPackAsset::Load(kFirstPackPath);  // kept loaded for the run
        if (!pack) detail::Fail(ctx, Format("The first level pack \"{0}\" is missing or malformed", kFirstPackPath));
        return pack.get();
      })
      .AsCached()
      .WhenInjectedInto<Progression>()
      .NonLazy();
  // The progression is itself an IGameProgressFlow, so the two opposite conditions keep it from
  // needing itself to get a pack.
  c.Bind<LevelPackAsset>().FromResolveGetter<IGameProgressFlow>(&IGameProgressFlow::ActivePack).AsTransient().WhenNotInjectedInto<Progression>();
  c.Bind<PackProgress>().FromResolveGetter<LevelPackAsset>(&LevelPackAsset::Progress).AsTransient();
  c.Bind<LEVEL_SEMANTIC>().FromResolveGetter<ILevelStructure>(&ILevelStructure::Semantic).AsTransient();
}

}  // namespace QV
