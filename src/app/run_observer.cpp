/*
 * Collects a run's results from three sources and writes them into the shared RunStats. Log lines
 * reach Hear on whichever thread logs them and only touch atomics; TakeHeard copies these into the
 * stats on the main thread. Zone events count tables as they end, while throws and score are
 * polled in Update by comparing with the previous frame. The zone and slingshot belong to a scene,
 * so Attach looks for them again whenever their handles have gone empty.
 */
#include "app/run_observer.h"

#include <algorithm>
#include <cctype>

#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "level_design/i_level_structure.h"
#include "level_design/i_pizza.h"
#include "navigation/scene_type.h"
#include "platform/core/log.h"
#include "platform/di/scene_context.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "progress/i_level_owner.h"
#include "progress/score_container.h"

namespace QV::App {

void RunObserver::Awake() {
  listener_ = Debug::AddListener([this](LogChannel, const std::string& line) { Hear(line); });
  Engine* engine = Engine::Current();
  // Remembers when the load began; the sceneLoaded handler below measures from it and keeps the
  // longest load.
  engine->sceneLoading().Subscribe(this, [this](int) { loadStart_ = std::chrono::steady_clock::now(); });
  engine->sceneLoaded().Subscribe(this, [this](Scene&) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart_).count();
    stats_.sceneLoadMsMax = std::max(stats_.sceneLoadMsMax, ms);
  });
}

namespace {
bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}
// "183 :: 182": the cheese board held past its window (the tick, the window's end).
bool HeldPastTheWindow(const std::string& s) {
  // For "183 :: 182" the separator is found at 3, so the digits checked are 0 to 3 and 7 to the
  // end. A separator at 0 or with nothing after it is refused, since digits() would accept an
  // empty range.
  const size_t mid = s.find(" :: ");
  if (mid == 0 || mid == std::string::npos || mid + 4 >= s.size()) return false;
  auto digits = [&](size_t from, size_t to) {
    // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte can be.
    for (size_t i = from; i < to; ++i)
      if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
    return true;
  };
  return digits(0, mid) && digits(mid + 4, s.size());
}
}  // namespace

void RunObserver::Hear(const std::string& line) {
  if (StartsWith(line, "Analytics Event :: ")) {
    // 19 is the length of "Analytics Event :: ". The view points into line, so it must not outlive
    // this call.
    const std::string_view key = std::string_view(line).substr(19);
    if (StartsWith(key, "GAME_LEVEL_CONTINUE = ")) {
      if (line.find("\"continue\":\"saver\"") != std::string::npos) ++sauce_;
      else if (line.find("\"continue\":\"rewarded\"") != std::string::npos) ++video_;
    } else if (StartsWith(key, "GAME_XP_UP = ")) {
      ++rankUps_;
    }
    // An analytics line is done here, so its payload can't match the game's own lines below.
    return;
  }
  if (line == "Progression :: restart from level 1") {
    ++restarts_;
  } else if (StartsWith(line, "Boss level :: open :: ")) {
    ++bosses_;
  } else if (StartsWith(line, "Min :: ")) {
    // A cheese board ends with its release's three lines, or held past its window.
    releaseInWindow_ = EndsWith(line, ":: True");
  } else if (StartsWith(line, "Max :: ")) {
    // The Max line counts the board, and it is won only if the preceding Min line ended in True as
    // well. Min True with Max False counts as a board played but not won.
    ++boards_;
    if (releaseInWindow_ && EndsWith(line, ":: True")) boardWon_ = true;
  } else if (HeldPastTheWindow(line)) {
    ++boards_;
  }
}

// Copies running totals and doesn't add, so calling it every frame and once more on destruction
// counts nothing twice.
void RunObserver::TakeHeard() {
  stats_.continuesSauce = sauce_;
  stats_.continuesVideo = video_;
  stats_.restarts = restarts_;
  stats_.rankUps = rankUps_;
  stats_.cheeseBoards = boards_;
  stats_.bossLevels = bosses_;
}

void RunObserver::NoteMenu() {
  Scene& s = Engine::Current()->activeScene();
  // In another scene menuMs stays negative, and LateUpdate asks again next frame.
  if (s.buildIndex() != int(SCENE_TYPE::MAIN_SCENE)) return;
  // Interactive: the menu's objects have started and its play button takes a press.
  GameObject* play = s.Find("PlayButton");
  Button* button = play ? play->GetComponent<Button>() : nullptr;
  if (button && button->IsInteractable()) stats_.menuMs = MsSinceProcessStart();
}

void RunObserver::Attach() {
  Scene& s = Engine::Current()->activeScene();
  // An empty handle means no zone was found yet or its scene is gone. The subscriptions, owner,
  // score and baseline are then all renewed together, because the old pointers were valid only
  // with the old zone.
  if (!zone_) {
    for (int i = 0; i < s.rootCount() && !zone_; ++i)
      if (auto* z = s.GetRoot(i)->GetComponentInChildren<PizzaZone>(true)) zone_ = HandleOf(z);
    if (PizzaZone* z = zone_.get()) {
      z->PizzaDidFinishedWithSuccess().Subscribe(this, [this](IPizzaSolver*) {
        // exchange reads and clears the flag in one step, so a won board swallows exactly one
        // success and the next one counts as a table.
        if (!boardWon_.exchange(false)) ++stats_.tablesSolved;
      });
      z->PizzaDidFinishedWithFail().Subscribe(this, [this](int, IPizzaSolver*) { ++stats_.tablesFailed; });
      SceneContext* ctx = SceneContext::Find(s);
      owner_ = ctx && ctx->hasRun() ? ctx->container().TryResolve<ILevelOwner>() : nullptr;
      score_ = ctx && ctx->hasRun() ? ctx->container().TryResolve<States::ScoreContainer>() : nullptr;
      lastScore_ = 0;
    }
  }
  if (!slingshot_) {
    for (int i = 0; i < s.rootCount() && !slingshot_; ++i)
      if (auto* sl = s.GetRoot(i)->GetComponentInChildren<User::Slingshot>(true)) slingshot_ = HandleOf(sl);
    // Positions from an earlier slingshot would hide equal positions in the new one, so the
    // comparison starts from an empty list.
    thrown_.clear();
  }
}

void RunObserver::Update() {
  TakeHeard();
  if (!zone_ || !slingshot_) Attach();
  if (User::Slingshot* sl = slingshot_.get()) {
    // Both lists ascend (the slingshot's map is ordered); the buffers keep their room, so a
    // frame allocates nothing.
    now_.clear();
    for (auto& [order, piece] : sl->throwns()) {
      now_.push_back(order);
      // A position absent from the last frame is a new throw. With thrown_ {3, 4} and the map now
      // holding 4 and 5, only 5 counts. The binary search relies on thrown_ being ascending.
      if (!std::binary_search(thrown_.begin(), thrown_.end(), order)) ++stats_.throws;
    }
    thrown_.swap(now_);
  }
  if (score_ && zone_) {  // the score lives as long as the scene of the zone
    long long s = score_->SessionScore();
    // Only rises are added. Readings of 100, 150, 0, 20 add 100, 50, nothing and 20, so a session
    // score that starts over doesn't reduce the run's total.
    if (s > lastScore_) stats_.score += s - lastScore_;
    lastScore_ = s;
  }
}

void RunObserver::LateUpdate() {
  if (stats_.menuMs < 0) NoteMenu();
  // After the frame's routines, which move on to the next level.
  if (owner_ && zone_)
    if (ILevelStructure* level = owner_->CurrentLevel())
      if (ITable* table = level->Table()) stats_.level = table->LevelNumber();
}

void RunObserver::OnDestroy() {
  // The listener captures this, so it must be removed before the object goes. TakeHeard follows to
  // pick up lines heard since the last Update.
  if (listener_ >= 0) Debug::RemoveListener(listener_);
  listener_ = -1;
  TakeHeard();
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
