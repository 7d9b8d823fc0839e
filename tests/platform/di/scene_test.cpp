/*
 * Checks bindings whose objects live in the scene: components made on new or existing objects,
 * template instances, factories, and contexts that wire a whole scene. The fixture's Round with
 * number 5 is the value followed through, so a component that reads 5 in Awake was injected first.
 * g_log records the order of calls where order matters. The last test uses two levels of
 * container: an app-wide one in the persistent scene, and the loaded scene's own, which has the
 * first as its parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/di/injectable.h"
#include "platform/di/project_context.h"
#include "platform/di/scene_context.h"
#include "support/fixture.h"

namespace QV::DiTest {

namespace {
std::vector<std::string> g_log;  // outlives the fixture's engine teardown
}

struct Round {
  int number = 0;
};

class Placer : public Component {
  PZ_INJECTABLE(Placer, Field(&Placer::round))

 public:
  // Three outcomes can be told apart: -2 means Awake did not run, -1 that it ran without a Round,
  // and 5 that injection came first.
  void Awake() override { numberAtAwake = round ? round->number : -1; }
  Round* round = nullptr;
  int numberAtAwake = -2;
};

class SceneBindings : public Testing::EngineTest {
 protected:
  SceneBindings() {
    g_log.clear();
    round.number = 5;
    c.Bind<Round>().FromInstance(&round);
  }
  // Bound by address, so it has to outlive the container and is declared before it.
  Round round;
  DiContainer c;
};

TEST_F(SceneBindings, NewComponentsAreNamedPlacedAndInjectedBeforeAwake) {
  GameObject* table = NewObject("table");
  c.Bind<Placer>().FromNewComponentOnNewObject("placer", &table->transform()).AsSingle();
  // With no name given the object takes the class's name, and with no parent it becomes a root of
  // the current scene.
  c.Bind<Placer>().WithId("loose").FromNewComponentOnNewObject();
  c.Bind<Placer>().WithId("added").FromNewComponentOn(table);

  Placer* p = c.Resolve<Placer>();
  EXPECT_EQ(p, c.Resolve<Placer>());
  EXPECT_EQ(p->gameObject()->name, "placer");
  EXPECT_EQ(p->transform().parent(), &table->transform());
  EXPECT_EQ(p->numberAtAwake, 5);

  Placer* loose = c.Resolve<Placer>("loose");
  EXPECT_EQ(loose->gameObject()->name, "Placer");
  EXPECT_EQ(loose->transform().parent(), nullptr);
  EXPECT_EQ(loose->gameObject()->scene(), &scene());

  Placer* added = c.Resolve<Placer>("added");
  EXPECT_EQ(added->gameObject(), table);
  EXPECT_EQ(added->numberAtAwake, 5);
}

TEST_F(SceneBindings, ExistingComponentsAreFoundAsTheyAre) {
  GameObject* go = NewObject("zone");
  Placer* existing = go->AddComponent<Placer>();
  c.Bind<Placer>().FromComponentOn(go);
  EXPECT_EQ(c.Resolve<Placer>(), existing);
  EXPECT_EQ(existing->round, nullptr) << "the scene injects scene components, not the binding";
  Destroy(go);
  // The frame lets Destroy take effect. The request that worked a moment ago must then fail
  // instead of handing out the old pointer again.
  RunFrames(1);
  EXPECT_THROW(c.Resolve<Placer>(), InjectionError);
}

class Screen : public Component {
  PZ_INJECTABLE(Screen, Field(&Screen::round))

 public:
  Round* round = nullptr;
};
class LevelUpScreen : public Screen {
  PZ_INJECTABLE(LevelUpScreen, Inherit<Screen>(), Field(&LevelUpScreen::title, "title"))

 public:
  void Awake() override { g_log.push_back("awake " + title); }
  std::string title;
};
class RankUpScreen : public LevelUpScreen {};  // no description of its own
class Badge : public Component {
  // The int is optional because no binding supplies one when the screen template is injected; a
  // factory passes it in through Create.
  PZ_INJECTABLE(Badge, Field(&Badge::round), Method(&Badge::Show, Injection::Optional{}))

 public:
  void Show(int n) { shown = n; }
  Round* round = nullptr;
  int shown = -1;
};

Template ScreenTemplate() {
  return Template{"LevelUp", [](GameObject& root) {
                    root.AddComponent<LevelUpScreen>();
                    // The badge sits on a child object, which shows that injection goes through
                    // the whole tree and not just the root.
                    root.scene()->CreateObject("badge", &root.transform())->AddComponent<Badge>();
                  }};
}

TEST_F(SceneBindings, TemplateInstancesAreInjectedWholeAndResolvedById) {
  c.Bind<std::string>().WithId("title").FromInstance(std::string("Level up!"));
  // Bound under the base Screen: a LevelUpScreen on the root satisfies the request, and its real
  // class decides which description is used.
  c.Bind<Screen>().WithId("level_up").FromComponentInNewTemplate(ScreenTemplate()).AsTransient();

  // A raw pointer can be asked for here although the binding is transient, because the component
  // belongs to its game object.
  Screen* first = c.Resolve<Screen>("level_up");
  Screen* second = c.Resolve<Screen>("level_up");
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
  auto* screen = dynamic_cast<LevelUpScreen*>(first);
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title, "Level up!") << "the root's own class description, found from the base";
  EXPECT_EQ(screen->round, &round);
  EXPECT_EQ(g_log, (std::vector<std::string>{"awake Level up!", "awake Level up!"}));
  Badge* badge = first->transform().GetChild(0)->gameObject()->GetComponent<Badge>();
  EXPECT_EQ(badge->round, &round);

  // A class that declares nothing takes its nearest described base's description.
  GameObject* go = NewObject("rank");
  auto* rank = go->AddComponent<RankUpScreen>();
  c.InjectGameObject(go);
  EXPECT_EQ(rank->title, "Level up!");
  EXPECT_EQ(rank->round, &round);
}

// The int is what Create takes and what reaches Badge::Show; the Round still comes from the
// container.
class BadgeFactory : public Factory<Badge, int> {};

TEST_F(SceneBindings, FactoriesMakeComponentsOnDemand) {
  Template badge{"badge", [](GameObject& root) { root.AddComponent<Badge>(); }};
  c.BindFactory<Badge, BadgeFactory>().FromComponentInNewTemplate(badge);
  BadgeFactory* factory = c.Resolve<BadgeFactory>();
  Badge* a = factory->Create(1);
  Badge* b = factory->Create(2);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->shown, 1);
  EXPECT_EQ(b->shown, 2);
  EXPECT_EQ(b->round, &round);
  EXPECT_EQ(scene().rootCount(), 2);
}

// A table scene in miniature: a scene component needed by a non-lazy binding is injected
// when that binding asks for it; the other components when the queue flushes; the installer
// starts last; everything before Awake.
class Queue : public Component {
  PZ_INJECTABLE(Queue, Method(&Queue::Refill))

 public:
  void Refill(Round* r) {
    refilledWith = r->number;
    g_log.push_back("queue refill");
  }
  void Awake() override { g_log.push_back("queue awake"); }
  int refilledWith = -1;
};
class Zone : public Component {
  PZ_INJECTABLE(Zone, Method(&Zone::Place))

 public:
  // No binding names Zone: the scene context finds the component in its scene and injects it.
  void Place(Queue*) { g_log.push_back("zone place"); }
  void Awake() override { g_log.push_back("zone awake"); }
};
class Highlight : public IDisposable {
  PZ_INJECTABLE(Highlight, Method(&Highlight::Show))

 public:
  void Show(Queue* q) { g_log.push_back("highlight sees " + std::to_string(q->refilledWith)); }
  void Dispose() override { g_log.push_back("highlight dispose"); }
};
class TableInstaller : public Component, public Installer, public IInitializable {
 public:
  void InstallBindings(DiContainer& c) override {
    g_log.push_back("install");
    c.Bind<Queue>().FromComponentOn(gameObject());
    c.Bind<Highlight>().AsSingle().NonLazy();
    // Binding itself puts the installer in the container, which is how its Initialize comes to be
    // called.
    c.Bind<TableInstaller>().FromInstance(this);
  }
  void Initialize() override { g_log.push_back("table start"); }
};
class Timer : public Component {};

TEST_F(SceneBindings, SceneContextsInstallInjectAndStartTheirScene) {
  ProjectContext& app = ProjectContext::Create([this](ProjectContext& pc) {
    pc.AddBindings([this](DiContainer& app) {
      app.Bind<Round>().FromInstance(&round);
      app.Bind<Timer>().FromNewComponentOnNewObject().AsSingle().NonLazy();
    });
  });
  EXPECT_EQ(&ProjectContext::Create(), &app) << "made once";
  EXPECT_EQ(ProjectContext::Instance(), &app);
  EXPECT_EQ(app.gameObject()->scene(), &engine->persistentScene());

  engine->RegisterScene(2, "GAME_SCENE", [](Scene& s) {
    auto* context = s.CreateObject("SceneContext")->AddComponent<SceneContext>();
    GameObject* slingshot = s.CreateObject("slingshot");
    slingshot->AddComponent<Queue>();
    context->AddInstaller(slingshot->AddComponent<TableInstaller>());
    s.CreateObject("zone")->AddComponent<Zone>();
  });
  engine->RegisterScene(1, "MAIN_SCENE", [](Scene&) {});
  engine->LoadScene(2);

  // Building Highlight pulls in the Queue, so the refill comes before Highlight reads 5. The later
  // flush reaches the Zone and does not refill the Queue again. Round is bound just in the parent
  // container, so the 5 has come through it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"install", "queue refill", "highlight sees 5", "zone place", "table start",
                                             "queue awake", "zone awake"}));
  SceneContext* context = SceneContext::Find(scene());
  ASSERT_TRUE(context);
  EXPECT_EQ(context->container().parent(), &app.container());
  Timer* timer = context->container().Resolve<Timer>();
  EXPECT_EQ(timer->gameObject()->scene(), &engine->persistentScene());

  g_log.clear();
  engine->LoadScene(1);
  // Highlight is the one object here that logs its end, and it goes with the scene's container.
  EXPECT_EQ(g_log, (std::vector<std::string>{"highlight dispose"}));
  EXPECT_EQ(ProjectContext::Instance(), &app);
  EXPECT_EQ(app.container().Resolve<Timer>(), timer) << "app-wide objects survive the scene";
}

}  // namespace QV::DiTest
