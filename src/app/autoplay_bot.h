#pragma once
// The autoplay bot: plays the table like a good player. It fires when an open spot of
// the loaded sort will cross the throw line as the piece arrives, and waits otherwise;
// with a miss rate it fires at a wrong moment on that share of its throws.
//
// A full-screen ad stops the play: the bot waits for the ad's close button, as a player
// would once its countdown has run, and taps it a moment later (with the screen tap).
// In the menu it presses play through the real button, as a player would, once the
// button takes presses. On a screen over the table (a continue offer, the restoration,
// the score, a rank-up) it takes the offer or presses on, a moment after the button
// takes presses. On the cheese board it holds and lets go as the trace closes its circle.
//
// It asks the game for what it needs: the slingshot's spawn point and throw, the zone's
// spots and area, the spots' boxes and the motion clips that carry them. Each update it
// resolves the spots' parent chains once and then follows them frame by frame.
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/engine/component.h"

namespace QV {
class AnimationClip;
class IngredientHotSpot;
class IngredientQueue;
class PizzaZone;
namespace User {
class Slingshot;
}
}  // namespace QV

namespace QV::App {

class AutoplayBot : public Component {
 public:
  // press(world point) presses and releases the pointer there.
  AutoplayBot(double missRate, unsigned seed, std::function<void(Vector2)> press);
  // tap(screen point) presses and releases the pointer on the screen, for the UI; without
  // one the bot leaves the menu alone.
  AutoplayBot* SetScreenTap(std::function<void(Vector2)> tap) {
    tapScreen_ = std::move(tap);
    return this;
  }

  // down(world point) presses and keeps the pointer down; up() lets it go. Without them the
  // bot leaves the cheese board alone.
  AutoplayBot* SetHold(std::function<void(Vector2)> down, std::function<void()> up) {
    holdDown_ = std::move(down);
    holdUp_ = std::move(up);
    return this;
  }
  // The daily challenge instead of the pack game: see the daily block below.
  AutoplayBot* SetDaily(bool on) {
    daily_ = on;
    return this;
  }

  void Update() override;
  int throws() const { return throws_; }

 private:
  // One transform of a spot's parent chain, as it moves over the look-ahead.
  struct Link {
    const Transform* transform = nullptr;
    int parent = -1;  // index into links_; -1 for a root
    Vector3 position, scale;  // local values now; a clip replaces the ones it drives
    float rotation = 0;
    const AnimationClip* clip = nullptr;  // playing on it; nullptr: it keeps its pose
    float clipTime = 0, clipSpeed = 0;
    bool moves = false;  // it or a parent plays a clip
    // Local transform (fixed unless a clip plays) and world transform at the step being
    // looked at: axis columns (ax, ay), (bx, by) and origin o.
    float lax = 1, lay = 0, lbx = 0, lby = 1;
    Vector2 lo;
    float ax = 1, ay = 0, bx = 0, by = 1;
    Vector2 o;
  };
  struct Candidate {
    IngredientHotSpot* spot;
    int link;           // the spot's own link
    float reach, sure;  // centre distances: a contact is possible within reach, sure within sure
  };
  struct Hit {
    IngredientHotSpot* spot = nullptr;  // the first open spot of the sort the piece meets
    int frames = -1;                    // frames until then
    bool sure = false;                  // it meets the spot near its centre
  };

  // Presses a button of the topmost open screen (an offer first, then what goes on: a
  // continue, the restart, a close; never the way home or a share); true while one is open.
  bool PressThroughScreens();
  // Plays the cheese board when it waits for a press; true while the bot holds.
  bool PlayBoard(User::Slingshot* sling);
  // True while a full-screen ad is up (the bot closes it when it can).
  bool HandleAd();
  // Presses the menu's play button once it takes presses; true while in the menu.
  bool InMenu();
  bool FindScene();
  // What a thrown piece is: its speed and its box's radii, from a piece in flight once
  // one has been seen in the scene, the designed piece until then.
  void LearnPiece();
  int LinkOf(const Transform* t);
  static void Local(Link& link, Vector3 position, float rotation, Vector3 scale);
  void Place(Link& link, float ahead) const;
  // Follows a piece fired now through the candidates.
  Hit FirstHit(Vector2 from, float topY);

  // ---- The daily challenge. In the menu the bot opens the daily entry and starts the
  // level, or, when this period's challenge is done, skips to the next one through a
  // rewarded video; in the daily scene it claims the reward and answers the retry offer
  // (a video when the continue pacing offers one, else it declines). True while it handled
  // a screen.
  bool DailyMenu();
  bool DailyScreens();
  // Taps the middle of the named UI element of the active scene when it is shown and its
  // button takes presses, at a player's pace; false when it cannot be tapped now.
  bool TapNamed(const char* name);
  static bool RewardedReady();
  // A rewarded video is loaded, whatever the continue pacing says.
  static bool VideoLoaded();
  bool daily_ = false;
  int64_t dailyTapFrame_ = -1;  // the next tap on a daily control is due then; -1: glance first

  double missRate_;
  std::mt19937 rng_;
  std::function<void(Vector2)> press_;
  std::function<void(Vector2)> tapScreen_;
  std::function<void(Vector2)> holdDown_;
  std::function<void()> holdUp_;
  int64_t releaseFrame_ = -1;  // while holding on the cheese board: when to let go; -1: not holding
  int64_t boardGapUntil_ = 0;  // a moment's look at the board before pressing
  int64_t menuPressFrame_ = -100;
  int64_t screenPressFrame_ = -1;  // when to press the open screen's button; -1: no screen seen
  Handle<User::Slingshot> slingshot_;
  Handle<IngredientQueue> queue_;
  Handle<PizzaZone> zone_;
  int64_t nextSearchFrame_ = 0;      // FindScene looks through the scene again from then
  std::map<int, int64_t> reserved_;  // spot id -> frame its piece arrives
  int64_t lastThrowFrame_ = -100;
  int throws_ = 0;
  int64_t closeSeenFrame_ = -1;  // the frame the ad's close button was first seen; -1: none
  float pieceSpeed_ = 0, pieceInner_ = 0, pieceOuter_ = 0;
  bool pieceLearnt_ = false;
  float designedMass_ = 1;  // the table settings' piece, for the first throw of a scene
  Vector2 designedBox_{1, 1};
  int decidedFor_ = -1;
  size_t decidedTable_ = 0;
  bool wantMiss_ = false;
  // Rebuilt each update; kept to reuse their storage.
  std::vector<Link> links_;
  std::vector<Candidate> candidates_;
};

}  // namespace QV::App
