/*
 * Checks how a container fills an object from its description: constructor arguments, fields,
 * methods, inherited descriptions, listed interfaces, and the context a getter is given. The
 * fixture binds the int "step" to a getter that returns the clock's value and then adds one, so an
 * injected number tells when it was resolved. Tests hand a finished object to Inject, or let the
 * container build one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/di/injectable.h"

namespace QV::DiTest {

// Every resolution of "step" reads and bumps this counter, so the values tell the order.
struct Clock {
  int next = 0;
  std::vector<std::string> log;
};

class Widget {
  // Listed in mixed order: fields still come first, methods in the listed order.
  PZ_INJECTABLE(Widget,
                Method(&Widget::First, "step"),
                Field(&Widget::a, "step"),
                Method(&Widget::Second, "step", "step"),
                Field(&Widget::b, "step"))

 public:
  void First(int s) {
    clock->log.push_back("First(" + std::to_string(s) + ") a=" + std::to_string(a) + " b=" + std::to_string(b));
    clock->next += 10;  // the next method must see this
  }
  void Second(int x, int y) { clock->log.push_back("Second(" + std::to_string(x) + "," + std::to_string(y) + ")"); }
  Clock* clock = nullptr;
  int a = -1;
  int b = -1;
};

class InjectionTest : public ::testing::Test {
 protected:
  InjectionTest() {
    Debug::SetEchoToStderr(false);
    c.Bind<int>().WithId("step").FromMethod([this] { return clock.next++; });
  }
  // Declared before the container and so destroyed after it: the getter bound above uses the clock
  // for as long as the container lives.
  Clock clock;
  DiContainer c;
};

TEST_F(InjectionTest, FieldsThenMethodsInOrderEachResolvedJustBeforeItsCall) {
  Widget w;
  w.clock = &clock;
  c.Inject(&w);
  // The fields take 0 and 1, First takes 2 and leaves the clock at 3 + 10 = 13, so Second gets 13
  // and 14. Resolving the arguments of both methods up front would have given it 3 and 4.
  EXPECT_EQ(clock.log, (std::vector<std::string>{"First(2) a=0 b=1", "Second(13,14)"}));

  // Injecting again re-runs everything with fresh values: this is how widgets refresh.
  clock.log.clear();
  c.Inject(&w);
  EXPECT_EQ(w.a, 15);
  EXPECT_EQ(w.b, 16);
  EXPECT_EQ(clock.log, (std::vector<std::string>{"First(17) a=15 b=16", "Second(28,29)"}));
}

struct Engine2 {};
struct Level {
  int number = 0;
};

class Table {
  // Ids are matched to constructor parameters by position. An empty Id leaves the first two
  // without one, so "size" applies to the int alone.
  PZ_INJECTABLE(Table, Ctor<Engine2*, Level&, int>(Injection::Id{}, Injection::Id{}, "size"), Field(&Table::label, "label"))

 public:
  Table(Engine2* e, Level& l, int s) : engine(e), level(&l), size(s) {}
  Engine2* engine;
  Level* level;
  int size;
  std::string label;
};

TEST_F(InjectionTest, PlainClassesTakeTheirConstructorArguments) {
  c.Bind<Engine2>().AsSingle();
  c.Bind<Level>().AsSingle();
  c.Bind<int>().WithId("size").FromInstance(3);
  c.Bind<std::string>().WithId("label").FromInstance(std::string("round"));
  c.Bind<Table>();
  // The container does not keep a transient Table, so the test takes ownership with a unique_ptr.
  auto t = c.Get<std::unique_ptr<Table>>();
  EXPECT_EQ(t->engine, c.Resolve<Engine2>());
  EXPECT_EQ(t->level, c.Resolve<Level>());
  EXPECT_EQ(t->size, 3);
  EXPECT_EQ(t->label, "round");
}

class Base {
  PZ_INJECTABLE(Base, Field(&Base::baseField, "step"), Method(&Base::BaseMethod, "step"))

 public:
  virtual ~Base() = default;
  void BaseMethod(int s) { order.push_back("base method " + std::to_string(s)); }
  int baseField = -1;
  std::vector<std::string> order;
};
class Derived : public Base {
  PZ_INJECTABLE(Derived, Inherit<Base>(), Field(&Derived::derivedField, "step"), Method(&Derived::DerivedMethod, "step"))

 public:
  void DerivedMethod(int s) { order.push_back("derived method " + std::to_string(s)); }
  int derivedField = -1;
};
class Silent : public Base {};  // declares nothing: uses Base's

TEST_F(InjectionTest, DerivedClassesRunTheirBaseDescription) {
  Derived d;
  c.Inject(&d);
  // The two descriptions are merged rather than run one after the other: base field 0, derived
  // field 1, and then base method 2 and derived method 3.
  EXPECT_EQ(d.baseField, 0);
  EXPECT_EQ(d.derivedField, 1);
  EXPECT_EQ(d.order, (std::vector<std::string>{"base method 2", "derived method 3"}));

  // Injected through a base pointer, a registered class still gets its own description.
  Derived viaBase;
  c.Inject(static_cast<Base*>(&viaBase));
  EXPECT_EQ(viaBase.order.size(), 2u);

  Silent s;
  c.Inject(&s);
  EXPECT_EQ(s.baseField, 8);  // 4..7 went to viaBase
}

struct IShape {
  virtual ~IShape() = default;
};
struct IColored {
  virtual ~IColored() = default;
};
struct Disc : IShape, IColored {
  PZ_INJECTABLE(Disc, Interfaces<IShape, IColored>())
};

TEST_F(InjectionTest, InterfacesAreListedOnceInTheDescription) {
  c.BindInterfacesAndSelfTo<Disc>().AsSingle();
  Disc* d = c.Resolve<Disc>();
  // The IShape and IColored parts of a Disc lie at different addresses, so the container must
  // convert the pointer to the contract asked for. The casts give the expected values.
  EXPECT_EQ(c.Resolve<IShape>(), static_cast<IShape*>(d));
  EXPECT_EQ(c.Resolve<IColored>(), static_cast<IColored*>(d));

  DiContainer only;
  only.BindInterfacesTo<Disc>().AsSingle();
  EXPECT_NE(only.TryResolve<IColored>(), nullptr);
  EXPECT_EQ(only.TryResolve<Disc>(), nullptr);
}

struct Seen {
  TypeId objectType;
  bool hasInstance;
  TypeId parentContract;
  BindingId parentId;
  DiContainer* container;
};
class Observer {
  PZ_INJECTABLE(Observer, Field(&Observer::seen))

 public:
  Seen seen{};
};

TEST_F(InjectionTest, GettersReceiveTheRequestContext) {
  DiContainer& child = c.CreateSubContainer();
  c.Bind<Seen>().FromMethod([](const InjectContext& ctx) {
    // A request without a parent leaves ctx.parent null, so both reads through it are guarded.
    return Seen{ctx.objectType, ctx.objectInstance != nullptr, ctx.parent ? ctx.parent->contract : nullptr,
                ctx.parent ? ctx.parent->id : BindingId(), ctx.container};
  });
  child.Bind<Observer>().WithId("watch").AsCached();
  Observer* o = child.Resolve<Observer>("watch");
  EXPECT_EQ(o->seen.objectType, TypeOf<Observer>());
  // The Observer already exists when its field is resolved, so the getter can see the object being
  // filled.
  EXPECT_TRUE(o->seen.hasInstance);
  EXPECT_EQ(o->seen.parentContract, TypeOf<Observer>());
  EXPECT_EQ(o->seen.parentId, BindingId("watch"));
  EXPECT_EQ(o->seen.container, &child) << "the container the request started in";
}

}  // namespace QV::DiTest
