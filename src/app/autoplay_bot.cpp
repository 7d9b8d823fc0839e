#include "app/autoplay_bot.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "gameplay/cheese_board_extra.h"
#include "gameplay/ingredient_hot_spot.h"
#include "gameplay/ingredient_piece.h"
#include "gameplay/ingredient_queue.h"
#include "gameplay/pizza_zone.h"
#include "gameplay/slingshot.h"
#include "daily/daily_retry_screen.h"
#include "daily/daily_reward_screen.h"
#include "navigation/scene_type.h"
#include "platform/di/project_context.h"
#include "platform/animation/animation.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/sdk/ads_overlay.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/rigidbody_2d.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "scenes/table_settings.h"
#include "services/ads/ad_delegates.h"
#include "ui/screens/ui_screen_base.h"

namespace QV::App {

namespace {
// How far ahead a throw is followed, in physics steps: longer than any piece takes to
// cross the zone.
constexpr int kHorizon = 150;
// A scene without a table is looked through again this many frames later.
constexpr int kSearchGap = 30;
// A human needs a moment between presses.
constexpr int kPressGap = 6;
// A player takes about half a second to find an ad's close button once it appears.
constexpr int kCloseDelay = 30;
// A player looks at the menu for a moment before pressing play, and presses again when a
// press went nowhere.
constexpr int kMenuGlance = 3;
constexpr int kMenuRetry = 30;
// A player reads a screen for a moment before pressing on.
constexpr int kScreenGlance = 40;
// A spot stays promised to a piece this many frames past its predicted arrival, so the
// next throw does not aim at it while the catch is still to come.
constexpr int kReserveSlack = 8;
// After the first possible contact, a sure one on the same spot is looked for this many
// steps longer before the throw counts as a glancing one.
constexpr int kSettleSteps = 12;
// Boxes turn, and the highlight may change while the piece flies (the next ingredient
// loads): its highlighted state scales a spot by 1.18. A contact is possible within the
// circumscribed radii with room for that growth, and sure within the inscribed radii
// with room for the spot to shrink back, less a margin.
constexpr float kCircumscribed = 0.71f;  // half a unit square's diagonal, rounded up
constexpr float kMayGrow = 1.25f;
constexpr float kMayShrink = 0.84f;
constexpr float kSureMargin = 0.05f;
}  // namespace

namespace {
// How much the bot wants to press a screen's button, by its name: lower first; -1 never.
int ButtonRank(const std::string& name) {
  std::string n;
  for (char c : name) n += char(std::tolower(static_cast<unsigned char>(c)));
  auto has = [&](const char* word) { return n.find(word) != std::string::npos; };
  if (has("home") || has("exit") || has("menu") || has("share") || has("settings") || has("quit")) return -1;
  if (has("accept") || has("offer") || has("proceed") || has("yes")) return 0;
  if (has("continue") || has("great") || has("ok") || has("claim") || has("collect") || has("next")) return 1;
  if (has("restart") || has("retry") || has("again")) return 2;
  if (has("close") || has("no") || has("skip")) return 3;
  return 4;
}
}  // namespace

bool AutoplayBot::PressThroughScreens() {
  if (!tapScreen_) return false;
  Scene& s = Engine::Current()->activeScene();
  UI::Screens::UIScreenBase* top = nullptr;
  int topOrder = 0;
  for (int i = 0; i < s.rootCount(); ++i) {
    GameObject* root = s.GetRoot(i);
    auto* screen = root->GetComponent<UI::Screens::UIScreenBase>();
    if (!screen || screen->dismissed() || !screen->isActiveAndEnabled()) continue;
    const Canvas* canvas = root->GetComponent<Canvas>();
    const int order = canvas ? canvas->sortingOrder : 0;
    if (!top || order >= topOrder) top = screen, topOrder = order;
  }
  if (!top) {
    screenPressFrame_ = -1;
    return false;
  }
  Button* best = nullptr;
  int bestRank = 0;
  for (Button* b : top->gameObject()->GetComponentsInChildren<Button>()) {
    const int rank = ButtonRank(b->gameObject()->name);
    if (rank < 0 || !b->IsInteractable()) continue;
    if (!best || rank < bestRank) best = b, bestRank = rank;
  }
  const int64_t now = Time::frameCount();
  if (!best) {
    screenPressFrame_ = -1;  // a glance again once something takes presses
    return true;
  }
  if (screenPressFrame_ < 0) screenPressFrame_ = now + kScreenGlance;
  if (now < screenPressFrame_) return true;
  Vector2 corners[4];
  RectTransform::Of(*best->gameObject()).GetCanvasCorners(corners);
  tapScreen_(Canvas::CanvasToScreen((corners[0] + corners[2]) * 0.5f));
  screenPressFrame_ = now + kMenuRetry;
  return true;
}

bool AutoplayBot::PlayBoard(User::Slingshot* sling) {
  const int64_t now = Time::frameCount();
  if (releaseFrame_ >= 0) {
    // The board counts the press as one frame and each held frame after it as one more,
    // up to the release's frame; a press made now lands at the next frame's events.
    if (now < releaseFrame_ && !sling->TouchBegan().empty()) return true;
    holdUp_();
    releaseFrame_ = -1;
    boardGapUntil_ = now + kPressGap;
    return true;
  }
  if (sling->TouchBegan().empty() || !sling->enabled() || !holdDown_) return false;
  if (now < boardGapUntil_) return true;
  // A good player lets go as the trace closes its circle, the 180th frame; a miss lets go
  // well before, or holds on past the window.
  int tick = LevelDesign::CheeseBoardExtra::kPerfectTick + std::uniform_int_distribution<int>(-1, 1)(rng_);
  if (missRate_ > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < missRate_)
    tick = std::uniform_int_distribution<int>(0, 1)(rng_) ? std::uniform_int_distribution<int>(120, 170)(rng_) : 200;
  const Vector3 at = sling->transform().position();
  holdDown_({at.x, at.y});
  // Pressed at frame now + 1 (tick 1); let go at the frame of `tick`, queued the frame before.
  releaseFrame_ = now + tick - 1;
  return true;
}

AutoplayBot::AutoplayBot(double missRate, unsigned seed, std::function<void(Vector2)> press)
    : missRate_(missRate), rng_(seed), press_(std::move(press)) {}

bool AutoplayBot::InMenu() {
  Scene& s = Engine::Current()->activeScene();
  if (s.buildIndex() != int(SCENE_TYPE::MAIN_SCENE)) return false;
  if (!tapScreen_) return true;
  GameObject* go = s.Find("PlayButton");
  Button* play = go ? go->GetComponent<Button>() : nullptr;
  if (!play || !play->IsInteractable()) return true;
  const int64_t now = Time::frameCount();
  if (menuPressFrame_ < 0) menuPressFrame_ = now + kMenuGlance;  // first seen now
  if (now < menuPressFrame_) return true;
  Vector2 corners[4];
  RectTransform::Of(*go).GetCanvasCorners(corners);
  tapScreen_(Canvas::CanvasToScreen((corners[0] + corners[2]) * 0.5f));
  menuPressFrame_ = now + kMenuRetry;
  return true;
}

bool AutoplayBot::FindScene() {
  if (slingshot_ && queue_ && zone_) return true;
  const int64_t now = Time::frameCount();
  if (now < nextSearchFrame_) return false;
  nextSearchFrame_ = now + kSearchGap;
  Scene& s = Engine::Current()->activeScene();
  for (int i = 0; i < s.rootCount(); ++i) {
    GameObject* root = s.GetRoot(i);
    if (auto* sl = root->GetComponentInChildren<User::Slingshot>(true)) slingshot_ = HandleOf(sl);
    if (auto* q = root->GetComponentInChildren<IngredientQueue>(true)) queue_ = HandleOf(q);
    if (auto* z = root->GetComponentInChildren<PizzaZone>(true)) zone_ = HandleOf(z);
  }
  if (!slingshot_ || !queue_ || !zone_) return false;
  reserved_.clear();
  pieceLearnt_ = false;
  // Until a piece of this scene has flown, the designed one.
  const Scenes::TableSettings::Piece designed = Scenes::TableSettings::Load().piece;
  designedMass_ = designed.mass;
  designedBox_ = designed.box.xy();
  return true;
}

void AutoplayBot::LearnPiece() {
  if (pieceLearnt_) return;
  User::Slingshot* sling = slingshot_.get();
  for (auto& [order, handle] : sling->throwns()) {
    IngredientPiece* piece = handle.get();
    if (!piece || piece->transform().parent()) continue;  // a caught piece takes its spot's scale
    const Rigidbody2D* body = piece->body();
    const auto* box = piece->gameObject()->GetComponent<BoxCollider2D>();
    if (!body || !box) continue;
    Vector3 scale = piece->transform().lossyScale();
    float w = box->size().x * std::fabs(scale.x), h = box->size().y * std::fabs(scale.y);
    float mass = body->mass() > 0 ? body->mass() : w * h;  // 0: from the area at density 1
    if (mass <= 0) continue;
    pieceSpeed_ = sling->pushForce / mass;
    pieceInner_ = 0.5f * std::min(w, h);
    pieceOuter_ = 0.5f * std::sqrt(w * w + h * h);
    pieceLearnt_ = true;
    return;
  }
  pieceSpeed_ = sling->pushForce / designedMass_;
  pieceInner_ = 0.5f * std::min(designedBox_.x, designedBox_.y);
  pieceOuter_ = 0.5f * designedBox_.Length();
}

int AutoplayBot::LinkOf(const Transform* t) {
  for (size_t i = 0; i < links_.size(); ++i)
    if (links_[i].transform == t) return int(i);
  const int parent = t->parent() ? LinkOf(t->parent()) : -1;  // parents come first
  Link link;
  link.transform = t;
  link.parent = parent;
  link.position = t->localPosition();
  link.rotation = t->localRotationZ();
  link.scale = t->localScale();
  if (const auto* anim = t->gameObject()->GetComponent<Animation>(); anim && anim->isActiveAndEnabled() && anim->isPlaying()) {
    AnimationClipRef clip = anim->GetClip(anim->currentClip());
    if (clip && clip->length > 0) {
      link.clip = clip.get();  // the animation keeps it for the rest of this update
      link.clipTime = anim->time();
      link.clipSpeed = anim->GetSpeed(anim->currentClip());
    }
  }
  if (!link.clip) Local(link, link.position, link.rotation, link.scale);
  link.moves = link.clip || (parent >= 0 && links_[size_t(parent)].moves);
  links_.push_back(link);
  return int(links_.size()) - 1;
}

void AutoplayBot::Local(Link& link, Vector3 p, float rotation, Vector3 s) {
  const float rad = rotation * Mathf::Deg2Rad, c = std::cos(rad), sn = std::sin(rad);
  link.lax = c * s.x, link.lay = sn * s.x, link.lbx = -sn * s.y, link.lby = c * s.y;
  link.lo = {p.x, p.y};
}

void AutoplayBot::Place(Link& link, float ahead) const {
  if (link.clip) {
    Vector3 p = link.position, s = link.scale;
    float r = link.rotation;
    link.clip->SampleTransform(link.clipTime + ahead * link.clipSpeed, p, r, s);
    Local(link, p, r, s);
  }
  if (link.parent < 0) {
    link.ax = link.lax, link.ay = link.lay, link.bx = link.lbx, link.by = link.lby;
    link.o = link.lo;
    return;
  }
  const Link& up = links_[size_t(link.parent)];
  link.ax = up.ax * link.lax + up.bx * link.lay;
  link.ay = up.ay * link.lax + up.by * link.lay;
  link.bx = up.ax * link.lbx + up.bx * link.lby;
  link.by = up.ay * link.lbx + up.by * link.lby;
  link.o = {up.ax * link.lo.x + up.bx * link.lo.y + up.o.x, up.ay * link.lo.x + up.by * link.lo.y + up.o.y};
}

AutoplayBot::Hit AutoplayBot::FirstHit(Vector2 from, float topY) {
  for (Link& link : links_) Place(link, 0);
  Hit first;
  for (int k = 1; k < kHorizon; ++k) {
    const float ahead = float(k) * Time::fixedDeltaTime;
    const Vector2 piece{from.x, from.y + pieceSpeed_ * ahead};
    for (Link& link : links_)
      if (link.moves) Place(link, ahead);
    for (const Candidate& c : candidates_) {
      const float d = (links_[size_t(c.link)].o - piece).Length();
      const bool possible = d < c.reach, sure = d < c.sure;
      if (!first.spot) {
        if (possible) first = {c.spot, k, sure};
      } else if (c.spot == first.spot) {
        if (sure && !first.sure) first = {c.spot, k, true};
      } else if (possible && !first.sure) {
        return {first.spot, first.frames, false};  // another spot may take it first
      }
    }
    if (first.spot && (first.sure || k - first.frames > kSettleSteps)) return first;
    if (piece.y - pieceOuter_ > topY) break;  // it has left the zone
  }
  return first;
}

bool AutoplayBot::HandleAd() {
  const Sdk::AdOverlay* overlay = Sdk::AdOverlay::Find();
  if (!overlay || !overlay->showing()) {
    closeSeenFrame_ = -1;
    return false;
  }
  if (!overlay->closeOffered() || !tapScreen_) return true;
  const int64_t now = Time::frameCount();
  if (closeSeenFrame_ < 0) closeSeenFrame_ = now;
  if (now - closeSeenFrame_ < kCloseDelay) return true;
  tapScreen_(overlay->closeScreenPoint());
  closeSeenFrame_ = now + kMenuRetry;  // the tap takes a frame; try again later if it missed
  return true;
}

void AutoplayBot::Update() {
  if (HandleAd()) return;
  if (daily_ && (DailyMenu() || DailyScreens())) return;
  if (InMenu()) return;
  menuPressFrame_ = -100;
  if (releaseFrame_ >= 0) {  // a hold goes on, or ends, before anything else
    if (User::Slingshot* sling = slingshot_.get()) {
      if (PlayBoard(sling)) return;
    } else {
      holdUp_();
      releaseFrame_ = -1;
    }
  }
  if (PressThroughScreens()) return;
  if (!FindScene()) return;
  User::Slingshot* sling = slingshot_.get();
  IngredientQueue* queue = queue_.get();
  if (PlayBoard(sling)) return;
  if (!sling->enabled() || queue->InStock.empty()) return;
  if (sling->throwns().count(queue->StockPointer)) return;  // exhausted
  if (!sling->TouchBegan().empty()) return;                  // another mode owns the press
  const int64_t now = Time::frameCount();
  if (now - lastThrowFrame_ < kPressGap) return;
  for (auto it = reserved_.begin(); it != reserved_.end();) it = it->second < now ? reserved_.erase(it) : std::next(it);

  LearnPiece();

  // Each queue position decides once whether this throw goes wrong.
  if (decidedFor_ != queue->StockPointer || decidedTable_ != queue->InStock.size()) {
    decidedFor_ = queue->StockPointer;
    decidedTable_ = queue->InStock.size();
    wantMiss_ = missRate_ > 0 && std::uniform_real_distribution<double>(0, 1)(rng_) < missRate_;
  }

  // The open spots of the loaded sort, with the chains that carry them.
  const std::string& sort = queue->Current().key;
  links_.clear();
  candidates_.clear();
  for (const auto& handle : zone_->spotPoints()) {
    IngredientHotSpot* spot = handle.get();
    const BoxCollider2D* box = spot ? spot->boxBody.get() : nullptr;
    if (!box || !box->enabled() || spot->Sort() != sort) continue;
    Vector3 scale = spot->transform().lossyScale();
    float w = box->size().x * std::fabs(scale.x), h = box->size().y * std::fabs(scale.y);
    candidates_.push_back({spot, LinkOf(&spot->transform()), pieceOuter_ + kCircumscribed * std::max(w, h) * kMayGrow,
                           pieceInner_ + 0.5f * std::min(w, h) * kMayShrink - kSureMargin});
  }

  float topY = 1e9f;
  if (const auto* area = zone_->gameObject()->GetComponent<BoxCollider2D>()) {
    const Transform& zt = zone_->transform();
    topY = zt.position().y + (area->offset().y + 0.5f * area->size().y) * std::fabs(zt.lossyScale().y);
  }
  const Vector3 spawn = sling->SpawnPoint();
  Hit hit = FirstHit(spawn.xy(), topY);
  // A good throw meets a spot no earlier piece is heading for, right in its middle.
  bool good = hit.spot && hit.sure && !reserved_.count(hit.spot->index());
  // A wrong moment: the piece would meet no spot squarely.
  if (wantMiss_ ? good : !good) return;
  if (good) reserved_[hit.spot->index()] = now + hit.frames + kReserveSlack;
  const Vector3 at = sling->transform().position();
  press_({at.x, at.y});
  lastThrowFrame_ = now;
  ++throws_;
}

// ---- The daily challenge.

bool AutoplayBot::RewardedReady() {
  ProjectContext* app = ProjectContext::Instance();
  if (!app || !app->hasRun()) return false;
  IsRewardedLoaded loaded = app->container().Get<IsRewardedLoaded>(Injection::Optional{});
  return loaded && loaded();
}

bool AutoplayBot::VideoLoaded() {
  ProjectContext* app = ProjectContext::Instance();
  if (!app || !app->hasRun()) return false;
  IsRewardedReady ready = app->container().Get<IsRewardedReady>(Injection::Optional{});
  return ready && ready();
}

bool AutoplayBot::TapNamed(const char* name) {
  if (!tapScreen_) return false;
  GameObject* go = Engine::Current()->activeScene().Find(name);
  Button* button = go ? go->GetComponent<Button>() : nullptr;
  if (!button || !go->activeInHierarchy() || !button->IsInteractable()) return false;
  const int64_t now = Time::frameCount();
  if (dailyTapFrame_ < 0) dailyTapFrame_ = now + kMenuGlance;  // a look before the first tap
  if (now < dailyTapFrame_) return true;
  Vector2 corners[4];
  RectTransform::Of(*go).GetCanvasCorners(corners);
  tapScreen_(Canvas::CanvasToScreen((corners[0] + corners[2]) * 0.5f));
  dailyTapFrame_ = now + kMenuRetry;
  return true;
}

bool AutoplayBot::DailyMenu() {
  Scene& s = Engine::Current()->activeScene();
  if (s.buildIndex() != int(SCENE_TYPE::MAIN_SCENE)) return false;
  GameObject* entry = s.Find("daily_detail_screen");
  if (!entry) {
    TapNamed("DailyButton");
    return true;
  }
  GameObject* panel = s.Find("SkipPanel");
  if (panel && panel->activeInHierarchy()) {
    // The confirm waits for a loaded video; with none the panel is cancelled.
    if (!TapNamed("Confirm")) TapNamed("Cancel");
    return true;
  }
  if (TapNamed("StartButton")) return true;
  // Done for this period: the next daily level is a video away, or else the period's end.
  // The skip asks the network alone, not the continue pacing.
  if (VideoLoaded()) TapNamed("SkipButton");
  return true;
}

namespace {
// An open screen sits at the root of its scene.
bool HasRoot(const Scene& s, const char* name) {
  for (int i = 0; i < s.rootCount(); ++i)
    if (s.GetRoot(i)->name == name) return true;
  return false;
}
}  // namespace

bool AutoplayBot::DailyScreens() {
  Scene& s = Engine::Current()->activeScene();
  if (s.buildIndex() != int(SCENE_TYPE::DAILY_SCENE)) return false;
  if (HasRoot(s, Challenges::Daily::DailyRewardScreen::kScreenId)) {
    TapNamed("Claim");
    return true;
  }
  if (HasRoot(s, Challenges::Daily::DailyRetryScreen::kScreenId)) {
    TapNamed(RewardedReady() ? "Retry" : "Decline");
    return true;
  }
  dailyTapFrame_ = -1;
  return false;
}

}  // namespace QV::App
