/*
 * Runs small recording components through engine frames and compares what was called, in which
 * order and on which frame. The fixture supplies the engine and its scene; a test builds objects
 * with NewObject, lets time pass with RunFrames, then reads a log, a handle or a position.
 * Creation and activation calls arrive at once, while destruction and scene loads are seen only
 * after a frame has run, so many checks come in pairs around RunFrames. Other tests cover the
 * transform hierarchy, component lookup by type, and which frame steps reach a component.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/time.h"
#include "support/fixture.h"

namespace QV {
namespace {

using Testing::EngineTest;

// Records every lifecycle call with the frame it happened in.
struct Recorder : Component {
  // Not owned. It has to outlive the component, because OnDestroy still writes through it.
  std::vector<std::string>* out;
  std::string tag;
  Recorder(std::vector<std::string>* o, std::string t) : out(o), tag(std::move(t)) {}
  // Entries read tag, colon, call, for example "a:Awake", so several recorders can share one log
  // and stay distinguishable.
  void Note(const char* what) { out->push_back(tag + ":" + what); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

// Outlives the engine, whose teardown still reports OnDestroy.
std::vector<std::string> g_log;

struct Lifecycle : EngineTest {
  // The log is shared by the tests of this suite, and the teardown of the previous engine may have
  // added OnDestroy entries after that test's body ended.
  Lifecycle() { g_log.clear(); }
};

TEST_F(Lifecycle, OrderFromCreationToDestruction) {
  auto& log = g_log;
  GameObject* go = NewObject();
  go->AddComponent<Recorder>(&log, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  // Start comes once, before the first Update. The second frame adds just Update and LateUpdate,
  // which makes seven entries in all.
  RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate",
                                           "a:Update", "a:LateUpdate"}));
  log.clear();
  Destroy(go);
  EXPECT_TRUE(log.empty()) << "destruction waits for the end of the frame";
  // The object is still alive here, so the raw pointer may be used until the next frame has run.
  EXPECT_TRUE(HandleOf(go));
  RunFrames(1);
  // An object marked for destruction still gets its updates in that frame, and OnDisable precedes
  // OnDestroy.
  EXPECT_EQ(log, (std::vector<std::string>{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(Lifecycle, DestroyedHandlesTurnEmptyAndTwiceIsHarmless) {
  GameObject* go = NewObject();
  auto* c = go->AddComponent<Component>();
  // Handles are taken while the objects live; after the frame the raw pointers dangle and only the
  // handles may be asked.
  Handle<GameObject> hg = HandleOf(go);
  Handle<Component> hc = HandleOf(c);
  Destroy(go);
  Destroy(go);
  RunFrames(1);
  EXPECT_FALSE(hg);
  EXPECT_FALSE(hc);
  EXPECT_EQ(scene().rootCount(), 0);
  // One more frame shows that the second request left nothing behind to act on.
  RunFrames(1);
}

TEST_F(Lifecycle, DelayedDestruction) {
  GameObject* go = NewObject();
  auto h = HandleOf(go);
  Destroy(go, 0.5f);
  // The counts fit a frame step of 1/60 s: 29 frames make about 0.483 s, short of the delay, and
  // the 30th reaches 0.5 s.
  RunFrames(29);
  EXPECT_TRUE(h);
  RunFrames(1);
  EXPECT_FALSE(h);
}

TEST_F(Lifecycle, InactiveObjectsWakeOnActivationAndDisableWithParent) {
  auto& log = g_log;
  GameObject* parent = NewObject("p");
  GameObject* child = NewObject("c", &parent->transform());
  // Has to come before AddComponent, which would otherwise call Awake and OnEnable on the spot.
  child->SetActive(false);
  child->AddComponent<Recorder>(&log, "c");
  EXPECT_TRUE(log.empty());
  child->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  log.clear();
  parent->SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisable"}));
  // Switching off the parent leaves the child's own flag alone and changes only the combined
  // state, so the child got OnDisable without a SetActive of its own.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  RunFrames(1);
  EXPECT_EQ(log.size(), 1u) << "inactive objects neither start nor update";
}

TEST_F(Lifecycle, DisabledComponentSkipsUpdatesAndStartsWhenEnabled) {
  auto& log = g_log;
  auto* r = NewObject()->AddComponent<Recorder>(&log, "r");
  // Awake and OnEnable have already run inside AddComponent, so this adds OnDisable, and the frame
  // that follows owes the component nothing, not even Start.
  r->SetEnabled(false);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:OnDisable"}));
  log.clear();
  // Enabling again repeats OnEnable but not Awake. The Start held back earlier now runs ahead of
  // the first Update.
  r->SetEnabled(true);
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"r:OnEnable", "r:Start", "r:Update", "r:LateUpdate"}));
}

TEST_F(Lifecycle, TemplatesWakeOnceBuiltAndSceneLoadsAtFrameEnd) {
  auto& log = g_log;
  // The builder attaches components to root and child without waking them. "built" is therefore
  // logged first, and then the root wakes and is enabled before the child.
  Template t{"piece", [&](GameObject& root) {
               root.AddComponent<Recorder>(&log, "root");
               scene().CreateObject("child", &root.transform())->AddComponent<Recorder>(&log, "child");
               log.push_back("built");
             }};
  GameObject* a = Instantiate(t, Vector3{1, 2, 0});
  EXPECT_EQ(log, (std::vector<std::string>{"built", "root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
  EXPECT_EQ(a->transform().position(), (Vector3{1, 2, 0}));
  ASSERT_NE(a->transform().Find("child"), nullptr);

  int loaded = 0;
  engine->RegisterScene(2, "GAME_SCENE", [&](Scene& s) { s.CreateObject("fresh"); });
  // The handler stores the build index, so the value 2 proves both that the event fired and that
  // it carried the registered scene.
  engine->sceneLoaded().Subscribe([&](Scene& s) { loaded = s.buildIndex(); });
  GameObject* keep = NewObject("keep");
  DontDestroyOnLoad(keep);
  // The load destroys what was not marked to be kept, so the outcome is read through handles and
  // not through a or keep.
  auto hk = HandleOf(keep), ha = HandleOf(a);
  // Asks for the load in the middle of a frame, from an Update. A local struct cannot reach the
  // test's variables, hence Engine::Current().
  struct Loader : Component {
    void Update() override { Engine::Current()->LoadScene(2); }
  };
  NewObject()->AddComponent<Loader>();
  RunFrames(1);
  EXPECT_EQ(loaded, 2);
  EXPECT_FALSE(ha);
  EXPECT_TRUE(hk);
  EXPECT_NE(scene().Find("fresh"), nullptr);
}

TEST_F(Lifecycle, TransformHierarchy) {
  GameObject* table = NewObject("table");
  table->transform().SetPosition({0, 3, 0});
  table->transform().SetLocalRotationZ(90);
  GameObject* spot = NewObject("spot", &table->transform());
  // The table's quarter turn carries local (1, 0) to (0, 1); added to the table's (0, 3) that
  // gives (0, 4). The same turn points the spot's up vector along -x.
  spot->transform().SetLocalPosition({1, 0, 0});
  Vector3 p = spot->transform().position();
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 4, 1e-5);
  EXPECT_NEAR(spot->transform().up().x, -1, 1e-5);

  // Reparenting to the root keeps the world position, or the local one.
  GameObject* piece = NewObject("piece");
  piece->transform().SetPosition({2, 3, 0});
  piece->transform().SetParent(&table->transform(), true);
  Vector3 w = piece->transform().position();
  EXPECT_NEAR(w.x, 2, 1e-5);
  EXPECT_NEAR(w.y, 3, 1e-5);
  // Local (0, -2) under the table; a further quarter turn carries it to (0, 5).
  table->transform().SetLocalRotationZ(180);
  w = piece->transform().position();
  EXPECT_NEAR(w.x, 0, 1e-5);
  EXPECT_NEAR(w.y, 5, 1e-5);
  // Passing false keeps the local (0, -2), which without a parent is also the world position. The
  // piece is a root again beside the table, hence two roots; the spot stays under the table.
  piece->transform().SetParent(nullptr, false);
  EXPECT_NEAR(piece->transform().position().y, -2, 1e-5);
  EXPECT_EQ(scene().rootCount(), 2);
}

// A child's world position, asked before and after each kind of write to an ancestor
// (world maps are cached between writes).
TEST_F(Lifecycle, WorldPositionFollowsEveryWrite) {
  GameObject* root = NewObject("root");
  GameObject* mid = NewObject("mid", &root->transform());
  GameObject* leaf = NewObject("leaf", &mid->transform());
  leaf->transform().SetLocalPosition({1, 0, 0});
  GameObject* other = NewObject("other");
  other->transform().SetPosition({0, 10, 0});
  struct Case {
    const char* what;
    std::function<void()> write;
    Vector3 expected;
  };
  Transform& m = mid->transform();
  // The cases build on each other, so their order matters. After the first, mid stands at (2, 0);
  // the quarter turn puts the leaf at (2, 1), the half turn at (1, 0), and scale 3 at 2 - 3 = -1.
  std::vector<Case> cases = {
      {"local position", [&] { m.SetLocalPosition({2, 0, 0}); }, {3, 0, 0}},
      {"rotate", [&] { m.Rotate(90); }, {2, 1, 0}},
      {"local rotation", [&] { m.SetLocalRotationZ(180); }, {1, 0, 0}},
      {"local scale", [&] { m.SetLocalScale({3, 3, 1}); }, {-1, 0, 0}},
      {"root position", [&] { root->transform().SetPosition({0, 5, 0}); }, {-1, 5, 0}},
      {"world rotation", [&] { m.SetRotationZ(0); }, {5, 5, 0}},
      {"leaf moved", [&] { leaf->transform().SetLocalPosition({0, 1, 0}); }, {2, 8, 0}},
      {"new parent, local kept", [&] { m.SetParent(&other->transform(), false); }, {2, 13, 0}},
  };
  // Reading the position before the write makes sure there is a cached map to go stale; otherwise
  // a write that forgot to invalidate it could still pass.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    (void)leaf->transform().position();
    c.write();
    Vector3 p = leaf->transform().position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4);
  }
}

struct IThing {
  virtual ~IThing() = default;
};
struct Base : Component {};
// IThing is a second base unrelated to Component, so its pointer may differ from the component's
// address. The checks convert with static_cast before comparing.
struct Derived : Base, IThing {};
struct Other : Component {};

// Lookups by own type, base and interface, asked cold and again once the answers are
// cached, on objects whose components share bases.
TEST_F(Lifecycle, ComponentLookupsByTypeBaseAndInterface) {
  GameObject* a = NewObject("a");
  auto* other = a->AddComponent<Other>();
  auto* derived = a->AddComponent<Derived>();
  GameObject* b = NewObject("b");
  auto* base = b->AddComponent<Base>();
  // The second pass meets the same state as the first, because extra is removed at the end of each
  // pass.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(a->GetComponent<Derived>(), derived);
    EXPECT_EQ(a->GetComponent<Base>(), derived);
    EXPECT_EQ(a->GetComponent<IThing>(), static_cast<IThing*>(derived));
    EXPECT_EQ(a->GetComponent<Other>(), other);
    // Both components of a match here, and the one added first is returned.
    EXPECT_EQ(a->GetComponent<Component>(), other);
    EXPECT_EQ(b->GetComponent<Base>(), base);
    EXPECT_EQ(b->GetComponent<Derived>(), nullptr);
    EXPECT_EQ(b->GetComponent<IThing>(), nullptr);
    EXPECT_EQ(b->GetComponent<Other>(), nullptr);
    // Added after b has answered null for Derived and IThing; the new component must be found
    // despite those earlier answers.
    auto* extra = b->AddComponent<Derived>();
    EXPECT_EQ(b->GetComponents<Base>(), (std::vector<Base*>{base, extra}));
    EXPECT_EQ(b->GetComponent<IThing>(), static_cast<IThing*>(extra));
    Destroy(extra);
    // Destroying a component is deferred as well, so a frame has to run before b is back to base
    // alone.
    RunFrames(1);
  }
  EXPECT_EQ(b->GetComponents<Base>(), (std::vector<Base*>{base}));
}

// Updates follow the hierarchy as it is when each call is due: reordering, disabling by
// an earlier update, moving under an inactive parent, objects made during an update.
TEST_F(Lifecycle, UpdatesFollowHierarchyChanges) {
  std::vector<std::string> seen;
  struct Tick : Component {
    std::vector<std::string>* out;
    std::function<void()> hook;
    explicit Tick(std::vector<std::string>* o) : out(o) {}
    void Update() override {
      out->push_back(gameObject()->name);
      // Empties the hook before calling it, so it runs once even though Update comes again next
      // frame.
      if (hook) std::exchange(hook, nullptr)();
    }
  };
  auto* a = NewObject("a")->AddComponent<Tick>(&seen);
  auto* b = NewObject("b")->AddComponent<Tick>(&seen);
  auto* c = NewObject("c")->AddComponent<Tick>(&seen);
  GameObject* shelf = NewObject("shelf");
  shelf->SetActive(false);
  auto frame = [&] {
    seen.clear();
    RunFrames(1);
    return seen;
  };
  using L = std::vector<std::string>;
  EXPECT_EQ(frame(), (L{"a", "b", "c"}));
  EXPECT_EQ(frame(), (L{"a", "b", "c"}));
  c->transform().SetSiblingIndex(0);
  EXPECT_EQ(frame(), (L{"c", "a", "b"}));
  // Runs inside a's Update, before b's turn, so b is already skipped in that same frame.
  a->hook = [&] { b->SetEnabled(false); };
  EXPECT_EQ(frame(), (L{"c", "a"}));
  b->SetEnabled(true);
  EXPECT_EQ(frame(), (L{"c", "a", "b"}));
  b->transform().SetParent(&shelf->transform());
  EXPECT_EQ(frame(), (L{"c", "a"}));
  // The lambda runs during c's Update. The new object d becomes the last root, behind the shelf,
  // which explains the final order c, a, b, d.
  c->hook = [&] { NewObject("d")->AddComponent<Tick>(&seen); };
  EXPECT_EQ(frame(), (L{"c", "a"})) << "made during the update: starts next frame";
  EXPECT_EQ(frame(), (L{"c", "a", "d"}));
  shelf->SetActive(true);
  EXPECT_EQ(frame(), (L{"c", "a", "b", "d"})) << "b now sits under the shelf, before d";
}

// The loop visits a component only for the steps its type overrides; an override it
// cannot see (private, or inherited from a base) still counts.
struct OnlyLate : Component {
  int* n;
  explicit OnlyLate(int* c) : n(c) {}
  void LateUpdate() override { ++*n; }
};
class PrivateUpdate : public Component {
 public:
  explicit PrivateUpdate(int* c) : n(c) {}

 private:
  int* n;
  void Update() override { ++*n; }
};
struct InheritsUpdate : PrivateUpdate {
  using PrivateUpdate::PrivateUpdate;
};
struct Plain : Component {};
static_assert(detail::FrameHooksOf<Plain>() == 0);
static_assert(detail::FrameHooksOf<OnlyLate>() == detail::kLateUpdateHook);
// Tests one bit, unlike the exact comparison above, so other hooks could be set without failing
// it.
static_assert(detail::FrameHooksOf<InheritsUpdate>() & detail::kUpdateHook);

TEST_F(Lifecycle, StepsReachOverridesHoweverDeclared) {
  int late = 0, updates = 0;
  GameObject* go = NewObject();
  go->AddComponent<Plain>();
  go->AddComponent<OnlyLate>(&late);
  go->AddComponent<PrivateUpdate>(&updates);
  go->AddComponent<InheritsUpdate>(&updates);
  RunFrames(3);
  EXPECT_EQ(late, 3);
  // Two components count into updates, PrivateUpdate and InheritsUpdate, so three frames give 2 x
  // 3 = 6.
  EXPECT_EQ(updates, 6);
}

}  // namespace
}  // namespace QV
