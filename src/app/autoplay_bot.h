#pragma once
// The autoplay bot: plays the table like a good player. It fires when an open spot of
// the loaded sort will cross the throw line as the piece arrives, and waits otherwise;
// with a miss rate it fires at a wrong moment on that share of its throws.
#include <functional>
#include <map>
#include <random>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/engine/component.h"

namespace QV {
class IngredientHotSpot;
class IngredientQueue;
namespace User {
class Slingshot;
}
}  // namespace QV

namespace QV::App {

class AutoplayBot : public Component {
 public:
  // press(world point) presses and releases the pointer there.
  AutoplayBot(double missRate, unsigned seed, std::function<void(Vector2)> press);

  void Update() override;
  int throws() const { return throws_; }

  // World position of t's origin `seconds` from now, from the motion clips of it and its
  // parents (positions elsewhere stay as they are).
  static Vector3 PredictWorldPosition(const Transform& t, float seconds);

 private:
  bool FindScene();
  struct Hit {
    IngredientHotSpot* spot = nullptr;  // the first open spot of the sort the piece meets
    int frames = -1;                    // frames until then
    bool sure = false;                  // it meets the spot near its centre
  };
  // Follows a piece fired now through the open spots of its sort.
  Hit FirstHit(const std::vector<IngredientHotSpot*>& spots, float lineX, float y0, float speed) const;

  double missRate_;
  std::mt19937 rng_;
  std::function<void(Vector2)> press_;
  Handle<User::Slingshot> slingshot_;
  Handle<IngredientQueue> queue_;
  std::map<int, int64_t> reserved_;  // spot id -> frame its piece arrives
  int64_t lastThrowFrame_ = -100;
  int throws_ = 0;
  float pieceSpeed_ = 0;  // measured; 0 until a piece has flown
  int decidedFor_ = -1;
  size_t decidedTable_ = 0;
  bool wantMiss_ = false;
};

}  // namespace QV::App
