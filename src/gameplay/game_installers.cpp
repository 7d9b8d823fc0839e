/*
 * Registers a table scene's bindings, split among several installers. Lasting objects such as the
 * slingshot, the zone and the placer are single, while the level, the loaded ingredient and the
 * spot lists are transient getters that ask their source at each request. Injecting an existing
 * object again therefore gives it the current table's data, which lets one scene go from table to
 * table.
 */
#include "gameplay/game_installers.h"

#include "gameplay/hot_spot_placer.h"
#include "gameplay/ingredient_factory.h"
#include "gameplay/ingredient_highlight.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/input_lock_system.h"
#include "gameplay/key_component_id.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "level_design/i_layout_solver.h"
#include "level_design/i_level_structure.h"
#include "level_design/i_pizza.h"
#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "progress/i_level_owner.h"

namespace QV {

void UserInstalller::InstallBindings(DiContainer& c) {
  c.BindInterfacesAndSelfTo<User::Slingshot>().FromComponentOn(gameObject()).AsSingle();
  // Forwards to the one InputLockSystem bound below, so lock and unlock requests from different
  // objects meet in the same place.
  c.Bind<Input::IInputLocker>().To<Input::InputLockSystem>().FromResolve();
  c.Bind<Input::InputLockSystem>().AsSingle().NonLazy();
}

void PizzaInstaller::InstallBindings(DiContainer& c) {
  c.BindInterfacesAndSelfTo<PizzaZone>().FromComponentOn(gameObject()).AsSingle();
  c.Bind<Transform>().WithId(KEY_COMPONENT_ID::TURNTABLE).FromResolveGetter<PizzaZone>(&PizzaZone::turntable).AsSingle();
  // The zone is this installer's own component: reaching it directly keeps its injection
  // where the container queued it, not inside the first hot spot's.
  Handle<PizzaZone> zone = HandleOf(gameObject()->GetComponent<PizzaZone>());
  // The delegate holds a handle, so a spot that reports after the zone is gone changes nothing.
  c.Bind<SpotStateChangedDelegate>()
      .FromInstance(SpotStateChangedDelegate([zone](int index, int order, SPOT_STATE state) {
        if (PizzaZone* live = zone.get()) live->SpotChangedState(index, order, state);
      }))
      .AsSingle();
  c.Bind<std::vector<Skin>>().FromInstance(skins).AsSingle();
}

void GameTemplatesInstaller::InstallBindings(DiContainer& c) {
  container_ = &c;
  // Transient because the queue's current ingredient changes during play; a cached value would
  // stay at the first one.
  c.Bind<SpriteSetToKeyBinding>().FromResolveGetter<IngredientQueue>([](IngredientQueue* q) { return q->Current(); }).AsTransient();
  c.BindFactory<IngredientHotSpot, IngredientFactory>().FromComponentInNewTemplate(hotSpotTemplate);
  c.Bind<HotSpotPlacer>().FromNewComponentOnNewObject("HotSpotPlacer").AsSingle();
  // Refresh replaces the placer's lists for each table, so a cached result would keep the spots of
  // an earlier one.
  c.Bind<std::vector<std::vector<IngredientHotSpot*>>>()
      .FromResolveGetter<HotSpotPlacer>([](HotSpotPlacer* p) { return p->OrderedIngredients(); })
      .AsTransient();
  c.Bind<std::vector<IngredientHotSpot*>>().FromResolveGetter<HotSpotPlacer>([](HotSpotPlacer* p) { return p->Pool(); }).AsTransient();
  c.Bind<IngredientHighlight>().AsSingle().NonLazy();
  // The callback below calls through this; the handle tells it whether the installer still lives.
  Handle<Component> self = HandleOf<Component>(this);
  c.Bind<SpotScored>()
      .FromInstance(SpotScored([this, self](Vector3 p, int r) {
        if (self) OnSpotRewarded(p, r);
      }))
      .AsSingle();
}

void GameTemplatesInstaller::OnSpotRewarded(Vector3, int) {
  if (!container_) return;
  // The highlight is single, so Resolve returns the existing one and Inject runs its injection
  // again with fresh values.
  container_->Inject(container_->Resolve<IngredientHighlight>());
}

void LevelCoreObjectInstaller::InstallBindings(DiContainer& c) {
  c.Bind<ILevelStructure>().FromResolveGetter<ILevelOwner>([](ILevelOwner* o) { return o->CurrentLevel(); }).AsTransient();
  c.Bind<ITable>().FromResolveGetter<ILevelStructure>([](ILevelStructure* l) { return l->Table(); }).AsTransient();
  c.Bind<LevelDesign::ILayoutSolver>().FromResolveGetter<ILevelStructure>([](ILevelStructure* l) { return l->Solver(); }).AsTransient();
  // One request walks the whole chain: the list asks ITable, which asks ILevelStructure, which
  // asks the owner for CurrentLevel. The getters do not test for null, so the owner needs a level
  // before the first request.
  c.Bind<std::vector<IPizza*>>().FromResolveGetter<ITable>([](ITable* t) { return t->PizzaList(); }).AsTransient();
  c.Bind<IScoreInterest>().To<ILevelStructure>().FromResolve();
}

}  // namespace QV
