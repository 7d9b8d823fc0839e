/*
 * Pins down what a caller sees when a container cannot meet a request: an InjectionError with
 * exact wording, and what is left behind. Most checks run the request through MessageOf and
 * compare the text it returns. Early tests cover a missing binding, cycles and ambiguity; later
 * ones put a failing IGauge request inside Awake, a template, a routine and Dispose. Hooks that
 * take no container argument read it from a static pointer, which a test must set before the hook
 * runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/enum_name.h"
#include "platform/di/injectable.h"
#include "platform/engine/routine.h"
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

// Turns the outcome into text, so a request that wrongly succeeds shows up as "no error" in the
// comparison. Other exception types pass through and fail the test by themselves.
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
  // The container has to keep the Baz it makes: a raw pointer request for a new object without an
  // owner is an error of its own, with another message.
  c.Bind<Baz>().AsCached();
  const std::string expected =
      "Unable to resolve 'QV::DiTest::IGauge' (id 'QV::DiTest::SLOT::RIGHT') while building: QV::DiTest::Bar <- QV::DiTest::Baz";
  // The chain reads from the innermost object outwards: Bar was being filled because Baz's
  // constructor asked for it. The direct request below has no chain to print.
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

class HoldsA {
  PZ_INJECTABLE(HoldsA, Field(&HoldsA::a))

 public:
  FieldA* a = nullptr;
};

TEST_F(InjectionErrors, ConstructionCyclesAreErrorsFieldCyclesOfSharedObjectsAreNot) {
  DiContainer c;
  c.Bind<CycleA>().AsSingle();
  c.Bind<CycleB>().AsSingle();
  // CycleA's constructor needs a CycleB, whose constructor needs the CycleA that does not exist
  // yet. AsSingle cannot help, since there is no object to share before a constructor has run.
  EXPECT_EQ(MessageOf([&] { c.Resolve<CycleA>(); }),
            "Circular dependency on 'QV::DiTest::CycleA' while building: QV::DiTest::CycleB <- QV::DiTest::CycleA");

  DiContainer transient;
  // Without sharing, a new FieldA needs a new FieldB, which needs another new FieldA, and so on
  // without end.
  transient.Bind<FieldA>();
  transient.Bind<FieldB>();
  transient.Bind<HoldsA>().AsCached();
  EXPECT_NE(MessageOf([&] { transient.Resolve<HoldsA>(); }).find("Circular dependency on 'QV::DiTest::FieldA'"),
            std::string::npos);

  DiContainer shared;
  shared.Bind<FieldA>().AsSingle();
  shared.Bind<FieldB>().AsSingle();
  // A FieldA exists before its fields are filled, so the FieldB made for it can be given that
  // same, still unfinished object.
  FieldA* a = shared.Resolve<FieldA>();
  ASSERT_NE(a->b, nullptr);
  EXPECT_EQ(a->b->a, a);
}

struct Gauge : IGauge {};

TEST_F(InjectionErrors, TwoEqualCandidatesAreAmbiguous) {
  DiContainer c;
  c.Bind<IGauge>().To<Gauge>().AsCached();
  c.Bind<IGauge>().To<Gauge>().AsCached();
  EXPECT_EQ(MessageOf([&] { c.Resolve<IGauge>(); }),
            "Ambiguous request for 'QV::DiTest::IGauge': 2 bindings of one container match");
  EXPECT_EQ(c.ResolveAll<IGauge>().size(), 2u) << "arrays take them all";
}


// ---- A failed request reaches the caller as an exception from every place the container
// runs code: a new object's Awake, a template's injection, teardown, a frame routine.

struct Round {
  int number = 3;
};
class BarPart : public Component {
  PZ_INJECTABLE(BarPart, Field(&BarPart::gauge))

 public:
  IGauge* gauge = nullptr;
};
class Waker : public Component {
  PZ_INJECTABLE(Waker, Field(&Waker::round))

 public:
  // Dereferences what it was given: woken half-injected, it would crash.
  void Awake() override { seen = round->number; }
  Round* round = nullptr;
  int seen = 0;
};
class AsksInAwake : public Component {
 public:
  void Awake() override { container->Resolve<IGauge>(); }
  static inline DiContainer* container = nullptr;
};
class AsksInRoutine : public Component {
 public:
  Routine Ask() {
    // Waiting a frame moves the failure out of StartRoutine, so the exception has to come back
    // through RunFrames.
    co_await NextFrame{};
    container->Resolve<IGauge>();
  }
  static inline DiContainer* container = nullptr;
};
struct FailsOnDispose : IDisposable {
  void Dispose() override { container->Resolve<IGauge>(); }
  static inline DiContainer* container = nullptr;
};
struct SavesOnDispose : IDisposable {
  void Dispose() override { ++*saves; }
  static inline int* saves = nullptr;
};

TEST_F(InjectionErrors, ReachTheCallerFromEveryPlaceTheContainerRunsCode) {
  const std::string missing = "Unable to resolve 'QV::DiTest::IGauge'";
  struct Case {
    const char* what;
    std::function<void(DiContainer&)> run;
  };
  // The gauge part comes first and fails: the waker is never injected.
  Template twoParts{"two parts", [](GameObject& root) {
                      root.AddComponent<BarPart>();
                      root.AddComponent<Waker>();
                    }};
  const Case cases[] = {
      {"a new component's Awake",
       [](DiContainer& c) {
         AsksInAwake::container = &c;
         c.Bind<AsksInAwake>().FromNewComponentOnNewObject();
         c.Resolve<AsksInAwake>();
       }},
      {"a template whose second part cannot be injected",
       [&](DiContainer& c) {
         c.Bind<Round>().AsSingle();
         c.Bind<Waker>().FromComponentInNewTemplate(twoParts);
         c.Resolve<Waker>();
       }},
      {"a template injected on demand", [&](DiContainer& c) { c.Bind<Round>().AsSingle(), c.InstantiateTemplate(twoParts); }},
      {"a frame routine",
       [this](DiContainer& c) {
         AsksInRoutine::container = &c;
         auto* asker = NewObject("asker")->AddComponent<AsksInRoutine>();
         asker->StartRoutine(asker->Ask());
         RunFrames(2);
       }},
      {"a Dispose",
       [](DiContainer& c) {
         FailsOnDispose::container = &c;
         // NonLazy makes Start create the object without a request for it; otherwise there would
         // be nothing to dispose.
         c.Bind<FailsOnDispose>().AsSingle().NonLazy();
         c.Start();
         c.Dispose();
       }},
  };
  for (const Case& k : cases) {
    // A fresh container keeps the cases' bindings apart. It ends with the iteration, so a case
    // that uses a static pointer sets it anew.
    DiContainer c;
    const std::string message = MessageOf([&] { k.run(c); });
    EXPECT_NE(message.find(missing), std::string::npos) << k.what << ": " << message;
  }
  for (int i = 0; i < scene().rootCount(); ++i)
    EXPECT_NE(scene().GetRoot(i)->name, "two parts") << "a template that failed to inject is gone before it wakes";
}

TEST_F(InjectionErrors, TeardownGoesOnPastAFailureAndTheDestructorDoesNotThrow) {
  int saves = 0;
  SavesOnDispose::saves = &saves;
  {
    DiContainer c;
    FailsOnDispose::container = &c;
    // Bound first and disposed last: the count reaches 1 only if teardown carries on after the
    // other Dispose has thrown. The destructor reports that failure in the log instead of throwing
    // it.
    c.Bind<SavesOnDispose>().AsSingle().NonLazy();
    c.Bind<FailsOnDispose>().AsSingle().NonLazy();  // disposed first
    c.Start();
  }
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(log.Contains("DiContainer :: Unable to resolve 'QV::DiTest::IGauge'"));
}

}  // namespace QV::DiTest
