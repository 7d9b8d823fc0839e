/*
 * Pins down three small pieces of the core: the order and timing rules of Event, the enum names
 * and parsing that PZ_ENUM provides, and the field syntax of Format.
 */
#include <gtest/gtest.h>

#include "platform/core/enum_name.h"
#include "platform/core/event.h"
#include "platform/core/format.h"

namespace QV {
namespace {

TEST(Event, UnsubscribeRemovesTheLatestRegistrationOfItsKey) {
  Event<int> e;
  std::vector<std::string> calls;
  int owner = 0;
  e.Subscribe(&owner, [&](int v) { calls.push_back("a" + std::to_string(v)); });
  e.Subscribe([&](int v) { calls.push_back("x" + std::to_string(v)); });
  e.Subscribe(&owner, [&](int v) { calls.push_back("b" + std::to_string(v)); });
  // The owner's key was used twice; the latest, b, goes and a stays, so the raise gives a1 and
  // then x1.
  e.Unsubscribe(&owner);
  e.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "x1"}));
  e.Unsubscribe(&calls);  // never registered: nothing changes
  EXPECT_EQ(e.size(), 2u);
}

TEST(Event, ARaiseWorksOnTheListAsItWasWhenItBegan) {
  Event<> e;
  std::vector<int> calls;
  SubscriptionKey second = nullptr;
  e.Subscribe([&] {
    calls.push_back(1);
    // second is captured by reference and filled in after this handler is subscribed, so it must
    // be set before the first Raise. The second raise adds another 3, which that raise does not
    // call.
    e.Unsubscribe(second);             // removing a later handler...
    e.Subscribe([&] { calls.push_back(3); });  // ...or adding one does not change this raise
  });
  second = e.Subscribe([&] { calls.push_back(2); });
  e.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  calls.clear();
  e.Raise();
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

PZ_ENUM(SAMPLE, FIRST = 0, SECOND, TENTH = 10, ELEVENTH)

TEST(EnumName, NamesValuesAndParsing) {
  EXPECT_EQ(EnumName(SAMPLE::SECOND), "SECOND");
  // ELEVENTH has no value of its own and continues from TENTH = 10.
  EXPECT_EQ(static_cast<int>(SAMPLE::ELEVENTH), 11);
  EXPECT_EQ(EnumName(SAMPLE::ELEVENTH), "ELEVENTH");
  EXPECT_EQ(EnumName(static_cast<SAMPLE>(5)), "5");
  EXPECT_EQ(EnumParse<SAMPLE>("TENTH"), SAMPLE::TENTH);
  EXPECT_FALSE(EnumParse<SAMPLE>("tenth"));
}

TEST(Format, PositionalFields) {
  EXPECT_EQ(Format("Lock Balance :: {0}", -1), "Lock Balance :: -1");
  // {1} takes true, printed as True; doubled braces come out as {0}, and {2} has no argument, so
  // it stays as written.
  EXPECT_EQ(Format("{1} :: {0} :: {{0}} {2}", "a", true), "True :: a :: {0} {2}");
}

}  // namespace
}  // namespace QV
