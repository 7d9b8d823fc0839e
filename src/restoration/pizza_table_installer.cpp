/*
 * Routes the outcome of the current table. InstallBindings publishes lookups that ask the progress
 * flow at each request for the table, its pizzas and the level's layout solver, and Prepare
 * subscribes to the pizza solver. Success goes to SwitchToAdditionalMode; failure goes to
 * EpicFail, which stops listening, then by timer to OpenRestoration, and finally to FailRestored,
 * which listens again. The methods share container_, set in InstallBindings, and locker, set in
 * Prepare, so both must have run before an outcome arrives.
 */
#include "restoration/pizza_table_installer.h"

#include <typeinfo>
#include <utility>

#include "audio/preferences.h"
#include "gameplay/from_screen.h"
#include "gameplay/i_interaction_events.h"
#include "gameplay/i_pizza_solver.h"
#include "gameplay/ingredient_highlight.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/input_lock_system.h"
#include "level_design/extra.h"
#include "level_design/i_layout_solver.h"
#include "level_design/i_level_structure.h"
#include "level_design/i_pizza.h"
#include "platform/core/format.h"
#include "platform/core/log.h"
#include "platform/di/di_container.h"
#include "platform/engine/application.h"
#include "platform/engine/object.h"
#include "platform/render/vibration.h"
#include "platform/ui/debug_buttons.h"
#include "progress/i_game_progress_flow.h"
#include "progress/i_leveling_facade.h"
#include "progress/i_read_player_access.h"
#include "progress/score_container.h"
#include "restoration/i_restorator.h"
#include "services/ads/i_ad_offer_responsible.h"
#include "services/analytics/events/fail_restored_analytics_event.h"
#include "timing/frame_based_timer.h"
#include "ui/screens/ui_screen_base.h"

namespace QV {

namespace {
// A handle to the solver when it is a scene object, so it is left only while it lives.
Handle<IPizzaSolver> Watch(IPizzaSolver* solver) {
  if (auto* object = dynamic_cast<Object*>(solver); object && object->alive()) return {solver, object->life()};
  return {};
}
}  // namespace

void PizzaTableInstaller::InstallBindings(DiContainer& c) {
  container_ = &c;
  c.Bind<PizzaTableInstaller>().FromInstance(this).AsSingle();
  if (IngredientQueue* q = queue.get()) c.Bind<IngredientQueue>().FromInstance(q).AsSingle();
  else Debug::LogError("PizzaTableInstaller :: no queue in the scene data");
  Handle<PizzaTableInstaller> self = HandleOf(this);
  c.Bind<OnFailRestored>()
      .FromInstance(OnFailRestored([self] {
        if (PizzaTableInstaller* live = self.get()) live->FailRestored();
      }))
      .AsSingle();
  // Transient, so a request made after the table changes gets the new one. The condition keeps the
  // flow's own injection out: answering it would mean resolving the flow again.
  c.Bind<ITable>().FromResolveGetter<IGameProgressFlow>(&IGameProgressFlow::CurrentTable).AsTransient().WhenNotInjectedInto<IGameProgressFlow>();
  c.Bind<std::vector<IPizza*>>()
      .FromResolveGetter<IGameProgressFlow>([](IGameProgressFlow* f) {
        ITable* table = f->CurrentTable();
        return table ? table->PizzaList() : std::vector<IPizza*>{};
      })
      .AsTransient()
      .WhenNotInjectedInto<IGameProgressFlow>();
  c.Bind<LevelDesign::ILayoutSolver>()
      .FromResolveGetter<IGameProgressFlow>([](IGameProgressFlow* f) -> LevelDesign::ILayoutSolver* {
        ILevelStructure* level = f->CurrentLevel();
        return level ? level->Solver() : nullptr;
      })
      .AsTransient();
}

// Both arguments must be set, as they are used unchecked. Leave comes first so that a second call
// does not subscribe twice to the same solver.
void PizzaTableInstaller::Prepare(IPizzaSolver* _pizza, Input::IInputLocker* _locker) {
  Leave();
  solver_ = Watch(_pizza);
  _pizza->PizzaDidFinishedWithSuccess().Subscribe(this, [this](IPizzaSolver* p) { SwitchToAdditionalMode(p); });
  _pizza->PizzaDidFinishedWithFail().Subscribe(this, [this](int order, IPizzaSolver* p) { EpicFail(order, p); });
  locker = _locker;
  // At the scene's start no lock is held yet: this only lets input on when nothing holds it.
  locker->ReleaseStartLock();
}

void PizzaTableInstaller::PlayStartupSound(AudioPlayer* _player, AudioClipRef _clip) { _player->PlaySingle(_clip, 1.0f); }

void PizzaTableInstaller::SwitchToAdditionalMode(IPizzaSolver*) {
  locker->RequestLock();
  auto* flow = container_->TryResolve<IGameProgressFlow>();
  ITable* table = flow ? flow->CurrentTable() : nullptr;
  auto* score = container_->TryResolve<States::ScoreContainer>();
  // Once per table: an extra mode that is won, or a continue on a solved table, brings the
  // success here again.
  if (table && std::exchange(solvedTable_, table) != table)
    Debug::Log(Format("Table solved :: level {0} :: score {1}", table->LevelNumber(), score ? score->LevelScore() : 0));
  LevelDesign::IExtraMode* mode = container_->Get<LevelDesign::IExtraMode*>();
  if (!mode) return;
  // An exact type match: a class derived from Extra does not stop here but goes on to the
  // injection below.
  if (typeid(*mode) == typeid(LevelDesign::Extra)) {
    // A kind no code plays yet: the table just leaves, as after an ordinary pizza.
    Debug::LogWarning(Format("Extra mode :: {0} :: nothing plays this kind :: the table leaves", EnumName(mode->Extras())));
    container_->Get<FromScreen>().Run();
    return;
  }
  // Injection is what starts the mode; nothing else is called on it here.
  container_->Inject(mode);
}

// The input lock taken here is held until the timer below fires. Leave drops the watched solver
// for that time, so a further failure of it does not schedule a second screen.
void PizzaTableInstaller::EpicFail(int _failedIndex, IPizzaSolver*) {
  locker->RequestLock();
  Debug::Log(Format("Table failed :: rewind to {0}", _failedIndex));
  if (_failedIndex != -1) locker->Input()->ResetTo(_failedIndex);
  Leave();
  if (auto* prefs = container_->TryResolve<States::Preferences>(); prefs && prefs->IsVibrationEnabled) Device::Vibrate();
  AudioClipRef missed = container_->Get<AudioClipRef>(SOUND_TYPE::MISSED);
  if (auto* player = container_->TryResolve<AudioPlayer>()) player->PlaySingle(missed, 1.0f);
  if (auto* ads = container_->TryResolve<Services::Ads::IAdOfferResponsible>()) ads->ProgressRewardedOffer();
  // For a miss clip of 1.5 s the wait is 0.4 x 1.5 = 0.6 s; without a clip it is 0.
  const float delay = kRestorationDelay * (missed ? missed->length : 0.0f);
  Handle<PizzaTableInstaller> self = HandleOf(this);  // the timer may outlive the scene
  container_->Resolve<FrameBasedTimer>()->Schedule(delay, [self] {
    // The lock is given back before the screen opens because the restoration screen takes its own;
    // without a screen, play goes on with this lock gone.
    if (PizzaTableInstaller* live = self.get()) {
      live->locker->RequestUnlock();
      live->OpenRestoration();
    }
  });
}

void PizzaTableInstaller::OpenRestoration() {
  if (container_->HasBinding<UI::Screens::UIScreenBase>(restorationScreenName)) {
    container_->Resolve<UI::Screens::UIScreenBase>(restorationScreenName);
    return;
  }
  // A scene without the screen offers no continue: the failure is told and play goes on
  // from the rewound piece.
  Debug::LogWarning(Format("Table failed :: no screen \"{0}\" :: the table goes on", restorationScreenName));
  using Services::Analytics::Events::FailRestoredAnalyticsEvent;
  // The optional lookup can yield an event without a logger, hence the test before logging.
  if (auto fail = container_->Get<FailRestoredAnalyticsEvent>(Injection::Optional{}); fail.logger)
    fail.Log(Services::Analytics::LogKeyFormatter("game", "level", "fail"), nullptr);
  FailRestored();
}

// Reached through the bound OnFailRestored and from OpenRestoration when there is no screen.
// EpicFail has emptied solver_, so the solver is resolved anew; Leave guards against a double
// subscription if this runs twice.
void PizzaTableInstaller::FailRestored() {
  auto* pizza = container_->Resolve<IPizzaSolver>();
  Leave();
  solver_ = Watch(pizza);
  pizza->PizzaDidFinishedWithFail().Subscribe(this, [this](int order, IPizzaSolver* p) { EpicFail(order, p); });
  pizza->PizzaDidFinishedWithSuccess().Subscribe(this, [this](IPizzaSolver* p) { SwitchToAdditionalMode(p); });
  // The rewind changed the loaded ingredient: mark its spots, not the ones of the piece
  // that failed.
  if (auto* highlight = container_->TryResolve<IngredientHighlight>()) container_->Inject(highlight);
  // Asked after subscribing: a table that is already solved goes to its extra mode now instead of
  // waiting for a success event.
  if (pizza->IsSolved()) SwitchToAdditionalMode(pizza);
}

void PizzaTableInstaller::Leave() {
  // The handle gives null once the solver object is destroyed, so a dead solver is not touched;
  // the reset below makes a repeated call do nothing.
  if (IPizzaSolver* old = solver_.get()) {
    old->PizzaDidFinishedWithSuccess().UnsubscribeAll(this);
    old->PizzaDidFinishedWithFail().UnsubscribeAll(this);
  }
  solver_.reset();
}

void PizzaTableInstaller::OnDestroy() { Leave(); }

void PizzaTableInstaller::Update() {
  if (Application::isDebugBuild() && container_) DrawDebugButtons();
}

void PizzaTableInstaller::DrawDebugButtons() {
  if (DebugButtons::Button("Skip", skipButtonRect)) SwitchToAdditionalMode(container_->Resolve<IPizzaSolver>());
  Rect next = skipButtonRect;
  next.x += next.width;
  if (DebugButtons::Button("Show level up", next)) {
    // What is written is a gain, not a total: with a bound of 1000 and a score of 940, 60 is
    // written.
    auto* record = container_->Resolve<IReadWritePlayerAccess>();
    // Exactly the rank's bound: a promotion is due, whatever the score was.
    record->Write(record->CurrentRank().RequiredScore - record->CurrentScore());
    // Kept in a member, since a local facade would be destroyed on return while its screen may
    // still be up.
    debugLeveling_ = container_->Get<std::unique_ptr<States::Ranking::ILevelingFacade>>(Injection::Optional{});
    if (debugLeveling_) debugLeveling_->Present();
  }
}

}  // namespace QV
