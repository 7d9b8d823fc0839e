/*
 * Runs small physics scenes frame by frame and checks what colliders report, where bodies end up
 * and what the world still holds. The fixture builds trigger areas without a body and solid pieces
 * with one, and gives both a logger that appends to one shared list of strings. Because the list
 * is shared, its order is the order of the callbacks across objects, which several tests compare
 * exactly. Gravity is off, so pieces move only by the velocity or impulse a test gives them.
 * Expected distances rest on 60 frames making one simulated second.
 */
#include <gtest/gtest.h>

#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_impl.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody_2d.h"
#include "support/fixture.h"

namespace QV {
namespace {

// Logs trigger callbacks as "<self> enter <other>".
struct TriggerLog : Component {
  std::vector<std::string>* out;
  // Runs after the entry is written, so a hook that disables the other collider cannot lose the
  // event that triggered it.
  std::function<void(Collider2D&)> onEnter;
  explicit TriggerLog(std::vector<std::string>* o) : out(o) {}
  void OnTriggerEnter2D(Collider2D& other) override {
    out->push_back(gameObject()->name + " enter " + other.gameObject()->name);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit2D(Collider2D& other) override { out->push_back(gameObject()->name + " exit " + other.gameObject()->name); }
};

std::vector<std::string> g_events;

struct Physics : Testing::EngineTest {
  Physics() : world(*engine) {
    // The list is global and outlives each fixture, so entries from an earlier test have to go
    // before this one logs anything.
    g_events.clear();
    world.SetGravity({0, 0});
  }
  // The body of the destructor runs before the member world is destroyed, so whatever goes down
  // with the engine still finds the world alive.
  ~Physics() override { engine.reset(); }

  GameObject* Area(const char* name, Vector3 pos, Vector2 size, Transform* parent = nullptr) {
    GameObject* go = NewObject(name, parent);
    go->transform().SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider2D>();
    box->SetSize(size);
    box->SetTrigger(true);
    go->AddComponent<TriggerLog>(&g_events);
    return go;
  }
  GameObject* Piece(const char* name, Vector3 pos, Vector2 velocity) {
    GameObject* go = NewObject(name);
    go->transform().SetPosition(pos);
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    go->AddComponent<BoxCollider2D>()->SetSize({0.2f, 0.2f});
    rb->SetVelocity(velocity);
    go->AddComponent<TriggerLog>(&g_events);
    return go;
  }
  PhysicsWorld world;
};

TEST_F(Physics, PieceFliesThroughAreaWithEnterThenLeave) {
  Area("zone", {0, 2, 0}, {1, 1});
  GameObject* piece = Piece("piece", {0, 0, 0}, {0, 6});
  RunFrames(60);
  // The zone spans y 1.5 to 2.5 and the piece reaches 0.1 from its centre, so they overlap while
  // the centre is between 1.4 and 2.6. At 6 units a second the piece ends at y 6, well past it.
  EXPECT_EQ(g_events, (std::vector<std::string>{"zone enter piece", "piece enter zone", "zone exit piece", "piece exit zone"}));
  EXPECT_NEAR(piece->transform().position().y, 6, 0.05) << "the dynamic body writes its pose back";
}

TEST_F(Physics, ImpulseChangesMomentumOnce) {
  GameObject* piece = Piece("piece", {0, 0, 0}, {0, 0});
  auto* rb = piece->GetComponent<Rigidbody2D>();
  rb->SetMass(2);
  // An impulse of 10 on mass 2 adds 10 / 2 = 5 units a second. The speed is still 5 after 30
  // frames, so it was applied once, and half a second at 5 covers 2.5 units.
  rb->AddForce({0, 10}, ForceMode::Impulse);
  RunFrames(30);
  EXPECT_NEAR(rb->velocity().y, 5, 1e-3);
  EXPECT_NEAR(piece->transform().position().y, 2.5, 0.05);
}

TEST_F(Physics, AreaOnTurningParentMovesWithIt) {
  GameObject* table = NewObject("table");
  GameObject* spot = Area("spot", {2, 0, 0}, {0.5f, 0.5f}, &table->transform());
  spot->transform().SetLocalPosition({2, 0, 0});
  Piece("piece", {0, -1, 0}, {0, 3});
  table->transform().SetLocalRotationZ(90);  // the spot now sits at (0, 2), on the piece's path
  // The piece climbs from y -1 at 3 units a second and touches the spot at 2 - 0.25 - 0.1 = 1.65,
  // after about 0.88 seconds or 53 frames, so 60 frames are enough.
  RunFrames(60);
  // An assertion rather than an expectation, because the next line would index an empty list.
  ASSERT_GE(g_events.size(), 1u);
  EXPECT_EQ(g_events[0], "spot enter piece");
}

// A collider without a Rigidbody2D follows its object by teleport: moved onto a resting
// piece it reports in the frame of the move, and a solid one moved into a piece's path
// still stops it.
TEST_F(Physics, CollidersWithoutBodyFollowTheirObjectExactly) {
  GameObject* spot = Area("spot", {5, 0, 0}, {0.5f, 0.5f});
  Piece("resting", {0, 0, 0}, {0, 0});
  RunFrames(3);
  EXPECT_TRUE(g_events.empty());
  spot->transform().SetPosition({0, 0, 0});
  RunFrames(1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"spot enter resting", "resting enter spot"}));

  GameObject* wall = NewObject("wall");
  wall->transform().SetPosition({20, 0, 0});
  wall->AddComponent<BoxCollider2D>()->SetSize({4, 0.5f});
  GameObject* flying = Piece("flying", {10, 0, 0}, {0, 6});
  RunFrames(1);
  // The wall's lower face is now at y 1.75, so the piece should stop with its centre near 1.65.
  // Unstopped it would pass y 6.
  wall->transform().SetPosition({10, 2, 0});
  RunFrames(60);
  EXPECT_LT(flying->transform().position().y, 2) << "stopped under the wall";
  EXPECT_NEAR(flying->GetComponent<Rigidbody2D>()->velocity().y, 0, 0.5);
}

TEST_F(Physics, DisabledColliderLeavesSilentlyButSameStepEventsStillArrive) {
  // Two spots overlap the same point; the first to hear of the piece disables it.
  GameObject* a = Area("a", {0, 2, 0}, {1, 1});
  Area("b", {0, 2, 0}, {1, 1});
  GameObject* zone = Area("zone", {0, 2, 0}, {4, 4});
  (void)zone;
  GameObject* piece = Piece("piece", {0, 2, 0}, {0, 0});
  a->GetComponent<TriggerLog>()->onEnter = [](Collider2D& other) { other.SetEnabled(false); };
  RunFrames(1);
  int enters = 0;
  // Counts only the areas' side of each pair; the piece's own entries read "piece enter ..." and
  // do not match.
  for (auto& e : g_events) enters += e.find(" enter piece") != std::string::npos;
  EXPECT_EQ(enters, 3) << "every overlap gathered in the step is reported";
  g_events.clear();
  RunFrames(5);
  EXPECT_TRUE(g_events.empty()) << "a disabled collider leaves without a leave event";
  piece->GetComponent<BoxCollider2D>()->SetEnabled(true);
  RunFrames(1);
  // Three overlaps, each logged once by the area and once by the piece.
  EXPECT_EQ(g_events.size(), 6u) << "re-enabled, it enters all three again";
}

TEST_F(Physics, LayerMatrixAndLayerChanges) {
  world.SetLayerCollision(3, 5, false);
  GameObject* spot = Area("spot", {0, 1, 0}, {1, 1});
  spot->SetLayer(3);
  GameObject* piece = Piece("piece", {0, 1, 0}, {0, 0});
  piece->SetLayer(5);
  RunFrames(2);
  EXPECT_TRUE(g_events.empty());
  // Only the pair of layers 3 and 5 was switched off, so the move to layer 0 has to bring the
  // existing overlap to life without either object moving.
  piece->SetLayer(0);
  RunFrames(1);
  EXPECT_FALSE(g_events.empty());
}

TEST_F(Physics, BodyTypeChangeReportsInTheFrameOfTheChange) {
  Area("spot", {0, 0, 0}, {1, 1});
  GameObject* piece = Piece("piece", {0, 0, 0}, {0, 0});
  auto* rb = piece->GetComponent<Rigidbody2D>();
  rb->SetBodyType(BodyType::Static);
  RunFrames(1);
  // Drops whatever the frame of the change itself logged; only the static frames after it must be
  // silent.
  g_events.clear();
  RunFrames(2);
  EXPECT_TRUE(g_events.empty()) << "two static bodies do not meet";
  rb->SetBodyType(BodyType::Dynamic);
  RunFrames(1);
  EXPECT_EQ(g_events, (std::vector<std::string>{"spot enter piece", "piece enter spot"}));
}

TEST_F(Physics, DestroyedObjectsLeaveNoDanglingEvents) {
  Area("zone", {0, 0, 0}, {2, 2});
  GameObject* piece = Piece("piece", {0, 0, 0}, {0, 0});
  RunFrames(1);
  Destroy(piece);
  RunFrames(3);
  EXPECT_EQ(g_events, (std::vector<std::string>{"zone enter piece", "piece enter zone"}));
  // Only the zone is left at the point, so the destroyed piece's collider is gone from the world
  // too, and the log above shows it left without an exit event.
  EXPECT_EQ(world.OverlapPoint({0, 0}).size(), 1u);
}

// Box2D's step profile stays at zero: the bridge's stand-in timer, not the clock, is what
// the library's step and islands call (losing it costs a quarter of a frame, silently).
TEST_F(Physics, StepsReadNoClock) {
  for (int i = 0; i < 40; ++i) {
    GameObject* go = NewObject("heap");
    // Eight columns by five rows, 0.1 apart with boxes 0.3 wide, so neighbours overlap from the
    // start and the solver has real work to do.
    go->transform().SetPosition({float(i % 8) * 0.1f, float(i / 8) * 0.1f, 0});
    go->AddComponent<Rigidbody2D>();
    go->AddComponent<BoxCollider2D>()->SetSize({0.3f, 0.3f});
  }
  RunFrames(3);
  const b2Profile& p = world.impl().world.GetProfile();
  EXPECT_EQ(p.step, 0.0f);
  EXPECT_EQ(p.solve, 0.0f);
  EXPECT_EQ(p.solveVelocity, 0.0f);
  EXPECT_GT(world.impl().world.GetContactCount(), 0) << "the heap did collide";
}

}  // namespace
}  // namespace QV
