/*
 * Draws the daily entry screen from a record and keeps its clock running from the shared
 * stopwatch. Created has to come before ListenStopwatch, because drawing sets isActive_, which
 * decides whether the remaining time or the waiting time is shown. A content update draws again
 * through OnCreate, and the fired stopwatch switches the face through Unlock. Handlers are
 * registered under separate keys and counted, so that dismissal, destruction and the start button
 * can each remove exactly theirs.
 */
#include "daily/daily_level_detail_screen.h"

#include "daily/i_daily_controller.h"
#include "gameplay/pizza_spot.h"
#include "level_design/i_pizza.h"
#include "navigation/scene_type.h"
#include "platform/core/format.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/ads/triggers/i_trigger.h"
#include "services/analytics/events/daily_challenge_analytics_data.h"
#include "timing/i_stopwach_observable.h"
#include "ui/elements/canvas_sprite_view.h"

namespace QV::Challenges::Daily {

using Services::Analytics::Events::ActiveDailyChallengeAnalyticsData;

namespace {
constexpr float kPreviewScale = 0.86f;
constexpr int kMarkerOrder = 3;

// An empty handle is passed over, so a template may lack a part.
void SetShown(const Handle<GameObject>& go, bool on) {
  if (GameObject* g = go.get()) g->SetActive(on);
}
template <class C>
void SetShown(const Handle<C>& c, bool on) {
  if (C* p = c.get()) p->gameObject()->SetActive(on);
}
}  // namespace

std::string DailyLevelDetailScreen::ClockText(TimeSpan _ts) {
  // Whole days are not shown: 1 day, 2 hours, 3 minutes and 4 seconds reads "02:03:04".
  return Format("{0}:{1}:{2}", TwoDigits(_ts.Hours()), TwoDigits(_ts.Minutes()), TwoDigits(_ts.Seconds()));
}

void DailyLevelDetailScreen::Created(std::unique_ptr<DailyLevelRecord> _analyticsData) {
  OnCreate(std::shared_ptr<DailyLevelRecord>(std::move(_analyticsData)));
}

void DailyLevelDetailScreen::OnCreate(std::shared_ptr<DailyLevelRecord> _analyticsData) {
  analyticsData_ = std::move(_analyticsData);
  PizzaSpot* preview = pizzaPreview.get();
  // Markers left from an earlier draw mean this is a redraw: they and their dismiss handlers go
  // first, or both would pile up with each skip.
  if (!ingPreviews_.empty()) {
    // The preview's stop and DestroyPreviews, both registered under previewKey_.
    OnWillDismissed().Unsubscribe(&previewKey_);
    OnWillDismissed().Unsubscribe(&previewKey_);
    DestroyPreviews();
    ingPreviews_.clear();
  }

  // A missing record, or one of another kind, is drawn from a default receipt instead of stopping
  // the screen.
  auto* record = dynamic_cast<ActiveDailyChallengeAnalyticsData*>(analyticsData_.get());
  static const DailyLevelReceipt kNone;
  const DailyLevelReceipt& receipt = record ? record->Receipt : kNone;

  for (size_t i = 0; i < images.size(); ++i) {
    Image* slot = images[i].get();
    Text* count = i < labels.size() ? labels[i].get() : nullptr;
    // Slots beyond the receipt's entries are hidden together with their labels; entries beyond the
    // slots are not drawn.
    const bool filled = i < receipt.Content.size();
    if (slot) slot->SetSprite(filled ? receipt.Content[i].second.first : nullptr);
    if (count && filled) count->SetText(std::to_string(receipt.Content[i].second.second));
    SetShown(images[i], filled);
    if (i < labels.size()) SetShown(labels[i], filled);
  }

  if (preview && receipt.Pizza) {
    Transform& view = preview->transform();
    preview->ApplySkin(receipt.Skin);
    preview->ApplyPattern(receipt.Pizza->Pattern(), receipt.Pizza->Speed());
    // Markers are placed at full size and the whole preview is shrunk afterwards. With a unit of
    // 100, an ingredient at x 0.5 lands 50 from the origin and ends at 43 once the 0.86 scale
    // applies. A redraw starts from the shrunken scale, so it must be reset first.
    view.SetLocalScale({1, 1, 1});
    // At scale 1 a point of the pizza is an offset in the preview's parent's units (world
    // units in a scene, canvas units per world unit on a canvas).
    const Vector3 unit = view.lossyScale();
    const Vector3 origin = view.position();
    Scene* scene = gameObject()->scene();
    for (const Ingredient& ing : receipt.Pizza->Ingredients()) {
      GameObject* marker = scene->CreateObject("Ingredient_" + ing.Sort);
      auto* r = marker->AddComponent<SpriteRenderer>();
      marker->transform().SetPosition(origin + Vector3{ing.Point.x * unit.x, ing.Point.y * unit.y, ing.Point.z * unit.z});
      marker->transform().SetLocalScale(unit);
      // Parented to the preview so that the later shrink carries the marker along with the pizza.
      marker->transform().SetParent(&view, true);
      for (const auto& [sort, entry] : receipt.Content)
        if (sort == ing.Sort) r->SetSprite(entry.first);
      r->sortingOrder = kMarkerOrder;
      UI::Elements::CanvasSpriteView::Hide(*r);
      ingPreviews_.push_back(HandleOf(marker));
    }
    view.SetLocalScale({kPreviewScale, kPreviewScale, kPreviewScale});
    preview->Activate();
    // Captures the handle, not the pointer, so a preview destroyed before the dismissal is simply
    // passed over.
    OnWillDismissed().Subscribe(&previewKey_, [h = pizzaPreview] {
      if (PizzaSpot* p = h.get()) p->StopProcess();
    });
    OnWillDismissed().Subscribe(&previewKey_, [this] { DestroyPreviews(); });
  }

  // Set before ShowFace, which reads it to choose the face.
  isActive_ = receipt.IsAvailable;
  if (analyticsData_) analyticsData_->Log("game", "challenge", "open");
  ShowFace();
}

void DailyLevelDetailScreen::ShowFace() {
  SetShown(timerUnavailable, !isActive_);
  SetShown(resetTimerLabel, isActive_);
  SetShown(startDailyButton, isActive_);
}

void DailyLevelDetailScreen::SetReward(int _sause, int _expReward) {
  if (Text* sause = sauseRewardLabel.get()) {
    // The template is saved only once, since SetText replaces it. With "+{0}" and 3 the label
    // reads "+3"; taking that as the format next time would leave no place for a new number.
    if (!sauseFormatKept_) {
      sauseFormat_ = sause->text();
      sauseFormatKept_ = true;
    }
    sause->SetText(Format(sauseFormat_, _sause));
  }
  if (Text* exp = expRewardLabel.get()) exp->SetText(std::to_string(_expReward));
}

void DailyLevelDetailScreen::ListenStopwatch(IStopwachObservable* _stopwatch) {
  stopwatch_ = _stopwatch;
  if (!stopwatch_) return;
  stopwatch_->SubscribeOnFire(this, [this](IStopwachObservable& fired) { Unlock(fired); });
  fireSubscribed_ = true;
  OnWillDismissed().Subscribe(this, [this] {
    // Unsubscribe can also remove this handler; the flag makes whichever runs first the only one
    // to do it.
    if (fireSubscribed_ && stopwatch_) stopwatch_->UnsubscribeOnFire(this);
    fireSubscribed_ = false;
  });
  // Only the clock of the face on show is updated, and each clock has its own key so Unlock can
  // drop one and add the other.
  if (isActive_) {
    ++endTimerSubscriptions_;
    stopwatch_->SubscribeOnTick(&endKey_, [this](TimeSpan ts) { UpdateEndTimerText(ts); });
  } else {
    ++refreshTimerSubscriptions_;
    stopwatch_->SubscribeOnTick(&refreshKey_, [this](TimeSpan ts) { UpdateRefreshTimerText(ts); });
  }
  OnWillDismissed().Subscribe(this, [this] { Unsubscribe(); });
}

// From the completed face the refresh count goes from 1 to 0 and the end count from 0 to 1. If the
// available face was already showing, the end count grows instead, and Unsubscribe later removes
// that many registrations.
void DailyLevelDetailScreen::Unlock(IStopwachObservable& _firedStopwatch) {
  if (refreshTimerSubscriptions_ > 0) {
    --refreshTimerSubscriptions_;
    _firedStopwatch.UnsubscribeOnTick(&refreshKey_);
  }
  ++endTimerSubscriptions_;
  _firedStopwatch.SubscribeOnTick(&endKey_, [this](TimeSpan ts) { UpdateEndTimerText(ts); });
  SetShown(timerUnavailable, false);
  SetShown(resetTimerLabel, true);
  SetShown(startDailyButton, true);
}

void DailyLevelDetailScreen::UpdateEndTimerText(TimeSpan _ts) {
  if (Text* t = resetTimerLabel.get()) t->SetText(ClockText(_ts));
}

void DailyLevelDetailScreen::UpdateRefreshTimerText(TimeSpan _ts) {
  if (Text* t = refreshTimerLabel.get()) t->SetText("<size=32>NEXT IN:</size>\n" + ClockText(_ts));
}

void DailyLevelDetailScreen::ListenContentRefresh(IDailyLevelContent* _dailyContent) {
  content_ = _dailyContent;
  if (!content_) return;
  content_->SubscribeOnUpdated(this, [this](const std::shared_ptr<DailyLevelRecord>& record) {
    OnCreate(record);
    // The rewards follow the level now shown, and so does the clock of its face.
    if (controller) SetReward(controller->SauseReward(), controller->ExpReward());
    // OnCreate has just refreshed isActive_. A skip from the completed face arrives with one
    // refresh registration and no end registration, so the clock is switched now instead of at the
    // period's end.
    if (stopwatch_ && isActive_ && refreshTimerSubscriptions_ > 0 && endTimerSubscriptions_ == 0) Unlock(*stopwatch_);
  });
  OnWillDismissed().Subscribe(this, [this] {
    if (content_) content_->UnsubscribeOnUpdated(this);
    content_ = nullptr;
  });
}

void DailyLevelDetailScreen::TriggerInterstitials(Services::Ads::Triggers::ITrigger* _closeTrigger,
                                                  Services::Ads::Triggers::ITrigger* _startTrigger) {
  closeTrigger_ = _closeTrigger;
  // Has a key of its own, so LoadChallengeScene can remove this handler without touching the other
  // dismiss handlers.
  if (closeTrigger_) OnWillDismissed().Subscribe(&closeKey_, [t = closeTrigger_] { t->Touch(); });
  if (Button* start = startDailyButton.get(); start && _startTrigger)
    start->onClick().Subscribe(this, [t = _startTrigger] { t->Touch(); });
}

void DailyLevelDetailScreen::LoadChallengeScene() {
  if (analyticsData_) analyticsData_->Log("game", "challenge", "start");
  // Starting the level is not closing the screen.
  OnWillDismissed().Unsubscribe(&closeKey_);
  // Subscribed before DismissWindow, or the dismissal would pass without loading the scene.
  OnWillDismissed().Subscribe(this, [] {
    Application::SetTargetFrameRate(60);
    if (Engine* e = Engine::Current()) e->LoadScene(int(SCENE_TYPE::DAILY_SCENE));
  });
  DismissWindow();
}

// Hidden at once: destruction waits for the end of the frame, after it is drawn.
void DailyLevelDetailScreen::DestroyPreviews() {
  // The list itself is not emptied here; OnCreate clears it before adding new markers.
  for (const Handle<GameObject>& h : ingPreviews_)
    if (GameObject* go = h.get()) {
      go->SetActive(false);
      Destroy(go);
    }
}

// Can run on dismissal and again on destruction: the counts have reached zero, the flag is down
// and content_ is null, so a second run removes nothing.
void DailyLevelDetailScreen::Unsubscribe() {
  if (stopwatch_) {
    // One call per registration, as the same key may have been registered more than once.
    for (; endTimerSubscriptions_ > 0; --endTimerSubscriptions_) stopwatch_->UnsubscribeOnTick(&endKey_);
    for (; refreshTimerSubscriptions_ > 0; --refreshTimerSubscriptions_) stopwatch_->UnsubscribeOnTick(&refreshKey_);
    if (fireSubscribed_) stopwatch_->UnsubscribeOnFire(this);
    fireSubscribed_ = false;
  }
  if (content_) content_->UnsubscribeOnUpdated(this);
  content_ = nullptr;
}

// A screen that goes with its scene raises no will-dismiss event: let go here too.
void DailyLevelDetailScreen::OnDestroy() { Unsubscribe(); }

}  // namespace QV::Challenges::Daily
