/*
 * Fills RunStats by watching the game from a component. Run events and scene-load signals push
 * their counts in, while Update and LateUpdate poll the score, the throws, the level and the menu.
 * Attach finds the scene's zone and slingshot and is tried again in each Update while either
 * handle is empty, so a new table scene is picked up without a signal. OnDestroy undoes the
 * subscriptions, since their callbacks hold this object's pointer.
 */
#include "app/run_observer.h"

#include <algorithm>
#include <utility>

#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "level_design/i_level_structure.h"
#include "level_design/i_pizza.h"
#include "navigation/scene_type.h"
#include "platform/di/scene_context.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "progress/i_level_owner.h"
#include "progress/score_container.h"

namespace QV::App {

void RunObserver::Awake() {
  RunEvents::SetListener(this);
  Engine* engine = Engine::Current();
  engine->sceneLoading().Subscribe(this, [this](int) { loadStart_ = std::chrono::steady_clock::now(); });
  engine->sceneLoaded().Subscribe(this, [this](Scene&) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart_).count();
    stats_.sceneLoadMsMax = std::max(stats_.sceneLoadMsMax, ms);
  });
}

void RunObserver::OnRunEvent(RunEvents::Kind _kind, std::string_view _detail) {
  using K = RunEvents::Kind;
  switch (_kind) {
    case K::Continue:
      // The keys of what paid, as the analytics event's "continue" value names them.
      if (_detail == "saver") ++stats_.continuesSauce;
      else if (_detail == "rewarded") ++stats_.continuesVideo;
      break;
    case K::RestartFromFirstLevel: ++stats_.restarts; break;
    case K::RankUp: ++stats_.rankUps; break;
    case K::BossOpened: ++stats_.bossLevels; break;
    case K::CheeseBoardWon:
      boardWon_ = true;
      ++stats_.cheeseBoards;
      break;
    case K::CheeseBoardLost: ++stats_.cheeseBoards; break;
    case K::DailySolved: ++stats_.dailySolved; break;
    case K::DailyEnded: ++stats_.dailyFailed; break;
  }
}

void RunObserver::NoteMenu() {
  Scene& s = Engine::Current()->activeScene();
  if (s.buildIndex() != int(SCENE_TYPE::MAIN_SCENE)) return;
  // Interactive: the menu's objects have started and its play button takes a press.
  GameObject* play = s.Find("PlayButton");
  Button* button = play ? play->GetComponent<Button>() : nullptr;
  if (button && button->IsInteractable()) stats_.menuMs = MsSinceProcessStart();
}

void RunObserver::Attach() {
  Scene& s = Engine::Current()->activeScene();
  if (!zone_) {
    for (int i = 0; i < s.rootCount() && !zone_; ++i)
      if (auto* z = s.GetRoot(i)->GetComponentInChildren<PizzaZone>(true)) zone_ = HandleOf(z);
    if (PizzaZone* z = zone_.get()) {
      z->PizzaDidFinishedWithSuccess().Subscribe(this, [this](IPizzaSolver*) {
        // exchange clears the flag as it reads it, so one won board holds back one success and the
        // next is counted.
        if (!std::exchange(boardWon_, false)) ++stats_.tablesSolved;
      });
      z->PizzaDidFinishedWithFail().Subscribe(this, [this](int, IPizzaSolver*) { ++stats_.tablesFailed; });
      SceneContext* ctx = SceneContext::Find(s);
      // Looked up once per zone; both stay null when the scene has no context or its container has
      // not run, and their figures are then skipped.
      owner_ = ctx && ctx->hasRun() ? ctx->container().TryResolve<ILevelOwner>() : nullptr;
      score_ = ctx && ctx->hasRun() ? ctx->container().TryResolve<States::ScoreContainer>() : nullptr;
      lastScore_ = 0;
    }
  }
  if (!slingshot_) {
    for (int i = 0; i < s.rootCount() && !slingshot_; ++i)
      if (auto* sl = s.GetRoot(i)->GetComponentInChildren<User::Slingshot>(true)) slingshot_ = HandleOf(sl);
    // A new slingshot may use the same positions again; old ones left here would hide its throws.
    thrown_.clear();
  }
}

void RunObserver::Update() {
  if (!zone_ || !slingshot_) Attach();
  if (User::Slingshot* sl = slingshot_.get()) {
    // Both lists ascend (the slingshot's map is ordered); the buffers keep their room, so a
    // frame allocates nothing.
    now_.clear();
    for (auto& [order, piece] : sl->throwns()) {
      now_.push_back(order);
      // With 3 and 4 seen last frame and 4 and 5 now, only 5 counts as a throw.
      if (!std::binary_search(thrown_.begin(), thrown_.end(), order)) ++stats_.throws;
    }
    thrown_.swap(now_);
  }
  if (score_ && zone_) {  // the score lives as long as the scene of the zone
    long long s = score_->SessionScore();
    // Only rises are added, so a drop never takes away from the total: readings of 50, 30 and 80
    // add 50, nothing and 50.
    if (s > lastScore_) stats_.score += s - lastScore_;
    lastScore_ = s;
  }
}

void RunObserver::LateUpdate() {
  // menuMs stays negative until the first interactive menu frame, so later visits do not overwrite
  // it.
  if (stats_.menuMs < 0) NoteMenu();
  // After the frame's routines, which move on to the next level.
  if (owner_ && zone_)
    if (ILevelStructure* level = owner_->CurrentLevel())
      if (ITable* table = level->Table()) stats_.level = table->LevelNumber();
}

void RunObserver::OnDestroy() {
  // Another observer may have registered since; its registration must stay.
  if (RunEvents::Listener() == this) RunEvents::SetListener(nullptr);
  if (Engine* engine = Engine::Current()) {
    engine->sceneLoading().UnsubscribeAll(this);
    engine->sceneLoaded().UnsubscribeAll(this);
  }
  if (PizzaZone* z = zone_.get()) {
    z->PizzaDidFinishedWithSuccess().UnsubscribeAll(this);
    z->PizzaDidFinishedWithFail().UnsubscribeAll(this);
  }
}

}  // namespace QV::App
