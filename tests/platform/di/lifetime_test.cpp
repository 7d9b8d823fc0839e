/*
 * Checks who ends the objects a container makes anew for a request, and that a long-lived
 * container does not grow with the number of requests. LevelEvent counts its Dispose calls in a
 * static, while holdings() tells how much the container keeps. Reporter and TriggerView tie a kept
 * object to a scene component's life; Ledger ties one to the container itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/di/injectable.h"
#include "support/fixture.h"

namespace QV::DiTest {

// An analytics-like record made anew for each request, and the objects that receive one.
struct IEvent {
  virtual ~IEvent() = default;
};
struct LevelEvent : IEvent, IDisposable {
  PZ_INJECTABLE(LevelEvent, Field(&LevelEvent::level, "level"))

 public:
  void Dispose() override { ++disposed; }
  // Static, so the count would carry over from one test to the next if the fixture did not reset
  // it.
  static inline int disposed = 0;
  int level = 0;
};
class Reporter : public Component {  // a short-lived scene object
  PZ_INJECTABLE(Reporter, Field(&Reporter::event))

 public:
  IEvent* event = nullptr;
};
class Ledger {  // a plain object the container keeps, given a record too
  PZ_INJECTABLE(Ledger, Field(&Ledger::event))

 public:
  IEvent* event = nullptr;
};
// A trigger's configuration, built by a sub-container for each request.
struct TriggerConfig {
  std::string name;
};
class TriggerView : public Component {
  PZ_INJECTABLE(TriggerView, Field(&TriggerView::config))

 public:
  TriggerConfig* config = nullptr;
};

class TransientLifetimes : public Testing::EngineTest {
 protected:
  TransientLifetimes() {
    LevelEvent::disposed = 0;
    // Counts from 1, so a record whose level is still 0 was not injected.
    app.Bind<int>().WithId("level").FromMethod([this] { return ++level; });
    app.Bind<IEvent>().To<LevelEvent>();
    app.Bind<LevelEvent>();
    app.Bind<TriggerConfig>().FromSubContainerResolve().ByMethod([](DiContainer& sub) {
      sub.Bind<TriggerConfig>().FromInstance(TriggerConfig{"on_start"});
    });
  }
  // One request the way a later installer or screen makes it.
  void Receive(GameObject* go, auto* component) {
    using C = std::remove_pointer_t<decltype(component)>;
    // The second parameter just carries the component's type: callers pass a typed null, and it is
    // not read.
    go->AddComponent<C>();
    app.InjectGameObject(go);
    DestroyImmediate(go);
  }
  int level = 0;
  DiContainer app;
};

TEST_F(TransientLifetimes, ALongLivedContainerHoldsOnlyWhatIsStillUsed) {
  Reporter* stays = NewObject("live reporter")->AddComponent<Reporter>();
  TriggerView* staysToo = NewObject("live trigger")->AddComponent<TriggerView>();
  struct Case {
    const char* what;
    int times;
    std::function<void()> request;
  };
  const Case cases[] = {
      {"a record copied out", 1000000, [this] { EXPECT_GT(app.Get<LevelEvent>().level, 0); }},
      {"a record handed over", 1000000, [this] { EXPECT_TRUE(app.Get<std::unique_ptr<IEvent>>()); }},
      {"a record given to a scene object that then goes", 20000,
       [this] { Receive(NewObject("reporter"), (Reporter*)nullptr); }},
      {"a sub-container's configuration copied out", 100000, [this] { EXPECT_EQ(app.Get<TriggerConfig>().name, "on_start"); }},
      {"a sub-container's configuration given to a scene object that then goes", 20000,
       [this] { Receive(NewObject("trigger"), (TriggerView*)nullptr); }},
      // A widget refreshed by injecting it again holds only what the latest injection gave.
      {"a record given again and again to a scene object that stays", 20000, [this, stays] { app.Inject(stays); }},
      {"a configuration given again and again to a scene object that stays", 20000, [this, staysToo] { app.Inject(staysToo); }},
  };
  for (const Case& k : cases) {
    for (int i = 0; i < 100; ++i) k.request();  // settle
    const size_t before = app.holdings();
    // A container that kept one entry per request would end at least 20,000 above the start, far
    // past the allowance of 64.
    for (int i = 0; i < k.times; ++i) k.request();
    // Released in batches: at most the batch size above what is still used.
    EXPECT_LE(app.holdings(), before + 64) << k.what;
  }
  // The two objects made at the start are what remains; those passed to Receive are gone.
  EXPECT_EQ(scene().rootCount(), 2);
}

TEST_F(TransientLifetimes, AKeptRecordIsDisposedOnceWhenItsReceiverGoesIsGivenAnotherOrTheContainerEnds) {
  app.Bind<Ledger>().AsSingle();
  Ledger* kept = app.Resolve<Ledger>();
  GameObject* live = NewObject("live reporter");
  live->AddComponent<Reporter>();
  app.InjectGameObject(live);
  // The second injection overwrites the event pointer, so the first record has no user left and is
  // disposed without waiting for a batch.
  app.InjectGameObject(live);
  EXPECT_EQ(LevelEvent::disposed, 1) << "the record the new one replaced";
  for (int i = 0; i < 500; ++i) Receive(NewObject("reporter"), (Reporter*)nullptr);
  EXPECT_GE(LevelEvent::disposed, 500 - 64) << "the records of the reporters that went, in batches";
  EXPECT_NE(kept->event, nullptr);
  std::unique_ptr<IEvent> mine = app.Get<std::unique_ptr<IEvent>>();
  app.Dispose();
  // The container kept 1 record for the ledger, 2 in turn for the live reporter and 500 for the
  // others, which gives 503. A unique_ptr does not call Dispose when it deletes, so a count of 504
  // would mean the container had disposed the caller's record too.
  EXPECT_EQ(LevelEvent::disposed, 503) << "every record the container kept, once; not the caller's";
}

TEST_F(TransientLifetimes, ADirectRequestForANewObjectNamesTheWaysToOwnIt) {
  const char* expected =
      "Nothing would own the new 'QV::DiTest::IEvent' made for this request: ask for a copy or a std::unique_ptr, "
      "or inject it into an object whose end the container knows";
  try {
    app.Resolve<IEvent>();
    // Without this line a request that returned normally would skip the message check unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const InjectionError& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  EXPECT_THROW(app.ResolveAll<IEvent>(), InjectionError);
}

}  // namespace QV::DiTest
