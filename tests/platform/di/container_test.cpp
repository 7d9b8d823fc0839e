/*
 * Covers the rules of DiContainer: how many instances a scope makes, how contracts and ids match,
 * how requests climb to parent containers, who owns a result and when start-up objects are
 * initialized and disposed. Tests bind small types on the fixture's container or a local one, then
 * resolve and compare addresses or values. A request leads to a binding and then to an instance
 * whose own injections are requested in turn, and a condition or method can look back along that
 * chain. Start makes NonLazy objects and initializes; destroying a container disposes, so the
 * disposal tests put it in an inner scope.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/enum_name.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/di/injectable.h"
#include "support/fixture.h"

namespace QV::DiTest {

PZ_ENUM(LEVEL_VALUE, CURRENT = 0, BEST = 1)
enum class PlainId { FIRST = 0 };  // no PZ_ENUM: printed by number

// Kind tells which implementation was injected: 1 for Foo, 2 for OtherFoo, 3 for FooBar.
struct IFoo {
  virtual ~IFoo() = default;
  virtual int Kind() const = 0;
};
struct IBar {
  virtual ~IBar() = default;
};
struct Foo : IFoo {
  int Kind() const override { return 1; }
};
struct OtherFoo : IFoo {
  int Kind() const override { return 2; }
};
struct FooBar : IBar, IFoo {  // IFoo is not at offset 0: casts must adjust
  int Kind() const override { return 3; }
};

struct UsesFoo {
  PZ_INJECTABLE(UsesFoo, Field(&UsesFoo::foo))
 public:
  IFoo* foo = nullptr;
};
struct AlsoUsesFoo {
  PZ_INJECTABLE(AlsoUsesFoo, Field(&AlsoUsesFoo::foo))
 public:
  IFoo* foo = nullptr;
};

class DiContainerTest : public ::testing::Test {
 protected:
  DiContainerTest() { Debug::SetEchoToStderr(false); }  // the errors tests provoke
  DiContainer c;
};

TEST_F(DiContainerTest, ScopesDecideHowOftenInstancesAreMade) {
  c.Bind<Foo>().AsTransient();
  c.Bind<OtherFoo>().AsCached();
  // Both temporaries live until the end of the statement, so the second Foo cannot reuse the
  // address of the first.
  EXPECT_NE(c.Get<std::unique_ptr<Foo>>(), c.Get<std::unique_ptr<Foo>>());
  EXPECT_EQ(c.Resolve<OtherFoo>(), c.Resolve<OtherFoo>());

  // AsSingle shares one instance per concrete type across statements; AsCached does not.
  DiContainer single;
  single.Bind<Foo>().AsSingle();
  single.Bind<IFoo>().To<Foo>().AsSingle();
  EXPECT_EQ(single.Resolve<IFoo>(), single.Resolve<Foo>());
  DiContainer cached;
  cached.Bind<Foo>().AsCached();
  cached.Bind<IFoo>().To<Foo>().AsCached();
  EXPECT_NE(cached.Resolve<IFoo>(), cached.Resolve<Foo>());
}

TEST_F(DiContainerTest, OneStatementServesEveryListedContract) {
  c.Bind<IFoo, IBar>().To<FooBar>().AsCached();
  IFoo* foo = c.Resolve<IFoo>();
  IBar* bar = c.Resolve<IBar>();
  ASSERT_TRUE(foo && bar);
  EXPECT_EQ(foo->Kind(), 3);
  // The IFoo and IBar parts of one object have different addresses, so both are cast back to
  // FooBar before they are compared.
  EXPECT_EQ(dynamic_cast<FooBar*>(foo), dynamic_cast<FooBar*>(bar));
}

TEST_F(DiContainerTest, IdsMatchByTypeAndValue) {
  c.Bind<int>().FromInstance(10);
  c.Bind<int>().WithId(LEVEL_VALUE::CURRENT).FromInstance(20);
  c.Bind<int>().WithId(PlainId::FIRST).FromInstance(30);  // same number, other enumeration
  c.Bind<int>().WithId("CURRENT").FromInstance(40);       // same name, but a string
  EXPECT_EQ(c.Get<int>(), 10);
  EXPECT_EQ(c.Get<int>(LEVEL_VALUE::CURRENT), 20);
  EXPECT_EQ(c.Get<int>(PlainId::FIRST), 30);
  EXPECT_EQ(c.Get<int>("CURRENT"), 40);
  // BEST has no binding, and the plain int bound to 10 does not answer for it: an optional value
  // comes back as 0.
  EXPECT_EQ(c.Get<int>(Injection::Optional{LEVEL_VALUE::BEST}), 0);

  // An enumeration declared with PZ_ENUM prints its value's name, another one the number. Both
  // carry the type, which also keeps ids with equal numbers apart.
  EXPECT_EQ(BindingId(LEVEL_VALUE::BEST).ToString(), "QV::DiTest::LEVEL_VALUE::BEST");
  EXPECT_EQ(BindingId(PlainId::FIRST).ToString(), "QV::DiTest::PlainId::0");
  EXPECT_EQ(BindingId(std::string("table")), BindingId("table"));
  EXPECT_EQ(BindingId(LEVEL_VALUE::BEST).As<LEVEL_VALUE>(), LEVEL_VALUE::BEST);
  EXPECT_FALSE(BindingId(LEVEL_VALUE::BEST).As<PlainId>());
}

TEST_F(DiContainerTest, RequestsGoUpTheTreeAndTheNearestAnswers) {
  Foo appFoo;
  c.Bind<IFoo>().FromInstance(&appFoo);
  c.Bind<int>().FromInstance(1);
  DiContainer& scene = c.CreateSubContainer();
  scene.Bind<int>().FromInstance(2);
  DiContainer sub(&scene);
  EXPECT_EQ(sub.Resolve<IFoo>(), &appFoo);
  // The chain is sub, scene, c. The int is found in scene and hides the 1 in c, while IFoo is
  // found in c alone.
  EXPECT_EQ(sub.Get<int>(), 2);
  EXPECT_EQ(c.Get<int>(), 1);
  EXPECT_FALSE(c.HasBinding<std::string>());
  EXPECT_TRUE(sub.HasBinding<IFoo>());
}

TEST_F(DiContainerTest, GettersRunPerRequestUnlessCached) {
  int level = 1;
  c.Bind<int>().WithId(LEVEL_VALUE::CURRENT).FromMethod([&] { return level; });
  c.Bind<int>().WithId(LEVEL_VALUE::BEST).FromMethod([&] { return level * 100; }).AsCached();
  EXPECT_EQ(c.Get<int>(LEVEL_VALUE::CURRENT), 1);
  EXPECT_EQ(c.Get<int>(LEVEL_VALUE::BEST), 100);
  // CURRENT runs its method again and gives 2. BEST was computed as 1 x 100 on its first request
  // and stays there, not 200.
  level = 2;
  EXPECT_EQ(c.Get<int>(LEVEL_VALUE::CURRENT), 2);
  EXPECT_EQ(c.Get<int>(LEVEL_VALUE::BEST), 100);
}

struct Config {
  bool highlight = false;
  int Level() const { return 7; }
};

TEST_F(DiContainerTest, ResolveGettersAndAliasesReadAnotherBinding) {
  c.Bind<Config>().AsSingle();
  c.Bind<bool>().WithId("highlight").FromResolveGetter<Config>(&Config::highlight);
  c.Bind<int>().FromResolveGetter<Config>(&Config::Level);
  c.Bind<Foo>().AsSingle();
  c.Bind<IFoo>().To<Foo>().FromResolve();

  EXPECT_FALSE(c.Get<bool>("highlight"));
  // The getter reads the field at the time of the request, so a change to the shared Config shows
  // up without rebinding.
  c.Resolve<Config>()->highlight = true;
  EXPECT_TRUE(c.Get<bool>("highlight"));
  EXPECT_EQ(c.Get<int>(), 7);
  EXPECT_EQ(c.Resolve<IFoo>(), c.Resolve<Foo>());
}

TEST_F(DiContainerTest, ABindingWithAConditionWinsOverOneWithout) {
  for (bool conditionalFirst : {true, false}) {
    DiContainer d;
    auto conditional = [&] { d.Bind<IFoo>().To<OtherFoo>().AsCached().WhenInjectedInto<AlsoUsesFoo>(); };
    if (conditionalFirst) conditional();
    d.Bind<IFoo>().To<Foo>().AsCached();
    if (!conditionalFirst) conditional();
    d.Bind<UsesFoo>().AsCached();
    d.Bind<AlsoUsesFoo>().AsCached();
    EXPECT_EQ(d.Resolve<UsesFoo>()->foo->Kind(), 1);
    EXPECT_EQ(d.Resolve<AlsoUsesFoo>()->foo->Kind(), 2);
    EXPECT_EQ(d.Resolve<IFoo>()->Kind(), 1) << "a direct request is injected into nothing";
  }

  DiContainer n;
  // The only IFoo binding in n excludes UsesFoo, so that request finds nothing and throws, while
  // AlsoUsesFoo gets OtherFoo.
  n.Bind<IFoo>().To<OtherFoo>().WhenNotInjectedInto<UsesFoo>();
  n.Bind<UsesFoo>().AsCached();
  n.Bind<AlsoUsesFoo>().AsCached();
  EXPECT_EQ(n.Resolve<AlsoUsesFoo>()->foo->Kind(), 2);
  EXPECT_THROW(n.Resolve<UsesFoo>(), InjectionError);
}

TEST_F(DiContainerTest, PredicatesSeeTheRequestChain) {
  c.Bind<IFoo>().To<Foo>();
  c.Bind<IFoo>().To<OtherFoo>().When([](const InjectContext& ctx) {
    // ctx is the request for IFoo and objectType the class it goes into; ctx.parent is the request
    // that asked for that UsesFoo, with the id used there. parent is tested before it is read,
    // since it can be null.
    return ctx.objectType == TypeOf<UsesFoo>() && ctx.parent && ctx.parent->id == BindingId("special");
  });
  c.Bind<UsesFoo>().AsCached();
  // A binding of its own, so the special UsesFoo is built separately with its own request chain;
  // one cached object could not hold both kinds of IFoo.
  c.Bind<UsesFoo>().WithId("special").AsCached();
  EXPECT_EQ(c.Resolve<UsesFoo>()->foo->Kind(), 1);
  EXPECT_EQ(c.Resolve<UsesFoo>("special")->foo->Kind(), 2);
}

}  // namespace QV::DiTest

namespace QV::DiTest {

struct Counted {
  static inline int made = 0;
  Counted() { ++made; }
};

TEST_F(DiContainerTest, NonLazyBindingsAreMadeAtStart) {
  Counted::made = 0;
  c.Bind<Counted>().AsSingle().NonLazy();
  c.Bind<Foo>().AsSingle();
  EXPECT_EQ(Counted::made, 0);
  c.Start();
  EXPECT_EQ(Counted::made, 1);
  c.Resolve<Counted>();
  EXPECT_EQ(Counted::made, 1);
}

PZ_DELEGATE(Scored, void(int));

struct Listeners {
  PZ_INJECTABLE(Listeners, Field(&Listeners::foos), Field(&Listeners::scored), Field(&Listeners::names))
 public:
  std::vector<IFoo*> foos;
  std::vector<Scored> scored;
  std::vector<std::string> names;  // bound as one whole vector
};

TEST_F(DiContainerTest, ArraysGatherEveryBindingFromHereThenAncestors) {
  Foo a, b, d;
  std::vector<std::string> calls;
  c.Bind<IFoo>().FromInstance(&a);
  c.Bind<Scored>().FromInstance(Scored([&](int v) { calls.push_back("app " + std::to_string(v)); }));
  DiContainer& scene = c.CreateSubContainer();
  scene.Bind<IFoo>().FromInstance(&b);
  scene.Bind<IFoo>().FromInstance(&d);
  scene.Bind<IFoo>().To<OtherFoo>().WhenInjectedInto<UsesFoo>();  // not for Listeners
  scene.Bind<Scored>().FromInstance(Scored([&](int v) { calls.push_back("scene " + std::to_string(v)); }));
  scene.Bind<std::string>().FromInstance(std::string("not gathered"));
  scene.Bind<std::vector<std::string>>().FromInstance(std::vector<std::string>{"x", "y"});
  scene.Bind<Listeners>().AsCached();

  Listeners* l = scene.Resolve<Listeners>();
  // The nearest container comes first and keeps its binding order, b then d; a follows from the
  // parent. OtherFoo is left out by its condition.
  EXPECT_EQ(l->foos, (std::vector<IFoo*>{&b, &d, &a}));
  for (auto& s : l->scored) s(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"scene 5", "app 5"}));
  EXPECT_EQ(l->names, (std::vector<std::string>{"x", "y"}));
  // Asked at the parent, the search does not go down into scene; a contract with no bindings gives
  // an empty list instead of an error.
  EXPECT_EQ(c.ResolveAll<IFoo>(), (std::vector<IFoo*>{&a}));
  EXPECT_TRUE(c.Get<std::vector<IBar*>>().empty());
}

struct Maybe {
  PZ_INJECTABLE(Maybe, Field(&Maybe::foo, Injection::Optional{}), Field(&Maybe::count, Injection::Optional{"count"}),
                Method(&Maybe::Set, Injection::Optional{}, Injection::Optional{"name"}))
 public:
  void Set(IBar* bar, std::string name) {
    setBar = bar;
    setName = name;
  }
  // A marker that is not null, so the test can see that null was written; it is compared and never
  // dereferenced.
  IFoo* foo = reinterpret_cast<IFoo*>(1);
  int count = 42;
  IBar* setBar = reinterpret_cast<IBar*>(1);
  std::string setName = "unset";
};

TEST_F(DiContainerTest, OptionalRequestsMayFindNothing) {
  c.Bind<Maybe>().AsCached();
  Maybe* m = c.Resolve<Maybe>();
  EXPECT_EQ(m->foo, nullptr);
  EXPECT_EQ(m->count, 42) << "an optional value keeps its own default";
  // A method parameter has no earlier value to keep, so Set is still called, with null and an
  // empty string.
  EXPECT_EQ(m->setBar, nullptr);
  EXPECT_EQ(m->setName, "");
  EXPECT_EQ(c.TryResolve<IFoo>(), nullptr);
  EXPECT_THROW(c.Resolve<IFoo>(), InjectionError);
}

// The interstitial triggers' wiring: each trigger's config comes from a sub-container that
// picks the config by the id of the trigger being built (two requests up).
PZ_ENUM(TRIGGER, START = 0, CLOSE = 1)

struct TriggerConfig {
  std::string name;
};
struct Trigger {
  PZ_INJECTABLE(Trigger, Field(&Trigger::config))
 public:
  TriggerConfig config;
};
struct ConfigInstaller : Installer {
  static inline int installs = 0;
  void InstallBindings(DiContainer& sub) override {
    ++installs;
    sub.Bind<TriggerConfig>().WithId(TRIGGER::START).FromInstance(TriggerConfig{"on_start"});
    sub.Bind<TriggerConfig>().WithId(TRIGGER::CLOSE).FromInstance(TriggerConfig{"on_close"});
    // The chain here is this request, then the request of the config field, then that of the
    // Trigger, whose id selects START or CLOSE. It needs both parents, so a config has to be asked
    // for on behalf of a bound Trigger.
    sub.Bind<TriggerConfig>().FromMethod([](const InjectContext& ctx) {
      return ctx.container->Get<TriggerConfig>(ctx.parent->parent->id);
    });
  }
};

TEST_F(DiContainerTest, SubContainersAreBuiltByAnInstallerAndResolvedFrom) {
  ConfigInstaller::installs = 0;
  c.Bind<Trigger>().WithId(TRIGGER::START).AsCached();
  c.Bind<Trigger>().WithId(TRIGGER::CLOSE).AsCached();
  c.Bind<TriggerConfig>().FromSubContainerResolve().ByInstaller<ConfigInstaller>().AsTransient();
  EXPECT_EQ(c.Resolve<Trigger>(TRIGGER::START)->config.name, "on_start");
  EXPECT_EQ(c.Resolve<Trigger>(TRIGGER::CLOSE)->config.name, "on_close");
  EXPECT_EQ(c.Resolve<Trigger>(TRIGGER::START)->config.name, "on_start");
  // Three resolves but two installs: the last one returns the cached START trigger, which already
  // has its config.
  EXPECT_EQ(ConfigInstaller::installs, 2) << "one sub-container per transient request";
  EXPECT_FALSE(c.HasBinding<TriggerConfig>(TRIGGER::START)) << "the sub-container's bindings stay inside";

  DiContainer cached;
  cached.Bind<Foo>().FromSubContainerResolve().ByMethod([](DiContainer& sub) { sub.Bind<Foo>().AsSingle(); }).AsCached();
  EXPECT_EQ(cached.Resolve<Foo>(), cached.Resolve<Foo>());
}

struct Piece {
  // The constructor takes its arguments by type, and Place runs once the object exists, with the
  // string bound under "table".
  PZ_INJECTABLE(Piece, Ctor<IFoo*, int>(), Method(&Piece::Place, "table"))
 public:
  Piece(IFoo* f, int o) : foo(f), order(o) {}
  void Place(std::string t) { table = t; }
  IFoo* foo;
  int order;
  std::string table;
};
class PieceFactory : public Factory<Piece, int> {};

TEST_F(DiContainerTest, FactoriesMakeInjectedProductsWithArguments) {
  c.Bind<IFoo>().To<Foo>().AsSingle();
  c.Bind<std::string>().WithId("table").FromInstance(std::string("round"));
  c.BindFactory<Piece, PieceFactory>();
  PieceFactory* factory = c.Resolve<PieceFactory>();
  ASSERT_TRUE(factory && *factory);
  // 7 fills the int parameter, for which the container has no binding; IFoo and the table name
  // come from the container.
  std::unique_ptr<Piece> p = factory->Create(7);
  std::unique_ptr<Piece> q = factory->Create(8);
  EXPECT_EQ(p->order, 7);
  EXPECT_EQ(q->order, 8);
  EXPECT_EQ(p->foo, c.Resolve<IFoo>());
  EXPECT_EQ(p->table, "round");
  EXPECT_EQ(factory, c.Resolve<PieceFactory>()) << "one factory object per binding";

  // A factory argument that nothing asks for is a wiring mistake.
  DiContainer d;
  d.BindFactory<Foo, Factory<Foo, int>>();
  using FooFactory = Factory<Foo, int>;
  // The mismatch shows at Create and not at binding time, since Foo has no parameter to take the
  // 3.
  EXPECT_THROW(d.Get<FooFactory>().Create(3), InjectionError);
}

TEST_F(DiContainerTest, CallersOwnOnlyNewTransientObjects) {
  c.Bind<IFoo>().To<Foo>();
  c.Bind<Foo>().AsSingle();
  std::unique_ptr<IFoo> mine = c.Get<std::unique_ptr<IFoo>>();
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->Kind(), 1);
  // The single Foo belongs to the container, so handing it to a unique_ptr would give it two
  // owners.
  EXPECT_THROW(c.Get<std::unique_ptr<Foo>>(), InjectionError);
  c.Bind<std::string>().WithId("table").FromInstance(std::string("square"));
  EXPECT_THROW(c.Instantiate<Piece>(5), InjectionError) << "the caller's piece cannot own a transient IFoo";
  c.Unbind<IFoo>();
  // IFoo is now an alias of the container's own Foo, so the piece can hold a plain pointer to it
  // and Instantiate succeeds.
  c.Bind<IFoo>().To<Foo>().FromResolve();
  auto made = c.Instantiate<Piece>(5);  // not bound: built and injected on demand
  EXPECT_EQ(made->order, 5);
  EXPECT_EQ(made->foo, c.Resolve<Foo>());
}

struct Life : IInitializable, IDisposable, ILateDisposable {
  // Must point at a live vector before any of the three methods runs; the test sets it to its
  // local log.
  static inline std::vector<std::string>* log = nullptr;
  std::string name;
  explicit Life(std::string n = "?") : name(std::move(n)) {}
  void Initialize() override { log->push_back("init " + name); }
  void Dispose() override { log->push_back("dispose " + name); }
  void LateDispose() override { log->push_back("late " + name); }
};
struct LifeA : Life {
  LifeA() : Life("a") {}
};
struct LifeB : Life {
  LifeB() : Life("b") {}
};
struct NeedsB {
  PZ_INJECTABLE(NeedsB, Field(&NeedsB::b))
 public:
  LifeB* b = nullptr;
};

TEST_F(DiContainerTest, InitializeInBindingOrderDisposeInReverse) {
  std::vector<std::string> log;
  Life::log = &log;
  // Declared outside the scope of d, because d calls Dispose and LateDispose on it while being
  // destroyed.
  Life given("given");
  {
    DiContainer d;
    d.Bind<NeedsB>().AsSingle().NonLazy();  // makes b before a exists
    d.Bind<LifeA>().AsSingle();
    d.Bind<LifeB, IInitializable>().To<LifeB>().AsSingle();
    d.Bind<Life>().FromInstance(&given);
    d.Bind<LifeA>().WithId("transient").AsTransient();
    // The temporary unique_ptr deletes this LifeA at the end of the statement, before Start.
    d.Get<std::unique_ptr<LifeA>>("transient");  // the caller's: neither started nor disposed
    d.Start();
    // Order follows the Bind statements, not creation, so a precedes b although b was made first.
    // LifeB is listed under two contracts and still starts once.
    EXPECT_EQ(log, (std::vector<std::string>{"init a", "init b", "init given"}));
    log.clear();
  }
  // All Dispose calls finish before the first LateDispose, and both passes run backwards through
  // the binding order.
  EXPECT_EQ(log, (std::vector<std::string>{"dispose given", "dispose b", "dispose a", "late given", "late b", "late a"}));
}

// A start-up object whose interfaces sit at other addresses than the object itself.
struct Named {
  virtual ~Named() = default;
  int tag = 0;
};
// Counts its calls, as a pointer to an interface part differs from a pointer to the object, and
// comparing them raw would take one object for several.
struct StartUp : Named, IInitializable, IDisposable, ILateDisposable {
  int inits = 0, disposes = 0, lates = 0;
  void Initialize() override { ++inits; }
  void Dispose() override { ++disposes; }
  void LateDispose() override { ++lates; }
};
struct StartUpComponent : Component, IInitializable, IDisposable {
  int inits = 0, disposes = 0;
  void Initialize() override { ++inits; }
  void Dispose() override { ++disposes; }
};

using StartUpOnce = Testing::EngineTest;

TEST_F(StartUpOnce, EachObjectIsInitializedAndDisposedOnceHoweverItIsReached) {
  struct Case {
    const char* what;
    std::function<void(DiContainer&, StartUp&)> bind;
  };
  const Case cases[] = {
      {"as itself and as each interface, from the instance",
       [](DiContainer& c, StartUp& s) {
         c.Bind<StartUp>().FromInstance(&s);
         c.Bind<IInitializable>().FromInstance(static_cast<IInitializable*>(&s));
         c.Bind<IDisposable>().FromInstance(static_cast<IDisposable*>(&s));
         c.Bind<ILateDisposable>().FromInstance(static_cast<ILateDisposable*>(&s));
       }},
      {"one statement for itself and its interfaces",
       [](DiContainer& c, StartUp& s) { c.Bind<StartUp, IInitializable, IDisposable>().FromInstance(&s); }},
      {"the same instance under two ids",
       [](DiContainer& c, StartUp& s) {
         c.Bind<StartUp>().FromInstance(&s);
         c.Bind<StartUp>().WithId("again").FromInstance(&s);
       }},
      {"an interface bound to the object's own binding",
       [](DiContainer& c, StartUp& s) {
         c.Bind<StartUp>().FromInstance(&s);
         c.Bind<IInitializable>().To<StartUp>().FromResolve().AsCached();
       }},
  };
  for (const Case& k : cases) {
    StartUp s;
    {
      DiContainer c;
      k.bind(c, s);
      c.Start();
      EXPECT_EQ(s.inits, 1) << k.what;
    }
    EXPECT_EQ(s.disposes, 1) << k.what;
    // Holds also for the case that does not list ILateDisposable: the interface is found on the
    // object itself.
    EXPECT_EQ(s.lates, 1) << k.what;
  }

  // A scene component reached as itself and as its start-up interfaces.
  GameObject* go = NewObject("start-up");
  auto* comp = go->AddComponent<StartUpComponent>();
  {
    // Three statements reach the same component, by its GameObject, by instance and by a bare
    // interface pointer; one Initialize and one Dispose must result.
    DiContainer c;
    c.Bind<StartUpComponent>().FromComponentOn(go);
    c.Bind<IInitializable, IDisposable>().FromInstance(comp);
    c.Bind<IInitializable>().FromInstance(static_cast<IInitializable*>(comp));
    c.Start();
  }
  EXPECT_EQ(comp->inits, 1);
  EXPECT_EQ(comp->disposes, 1);
}

struct Inner : Installer {
  explicit Inner(int v) : value(v) {}
  int value;
  void InstallBindings(DiContainer& c) override { c.Bind<int>().FromInstance(value); }
};
struct Outer : Installer {
  void InstallBindings(DiContainer& c) override {
    c.Bind<Foo>().AsSingle();
    // 12 goes to Inner's constructor, and Inner binds into the same container, so the int is
    // visible to whoever installed Outer.
    c.Install<Inner>(12);
  }
};

TEST_F(DiContainerTest, InstallersInstallOtherInstallers) {
  c.Install<Outer>();
  EXPECT_EQ(c.Get<int>(), 12);
  EXPECT_NE(c.Resolve<Foo>(), nullptr);
}

}  // namespace QV::DiTest
