#include "app/run_observer.h"

#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "platform/di/scene_context.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "progress/i_level_owner.h"

namespace QV::App {

void RunObserver::Attach() {
  Scene& s = Engine::Current()->activeScene();
  for (int i = 0; i < s.rootCount() && !zone_; ++i)
    if (auto* z = s.GetRoot(i)->GetComponentInChildren<PizzaZone>(true)) zone_ = HandleOf(z);
  for (int i = 0; i < s.rootCount() && !slingshot_; ++i)
    if (auto* sl = s.GetRoot(i)->GetComponentInChildren<User::Slingshot>(true)) slingshot_ = HandleOf(sl);
  if (PizzaZone* z = zone_.get()) {
    z->PizzaDidFinishedWithSuccess().Subscribe(this, [this](IPizzaSolver*) { ++stats_.tablesSolved; });
    z->PizzaDidFinishedWithFail().Subscribe(this, [this](int, IPizzaSolver*) { ++stats_.tablesFailed; });
  }
  thrown_.clear();
  lastScore_ = 0;
}

void RunObserver::Update() {
  if (!zone_ || !slingshot_) Attach();
  if (User::Slingshot* sl = slingshot_.get()) {
    std::set<int> now;
    for (auto& [order, piece] : sl->throwns()) {
      now.insert(order);
      if (!thrown_.count(order)) ++stats_.throws;
    }
    thrown_ = std::move(now);
  }
  if (SceneContext* ctx = SceneContext::Find(Engine::Current()->activeScene()); ctx && ctx->hasRun())
    if (auto* owner = ctx->container().TryResolve<ILevelOwner>()) {
      long long s = owner->GainedScore();
      if (s > lastScore_) stats_.score += s - lastScore_;
      lastScore_ = s;
    }
}

void RunObserver::OnDestroy() {
  if (PizzaZone* z = zone_.get()) {
    z->PizzaDidFinishedWithSuccess().UnsubscribeAll(this);
    z->PizzaDidFinishedWithFail().UnsubscribeAll(this);
  }
}

}  // namespace QV::App
