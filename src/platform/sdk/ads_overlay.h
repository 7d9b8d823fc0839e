#pragma once
// What the ad network stand-ins put on the game window: a full-screen ad (a "video" that
// plays for a few seconds, a countdown, a close button that appears when the ad may be
// closed) and a banner strip along the top of the screen, clear of the slingshot.
//
// Built from the UI components on an object of the persistent scene, so it stays over
// scene changes; the networks reach it only from the main thread. One full-screen ad and
// one banner at a time.
#include <functional>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/engine/component.h"

namespace QV {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace QV

namespace QV::Sdk {

struct FullScreenAd {
  std::string network;      // named in the ad's corner
  bool rewarded = false;
  float seconds = 3;        // how long it plays
  float closableAfter = 3;  // the close button appears then (seconds from the start)
  bool unavailable = false; // it cannot play: a notice, and the close button at once
};

// How a full-screen ad ended.
enum class AdEnd { Played, ClosedEarly, Unavailable };

class AdOverlay : public Component {
 public:
  // The running engine's overlay, made on first use; null without an engine. Main thread.
  static AdOverlay* Get();
  // The same without making one.
  static AdOverlay* Find();

  // Shows ad; `closed` runs on the main thread when the player closes it. False (and
  // nothing shown) while another full-screen ad is up.
  bool Show(FullScreenAd ad, std::function<void(AdEnd)> closed);
  bool showing() const { return showing_; }
  // The close button is there to press.
  bool closeOffered() const;
  // The close button's middle as a screen point (design canvas, top left, y down).
  Vector2 closeScreenPoint() const;
  // Seconds the current ad has played.
  float elapsed() const { return elapsed_; }

  // A banner with `text` (rich text, two short lines fit); `closed` runs on the main thread when the player closes it.
  // Replaces the banner shown before (whose `closed` is then not called).
  void ShowBanner(std::string text, std::function<void()> closed);
  void HideBanner();
  bool bannerShown() const;
  // The banner's close button's middle as a screen point.
  Vector2 bannerCloseScreenPoint() const;
  // The banner's size in canvas units, centred at the top of the screen, kBannerMargin below its edge.
  static constexpr float kBannerWidth = 720, kBannerHeight = 120, kBannerMargin = 6;

  void Awake() override;
  void Update() override;

 private:
  void Build();
  void Refresh();
  void Close();
  void CloseBanner();

  Handle<GameObject> full_, banner_, close_, bannerClose_;
  Handle<Image> screen_, clip_, progress_;
  Handle<Text> header_, countdown_, title_, bannerText_;
  FullScreenAd ad_;
  std::function<void(AdEnd)> closed_;
  std::function<void()> bannerClosed_;
  float elapsed_ = 0;
  size_t clipFrame_ = size_t(-1);  // the picture shown now
  bool showing_ = false;
};

}  // namespace QV::Sdk
