#include <gtest/gtest.h>

#include <string>

#include "platform/core/enum_name.h"
#include "platform/di/injectable.h"
#include "support/fixture.h"

namespace QV::DiTest {

PZ_ENUM(SLOT, LEFT = 0, RIGHT = 1)

struct IGauge {
  virtual ~IGauge() = default;
};
class Bar {
  PZ_INJECTABLE(Bar, Field(&Bar::gauge, SLOT::RIGHT))

 public:
  IGauge* gauge = nullptr;
};
class Baz {
  PZ_INJECTABLE(Baz, Ctor<Bar*>())

 public:
  explicit Baz(Bar* b) : bar(b) {}
  Bar* bar;
};

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const InjectionError& e) {
    return e.what();
  }
  return "no error";
}

using InjectionErrors = Testing::EngineTest;  // for the log capture

TEST_F(InjectionErrors, AMissingBindingNamesContractIdAndChain) {
  DiContainer c;
  c.Bind<Bar>();
  c.Bind<Baz>();
  const std::string expected =
      "Unable to resolve 'QV::DiTest::IGauge' (id 'QV::DiTest::SLOT::RIGHT') while building: QV::DiTest::Bar <- QV::DiTest::Baz";
  EXPECT_EQ(MessageOf([&] { c.Resolve<Baz>(); }), expected);
  EXPECT_TRUE(log.Contains("DiContainer :: " + expected));
  EXPECT_EQ(MessageOf([&] { c.Get<std::string>("title"); }), "Unable to resolve 'std::string' (id 'title')");
}

class CycleB;
class CycleA {
  PZ_INJECTABLE(CycleA, Ctor<CycleB*>())

 public:
  explicit CycleA(CycleB*) {}
};
class CycleB {
  PZ_INJECTABLE(CycleB, Ctor<CycleA*>())

 public:
  explicit CycleB(CycleA*) {}
};
class FieldA;
class FieldB {
  PZ_INJECTABLE(FieldB, Field(&FieldB::a))

 public:
  FieldA* a = nullptr;
};
class FieldA {
  PZ_INJECTABLE(FieldA, Field(&FieldA::b))

 public:
  FieldB* b = nullptr;
};

TEST_F(InjectionErrors, ConstructionCyclesAreErrorsFieldCyclesOfSharedObjectsAreNot) {
  DiContainer c;
  c.Bind<CycleA>().AsSingle();
  c.Bind<CycleB>().AsSingle();
  EXPECT_EQ(MessageOf([&] { c.Resolve<CycleA>(); }),
            "Circular dependency on 'QV::DiTest::CycleA' while building: QV::DiTest::CycleB <- QV::DiTest::CycleA");

  DiContainer transient;
  transient.Bind<FieldA>();
  transient.Bind<FieldB>();
  EXPECT_NE(MessageOf([&] { transient.Resolve<FieldA>(); }).find("Circular dependency on 'QV::DiTest::FieldA'"),
            std::string::npos);

  DiContainer shared;
  shared.Bind<FieldA>().AsSingle();
  shared.Bind<FieldB>().AsSingle();
  FieldA* a = shared.Resolve<FieldA>();
  ASSERT_NE(a->b, nullptr);
  EXPECT_EQ(a->b->a, a);
}

struct Gauge : IGauge {};

TEST_F(InjectionErrors, TwoEqualCandidatesAreAmbiguous) {
  DiContainer c;
  c.Bind<IGauge>().To<Gauge>();
  c.Bind<IGauge>().To<Gauge>();
  EXPECT_EQ(MessageOf([&] { c.Resolve<IGauge>(); }),
            "Ambiguous request for 'QV::DiTest::IGauge': 2 bindings of one container match");
  EXPECT_EQ(c.ResolveAll<IGauge>().size(), 2u) << "arrays take them all";
}

}  // namespace QV::DiTest
