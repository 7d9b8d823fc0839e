/*
 * Builds a full-screen ad and a banner once, both hidden, then shows them by switching their root
 * objects on and off. Get finds or creates the component through its object's name in the
 * persistent scene, and Awake builds the element tree. Show stores the ad and its callback, Update
 * advances elapsed_, and Refresh derives the picture, progress and countdown from it until a press
 * on the close button reaches Close, which reports the ending. The banner has its own callback and
 * runs independently of the full-screen state.
 */
#include "platform/sdk/ads_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/format.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace QV::Sdk {

namespace {

// Also the lookup key: Find recognises the overlay by this name alone.
constexpr const char* kObjectName = "[Ads overlay]";
constexpr int kBannerOrder = 900, kFullScreenOrder = 1000;  // above every game canvas
const Color kBackdrop{0.04f, 0.04f, 0.07f, 1};
const Color kAccent{1.0f, 0.78f, 0.2f, 1};
// What the "video" shows, a second each; a plain swatch where a picture is missing.
const char* const kClipFrames[] = {"sprites/ingredients/pepper", "sprites/ingredients/mushroom",
                                   "sprites/ingredients/olive", "sprites/ingredients/ham"};

GameObject* Element(GameObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                    Vector2 position, Vector2 size) {
  GameObject* go = parent.scene()->CreateObject(name, &parent.transform());
  RectTransform::Of(*go).Set(anchorMin, anchorMax, pivot, position, size);
  return go;
}

Image* Fill(GameObject* go, Color color, bool raycast) {
  auto* image = go->AddComponent<Image>();
  image->SetColor(color);
  image->raycastTarget = raycast;
  return image;
}

Text* Label(GameObject* go, std::string text, float size, Color color, bool bold = false) {
  auto* label = go->AddComponent<Text>();
  label->SetText(std::move(text));
  label->fontSize = size;
  label->SetColor(color);
  label->bold = bold;
  // Labels are not raycast targets, so one lying over a button leaves the press to the button's
  // own image.
  label->raycastTarget = false;
  return label;
}

Button* CloseButton(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size, float font) {
  // The same anchor serves as minimum and maximum, which pins the button to a point and lets size
  // set its extent; the label inside uses anchors 0 to 1 to cover it.
  GameObject* go = Element(parent, name, anchor, anchor, {0.5f, 0.5f}, position, size);
  Fill(go, {0.95f, 0.95f, 0.95f, 0.92f}, true);
  auto* button = go->AddComponent<Button>();
  GameObject* text = Element(*go, "Label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  Label(text, "CLOSE", font, {0.1f, 0.1f, 0.12f, 1}, true);
  return button;
}

}  // namespace

// Searches on each call instead of keeping a static pointer, so a result cannot outlast the engine
// it came from.
AdOverlay* AdOverlay::Find() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  GameObject* go = engine->persistentScene().Find(kObjectName);
  return go ? go->GetComponent<AdOverlay>() : nullptr;
}

AdOverlay* AdOverlay::Get() {
  if (AdOverlay* o = Find()) return o;
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  return engine->persistentScene().CreateObject(kObjectName)->AddComponent<AdOverlay>();
}

void AdOverlay::Awake() { Build(); }

void AdOverlay::Build() {
  GameObject& root = *gameObject();

  // The full-screen ad: an opaque backdrop that also keeps every press off the game.
  GameObject* full = Element(root, "Full screen ad", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  full->AddComponent<Canvas>()->sortingOrder = kFullScreenOrder;
  Fill(Element(*full, "Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), kBackdrop, true);
  header_ = HandleOf(Label(Element(*full, "Header", {0, 1}, {1, 1}, {0.5f, 1}, {0, -60}, {-120, 70}), "", 34,
                           {0.75f, 0.75f, 0.8f, 1}));
  header_->alignment = TextAnchor::MiddleLeft;
  GameObject* screen = Element(*full, "Video", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {960, 1240});
  screen_ = HandleOf(Fill(screen, {0.85f, 0.3f, 0.2f, 1}, false));
  clip_ = HandleOf(Fill(Element(*screen, "Clip", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -160}, {300, 300}),
                        kAccent, false));
  clip_->preserveAspect = true;
  title_ = HandleOf(Label(Element(*screen, "Title", {0, 1}, {1, 1}, {0.5f, 1}, {0, -120}, {-80, 360}), "", 76,
                          Color::white(), true));
  GameObject* bar = Element(*full, "Progress", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -580}, {960, 24});
  Fill(bar, {1, 1, 1, 0.18f}, false);
  progress_ = HandleOf(Fill(Element(*bar, "Played", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), kAccent, false));
  // The bar is stretched over its track once; from then on only its fill amount changes.
  progress_->type = Image::Type::Filled;
  progress_->fillMethod = Image::FillMethod::Horizontal;
  countdown_ = HandleOf(Label(Element(*full, "Countdown", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 180}, {960, 110}), "",
                              58, Color::white(), true));
  Button* close = CloseButton(*full, "Close", {1, 1}, {-150, -150}, {220, 100}, 38);
  close->onClick().Subscribe(this, [this] { Close(); });
  close_ = HandleOf(close->gameObject());
  // Starts hidden; Show or Refresh switches it on when the ad may be closed.
  close_->SetActive(false);
  full_ = HandleOf(full);
  full->SetActive(false);

  // The banner: a strip at the top edge, clear of the slingshot, and narrower than the
  // screen so the corner buttons of a scene's top bar stay in sight.
  GameObject* banner = Element(root, "Banner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  banner->AddComponent<Canvas>()->sortingOrder = kBannerOrder;
  GameObject* strip =
      Element(*banner, "Strip", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -kBannerMargin}, {kBannerWidth, kBannerHeight});
  Fill(strip, {0.13f, 0.36f, 0.62f, 1}, true);
  bannerText_ = HandleOf(Label(Element(*strip, "Text", {0, 0}, {1, 1}, {0, 0.5f}, {28, 0}, {-210, 0}), "", 36,
                               Color::white(), true));
  bannerText_->alignment = TextAnchor::MiddleLeft;
  Button* bannerClose = CloseButton(*strip, "Close", {1, 0.5f}, {-90, 0}, {150, 76}, 26);
  bannerClose->onClick().Subscribe(this, [this] { CloseBanner(); });
  bannerClose_ = HandleOf(bannerClose->gameObject());
  banner_ = HandleOf(banner);
  banner->SetActive(false);
}

bool AdOverlay::Show(FullScreenAd ad, std::function<void(AdEnd)> closed) {
  // full_ is empty until Build has run, so an overlay that is not built yet refuses the ad as
  // well.
  if (showing_ || !full_) return false;
  ad_ = std::move(ad);
  closed_ = std::move(closed);
  elapsed_ = 0;
  // Matches no frame index, so the first Refresh of a playable ad loads its picture.
  clipFrame_ = size_t(-1);
  showing_ = true;
  header_->SetText(Format("{0} test ad  ·  {1}", ad_.network, ad_.rewarded ? "rewarded video" : "interstitial"));
  title_->SetText(ad_.unavailable ? "This video could not be played" : "HOT OVEN DEALS\n<size=48>Every pizza, every night</size>");
  screen_->SetColor(ad_.unavailable ? Color{0.25f, 0.25f, 0.28f, 1} : Color{0.85f, 0.3f, 0.2f, 1});
  clip_->gameObject()->SetActive(!ad_.unavailable);
  progress_->SetFillAmount(0);
  // Set either way, because the button may still be active from the previous ad.
  close_->SetActive(ad_.unavailable || ad_.closableAfter <= 0);
  full_->SetActive(true);
  // Fills in the countdown at once, so the last ad's text is not left up until the next Update.
  Refresh();
  return true;
}

// Close hides the parent but leaves the button's own active flag alone, so that flag counts only
// while an ad is showing.
bool AdOverlay::closeOffered() const { return showing_ && close_ && close_->activeSelf(); }

namespace {
Vector2 MiddleOnScreen(GameObject* go) {
  if (!go) return {};
  Vector2 corners[4];
  RectTransform::Of(*go).GetCanvasCorners(corners);
  // Corners 0 and 2 are diagonal opposites, so their average is the centre: (100, 200) and (320,
  // 300) give (210, 250). The result is then converted to screen coordinates.
  return Canvas::CanvasToScreen((corners[0] + corners[2]) * 0.5f);
}
}  // namespace

Vector2 AdOverlay::closeScreenPoint() const { return MiddleOnScreen(close_.get()); }

Vector2 AdOverlay::bannerCloseScreenPoint() const { return MiddleOnScreen(bannerClose_.get()); }

void AdOverlay::Update() {
  if (!showing_) return;
  // Time keeps running after the ad has played out, until it is closed; Refresh caps the part used
  // for progress.
  elapsed_ += Time::deltaTime();
  Refresh();
}

void AdOverlay::Refresh() {
  // A notice has no clip, progress or countdown to animate, and Show has already offered its close
  // button.
  if (ad_.unavailable) {
    countdown_->SetText("");
    return;
  }
  const float played = std::min(elapsed_, ad_.seconds);
  // An ad without length counts as fully played, which also avoids dividing by zero.
  progress_->SetFillAmount(ad_.seconds > 0 ? played / ad_.seconds : 1);
  // The "video": the clip swings across the screen while the colours drift.
  const float phase = float(std::fmod(elapsed_, 2.0f)) / 2.0f;
  RectTransform::Of(*clip_->gameObject()).SetAnchoredPosition({300 * std::sin(phase * 6.2832f), -160});
  // Whole seconds pick the picture, wrapping at the end: 5.3 s gives 5 % 4 = 1, the mushroom.
  const size_t frame = size_t(elapsed_) % std::size(kClipFrames);
  // The comma expression records the frame before loading, so a picture that fails to load is not
  // requested again on every update.
  if (frame != clipFrame_ && (clipFrame_ = frame, true))
    if (SpriteRef picture = Sprites::Load(kClipFrames[frame])) {
      clip_->SetSprite(picture);
      clip_->SetColor(Color::white());
    }
  // Halving the sine and adding 0.5 maps -1..1 to the 0..1 that the blend needs.
  screen_->SetColor(Color::Lerp({0.85f, 0.3f, 0.2f, 1}, {0.62f, 0.18f, 0.42f, 1}, 0.5f + 0.5f * std::sin(elapsed_)));
  // Rounded up, so the count reaches 0 only once the ad has played in full: 2.6 s left shows 3,
  // and 0.1 s left shows 1.
  const int left = int(std::ceil(ad_.seconds - played));
  if (ad_.rewarded) countdown_->SetText(left > 0 ? Format("Reward in {0}", left) : "Reward earned");
  else countdown_->SetText(left > 0 ? Format("Ad · {0}", left) : "");
  if (elapsed_ >= ad_.closableAfter && !close_->activeSelf()) close_->SetActive(true);
}

void AdOverlay::Close() {
  if (!showing_) return;
  // Being closable is not the same as being played: a 5 s ad closable after 2 s and closed at 3 s
  // ends as ClosedEarly.
  const AdEnd end = ad_.unavailable ? AdEnd::Unavailable : elapsed_ >= ad_.seconds ? AdEnd::Played : AdEnd::ClosedEarly;
  showing_ = false;
  full_->SetActive(false);
  // The callback is moved out and the state reset before it runs, so it may call Show for another
  // ad without being refused or having its new callback overwritten.
  auto closed = std::move(closed_);
  closed_ = nullptr;
  if (closed) closed(end);
}

void AdOverlay::ShowBanner(std::string text, std::function<void()> closed) {
  if (!banner_) return;
  bannerText_->SetText(std::move(text));
  bannerClosed_ = std::move(closed);
  banner_->SetActive(true);
}

void AdOverlay::HideBanner() {
  // Hiding from code drops the callback uncalled; only the player's press reports a close.
  bannerClosed_ = nullptr;
  if (banner_) banner_->SetActive(false);
}

bool AdOverlay::bannerShown() const { return banner_ && banner_->activeSelf(); }

void AdOverlay::CloseBanner() {
  // Taken out first because HideBanner clears the member. Running it last lets it put up a new
  // banner that stays visible.
  auto closed = std::move(bannerClosed_);
  HideBanner();
  if (closed) closed();
}

}  // namespace QV::Sdk
