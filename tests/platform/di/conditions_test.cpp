/*
 * Tests which of two bindings an injection gets when one carries a WhenInjectedInto or
 * WhenNotInjectedInto condition. The first part runs a table of cases over small class families:
 * each case gets a new container, adds a conditional "tap" clip and an unconditional "plain" one,
 * and reads the clip that arrived. The second part builds a parent and a child container in which
 * the level owner and everyone else reach the same level by different routes. There the condition
 * also keeps the owner's construction from asking the owner for its level.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/di/injectable.h"
#include "support/fixture.h"

namespace QV::DiTest {

// ---- "Injected into" reaches every class that is, or derives from, the one named.

struct Clip {
  std::string path;
};

// A push button that plays a clip; the buttons of a screen derive from it.
class NoisyButton : public Component {
  PZ_INJECTABLE(NoisyButton, Field(&NoisyButton::clip, Injection::Optional{}))

 public:
  Clip clip;
};
class ReturnHomeButton : public NoisyButton {};  // declares nothing itself
class RestartButton : public NoisyButton {
  PZ_INJECTABLE(RestartButton, Inherit<NoisyButton>(), Field(&RestartButton::delay, Injection::Optional{"delay"}))

 public:
  float delay = 0;
};
// A toggle whose own description does not inherit the button's, over an interface.
struct ITapTarget {
  virtual ~ITapTarget() = default;
};
class NoisyToggle : public ITapTarget, public NoisyButton {
  // Lists clip itself, so the base class counts for the condition through its C++ type, not
  // through an Inherit entry.
  PZ_INJECTABLE(NoisyToggle, Field(&NoisyToggle::clip, Injection::Optional{}))
};

class UIScreenBase : public Component {
  PZ_INJECTABLE(UIScreenBase, Field(&UIScreenBase::clip, Injection::Optional{}))

 public:
  Clip clip;
};
class RestorationUIScreen : public UIScreenBase {};  // declares nothing itself
class SettingsScreen : public UIScreenBase {};

// Plain objects: one built by the container, one the caller injects.
struct IAnalyticsEvent {
  virtual ~IAnalyticsEvent() = default;
};
class FailRestoredAnalyticsEvent : public IAnalyticsEvent {
  PZ_INJECTABLE(FailRestoredAnalyticsEvent, Ctor<Clip>())

 public:
  explicit FailRestoredAnalyticsEvent(Clip c) : clip(std::move(c)) {}
  Clip clip;
};

using InjectedIntoConditions = Testing::EngineTest;

TEST_F(InjectedIntoConditions, HoldForTheNamedClassAndEveryClassDerivedFromIt) {
  // Which clip each object gets, with one conditional binding beside an unconditional one.
  using Bind = std::function<void(DiContainer&)>;
  using Get = std::function<std::string(DiContainer&, GameObject*)>;
  // The pointer argument carries a type and nothing else; callers pass null and it is never read.
  // The component must be on the object before InjectGameObject is called, or it would stay
  // without a clip.
  auto component = [](auto* typeTag) -> Get {
    using C = std::remove_pointer_t<decltype(typeTag)>;
    return [](DiContainer& c, GameObject* go) {
      C* obj = go->AddComponent<C>();
      c.InjectGameObject(go);
      return obj->clip.path;
    };
  };
  struct Case {
    const char* what;
    Bind bind;
    Get get;
    std::string expected;
  };
  // Takes a pack of typed null pointers, so one helper can name one class or several in
  // WhenInjectedInto.
  auto into = [](auto... typeTags) -> Bind {
    return [](DiContainer& c) { c.Bind<Clip>().FromInstance(Clip{"tap"}).WhenInjectedInto<std::remove_pointer_t<decltype(typeTags)>...>(); };
  };
  // Expected "tap" means the condition held; "plain" means it did not and the request fell to the
  // unconditional binding. RestartButton derives from NoisyButton, so naming RestartButton does
  // not reach a NoisyButton: the rule runs down to derived classes, not up to bases.
  const Case cases[] = {
      {"the class that declares the injection", into((NoisyButton*)nullptr), component((NoisyButton*)nullptr), "tap"},
      {"a derived class declaring nothing", into((NoisyButton*)nullptr), component((ReturnHomeButton*)nullptr), "tap"},
      {"a derived class inheriting the description", into((NoisyButton*)nullptr), component((RestartButton*)nullptr), "tap"},
      {"a derived class with a description of its own", into((NoisyButton*)nullptr), component((NoisyToggle*)nullptr), "tap"},
      {"an interface of the class", into((ITapTarget*)nullptr), component((NoisyToggle*)nullptr), "tap"},
      {"the named class declaring nothing, its base declaring", into((RestorationUIScreen*)nullptr),
       component((RestorationUIScreen*)nullptr), "tap"},
      {"a sibling of the named class", into((RestorationUIScreen*)nullptr), component((SettingsScreen*)nullptr), "plain"},
      {"a base of the named class", into((RestartButton*)nullptr), component((NoisyButton*)nullptr), "plain"},
      {"one of several named classes", into((RestartButton*)nullptr, (RestorationUIScreen*)nullptr),
       component((RestorationUIScreen*)nullptr), "tap"},
      {"a class being built, by its interface", into((IAnalyticsEvent*)nullptr),
       [](DiContainer& c, GameObject*) { return c.Instantiate<FailRestoredAnalyticsEvent>()->clip.path; }, "tap"},
      {"a direct request", into((NoisyButton*)nullptr), [](DiContainer& c, GameObject*) { return c.Get<Clip>().path; },
       "plain"},
      {"not into: a derived class", [](DiContainer& c) { c.Bind<Clip>().FromInstance(Clip{"tap"}).WhenNotInjectedInto<NoisyButton>(); },
       component((ReturnHomeButton*)nullptr), "plain"},
      {"not into: another class", [](DiContainer& c) { c.Bind<Clip>().FromInstance(Clip{"tap"}).WhenNotInjectedInto<NoisyButton>(); },
       component((SettingsScreen*)nullptr), "tap"},
  };
  for (const Case& k : cases) {
    DiContainer c;
    k.bind(c);
    // Bound after the conditional one, so a "tap" answer cannot come from the later binding
    // winning.
    c.Bind<Clip>().FromInstance(Clip{"plain"});
    EXPECT_EQ(k.get(c, NewObject(k.what)), k.expected) << k.what;
  }
}

// ---- The daily scene's level: the owner's own level comes from the controller, everyone
// else reads the owner's current level.

struct ILevelStructure {
  virtual ~ILevelStructure() = default;
  virtual int Number() const = 0;
};
struct DayLevel : ILevelStructure {
  explicit DayLevel(int n) : number(n) {}
  int Number() const override { return number; }
  int number;
};
struct IDailyController {
  virtual ~IDailyController() = default;
  virtual ILevelStructure* DailyLevel() = 0;
};
struct DailyController : IDailyController {
  // Held by value, so the pointer handed out is good while the controller lives; 31 is what the
  // test looks for at the far end.
  DayLevel daily{31};
  ILevelStructure* DailyLevel() override { return &daily; }
};
struct ILevelOwner {
  virtual ~ILevelOwner() = default;
  virtual ILevelStructure* CurrentLevel() = 0;
};
struct IRestorator {
  virtual ~IRestorator() = default;
};
class DailyChallenge : public IRestorator, public ILevelOwner {  // the owner is not the first base
  PZ_INJECTABLE(DailyChallenge, Ctor<ILevelStructure*>())

 public:
  explicit DailyChallenge(ILevelStructure* level) : level_(level) {}
  ILevelStructure* CurrentLevel() override { return level_; }

 private:
  ILevelStructure* level_;
};
class LevelTimer {
  PZ_INJECTABLE(LevelTimer, Field(&LevelTimer::level))

 public:
  ILevelStructure* level = nullptr;
};

TEST(DailySceneBindings, TheLevelOwnerGetsTheDailyLevelAndEveryoneElseTheOwnersLevel) {
  for (bool ownerFirst : {true, false}) {
    // Declared before daily, which is given a pointer to it and so must be destroyed first.
    DiContainer app;
    app.Bind<IDailyController>().To<DailyController>().AsSingle();
    DiContainer daily(&app);
    // Applies while an ILevelOwner is being built, here DailyChallenge. Without it that
    // constructor's level request would go to the binding below that asks ILevelOwner, which is
    // the object still under construction.
    daily.Bind<ILevelStructure>().FromResolveGetter<IDailyController>(&IDailyController::DailyLevel).WhenInjectedInto<ILevelOwner>();
    daily.Bind<DailyChallenge>().AsSingle();
    daily.Bind<IRestorator, ILevelOwner>().To<DailyChallenge>().FromResolve();
    daily.Bind<ILevelStructure>().FromResolveGetter<ILevelOwner>(&ILevelOwner::CurrentLevel);
    daily.Bind<LevelTimer>().AsSingle();

    ILevelOwner* owner = ownerFirst ? daily.Resolve<ILevelOwner>() : nullptr;
    // When the timer comes first, its level request leads to ILevelOwner, which builds
    // DailyChallenge, whose own request takes the conditional binding up to app's controller and
    // level 31.
    LevelTimer* timer = daily.Resolve<LevelTimer>();
    if (!owner) owner = daily.Resolve<ILevelOwner>();
    ASSERT_NE(owner->CurrentLevel(), nullptr);
    EXPECT_EQ(owner->CurrentLevel()->Number(), 31);
    // Compares addresses, so a second DayLevel with the same number would fail.
    EXPECT_EQ(timer->level, owner->CurrentLevel());
    EXPECT_EQ(daily.Resolve<ILevelStructure>(), owner->CurrentLevel());
  }
}

}  // namespace QV::DiTest
