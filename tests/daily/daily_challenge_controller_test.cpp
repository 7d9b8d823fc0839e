// The daily controller on the game's levels, with its record in a real storage.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <numeric>

#include "daily/daily_challenge_controller.h"
#include "daily/daily_controller_installer.h"
#include "daily/daily_record_files.h"
#include "daily/serialized_daily_data.h"
#include "daily/subtractive_random.h"
#include "data/data_serialization_installer.h"
#include "data/serialization_storage.h"
#include "level_design/i_level_structure.h"
#include "navigation/i_app_navigation.h"
#include "platform/di/di_container.h"
#include "platform/engine/application.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/player_prefs.h"
#include "progress/player_data.h"
#include "progress/player_stored_progress_installer.h"
#include "support/fixture.h"
#include "timing/frame_based_timer.h"
#include "timing/i_stopwach_observable.h"

namespace QV::Challenges::Daily {
namespace {

namespace fs = std::filesystem;
using Testing::DailyFile3;

constexpr int32_t kNow = 1798200000;  // 2026-12-25 12:00:00 UTC
// A plain function, since the clock hook is given a function's address. It never advances, so
// period ends can be compared to the second even after many frames have run.
std::chrono::system_clock::time_point FixedNow() { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); }
UtcTime At(int32_t seconds) { return UtcTime(std::chrono::seconds(seconds)); }

// The one-pizza levels of the game's "Levels", in the folder's order.
const std::vector<int32_t> kOnePizzaLevels = {1, 2, 3, 4, 5, 8, 11, 14, 16};

// Stands in for the app's navigation: it lists the requested scenes and loads none.
class RecordingNavigation : public IAppNavigation {
 public:
  void LoadTypeOfScene(SCENE_TYPE _sceneType) override { loads.push_back(_sceneType); }
  std::vector<SCENE_TYPE> loads;
};

// Shuffles a copy with a new generator each time, so equal pools give equal orders. It uses the
// game's own shuffle and therefore cannot notice a change in it; the literal order in
// TheGamesPoolOrderIsPinned does that.
std::vector<int32_t> Shuffled(std::vector<int32_t> pool) {
  SubtractiveRandom random(DailyChallengeController::kShuffleSeed);
  DailyChallengeController::SattoloCycle(pool, random);
  return pool;
}

class DailyControllerTest : public Testing::EngineTest {
 protected:
  DailyControllerTest() {
    Time::SetUtcClock(&FixedNow);
    PlayerPrefs::Open(dataDir.path());
  }
  ~DailyControllerTest() override {
    // The container goes while the store is open and the clock is fixed, because its teardown
    // writes the daily file. The clock is process-wide, so the real one is put back at the end.
    c.reset();
    PlayerPrefs::Close();
    Time::SetUtcClock(nullptr);
  }

  // The app-wide daily bindings over a real storage and player record; the controller is
  // made at once.
  // With beforeStore, each write of "daily.dat" calls it first.
  IDailyController& Start(int32_t resetTime = 300, std::function<void()> beforeStore = {}) {
    c.reset();
    c = std::make_unique<DiContainer>();
    c->BindInterfacesAndSelfTo<PlayerData>().AsSingle();
    c->Bind<std::vector<Rank>>().FromMethod(&PlayerStoredProgressInstaller::LoadRankLadder).AsSingle();
    c->Bind<IAppNavigation>().FromInstance(&navigation);
    c->Bind<DailyChallengeValues>().FromInstance(DailyChallengeValues{resetTime}).AsSingle();
    c->Bind<FrameBasedTimer>().FromNewComponentOnNewObject("timer").AsSingle();
    c->Install<Data::DataSerializationInstaller>();
    c->Install<DailyControllerInstaller>();
    if (beforeStore) {
      c->Unbind<StoreDailyData>();
      c->Bind<StoreDailyData>()
          .FromMethod([beforeStore](const InjectContext& ctx) {
            auto* storage = ctx.container->Resolve<Data::SerializationStorage>();
            auto* record = ctx.container->Resolve<SerializedDailyData>();
            return StoreDailyData([=] {
              beforeStore();
              storage->Write(*record);
            });
          })
          .AsSingle();
    }
    c->Start();
    return *c->Resolve<IDailyController>();
  }
  SerializedDailyData& record() { return *c->Resolve<SerializedDailyData>(); }
  PlayerData& player() { return *c->Resolve<PlayerData>(); }
  fs::path file() const { return fs::path(dataDir.path()) / "daily.dat"; }
  std::vector<uint8_t> bytes() const { return ReadFile(file()).value_or(std::vector<uint8_t>{}); }
  void Put(const std::vector<uint8_t>& b) { ASSERT_TRUE(WriteFileAtomic(file(), b)); }

  RecordingNavigation navigation;
  std::unique_ptr<DiContainer> c;
};

TEST(SattoloCycle, OneCycleThroughEveryElementAndTheSameOrderEveryTime) {
  for (int n = 2; n <= 40; ++n) {
    // Filled with 0 to n - 1, so after the shuffle the value at a place can be read as the next
    // place to visit.
    std::vector<int32_t> items(static_cast<size_t>(n), 0);
    std::iota(items.begin(), items.end(), 0);
    const auto once = Shuffled(items);
    EXPECT_EQ(Shuffled(items), once) << "a new generator with the same seed for every shuffle";
    // Follow the permutation from 0: one cycle visits every element before it returns.
    int steps = 0;
    int at = 0;
    // Should the result not be a permutation, the walk might never come back to 0. The bound ends
    // it after n + 1 steps, and the count then differs from n.
    do {
      at = once[size_t(at)];
      ++steps;
    } while (at != 0 && steps <= n);
    EXPECT_EQ(steps, n) << "n = " << n;
  }
  EXPECT_EQ(Shuffled({1}), std::vector<int32_t>{1}) << "one element stays";
  EXPECT_TRUE(Shuffled({}).empty());
}

TEST(SattoloCycle, TheGamesPoolOrderIsPinned) {
  // Stored pools depend on this exact order: the generator and the shuffle must not drift.
  EXPECT_EQ(Shuffled(kOnePizzaLevels), (std::vector<int32_t>{2, 14, 16, 5, 8, 3, 1, 4, 11}));
  SubtractiveRandom random(DailyChallengeController::kShuffleSeed);
  EXPECT_EQ(random.NextRaw(), 1853146562);
  // The generator's well-known opening for seed 0.
  SubtractiveRandom zero(0);
  EXPECT_EQ(zero.NextRaw(), 1559595546);
  EXPECT_EQ(zero.NextRaw(), 1755192844);
  EXPECT_EQ(zero.NextRaw(), 1649316166);
}

TEST(DailyRewards, ATenthInSaucesRoundedUpAndTwoSecondsAnIngredient) {
  struct Case { int ingredients, sause, seconds; };
  // Sauces are the ingredients divided by ten and rounded up: 10 gives 1, 11 gives 2, 20 gives 2
  // and 21 gives 3. The pairs on both sides of a ten hold the rounding in place.
  for (Case k : {Case{6, 1, 12}, Case{10, 1, 20}, Case{11, 2, 22}, Case{15, 2, 30}, Case{20, 2, 40}, Case{21, 3, 42}}) {
    EXPECT_EQ(DailyChallengeController::SauseRewardFor(k.ingredients), k.sause) << k.ingredients;
    EXPECT_EQ(DailyChallengeController::LevelDurationFor(k.ingredients), k.seconds) << k.ingredients;
  }
  // The number is padded to two digits and longer ones are kept whole: 7 becomes 07, while 123
  // stays as it is.
  EXPECT_EQ(DailyChallengeController::LevelPath(7), "Levels/Level_07");
  EXPECT_EQ(DailyChallengeController::LevelPath(123), "Levels/Level_123");
}

TEST_F(DailyControllerTest, FirstStartBuildsTheShuffledPoolAndStartsAPeriod) {
  IDailyController& daily = Start(300);
  EXPECT_EQ(record().Pool(), Shuffled(kOnePizzaLevels));
  EXPECT_EQ(record().Index(), 0);
  EXPECT_EQ(daily.ActiveLevel(), record().Pool()[0]);
  ASSERT_NE(daily.DailyLevel(), nullptr);
  EXPECT_TRUE(daily.IsAvailable());
  EXPECT_EQ(record().EndDate(), At(kNow + 300));
  // The arguments of DailyFile3 are the index, the period's end in seconds, whether the level is
  // completed, the streak and the pool. The other tests in this file describe their records in the
  // same order.
  EXPECT_EQ(bytes(), DailyFile3(0, kNow + 300, false, 0, Shuffled(kOnePizzaLevels))) << "stored at once";
}

TEST_F(DailyControllerTest, TheLevelsValuesComeFromItsTable) {
  // Level 2: one pizza of six ingredients, reward 5 (see resources/Levels/Level_02.json).
  Put(DailyFile3(0, kNow + 100, false, 0, {2}));
  // The stored end is 100 seconds ahead, within the period of 300, so the record is taken as it
  // stands and level 2 stays active.
  IDailyController& daily = Start();
  ASSERT_EQ(daily.ActiveLevel(), 2);
  int total = 0;
  for (auto& [sort, count] : daily.ings()) total += count;
  EXPECT_EQ(total, 6);
  EXPECT_EQ(daily.ExpReward(), 6 * daily.DailyLevel()->Reward());
  EXPECT_EQ(daily.SauseReward(), 1);
  EXPECT_EQ(daily.LevelDuration(), 12);
  EXPECT_NE(daily.DailyLevel()->Solver(), nullptr) << "the layout solver is loaded";
}

TEST_F(DailyControllerTest, APeriodThatEndedWhileClosedRenewsWithTheSameLevel) {
  // Ended an hour ago with its level completed. Completing had already moved the index on, so the
  // renewal clears the flag and sets a new end but keeps index 2, level 3 and the streak of 3.
  Put(DailyFile3(2, kNow - 3600, true, 3, {1, 2, 3, 4}));
  IDailyController& daily = Start(300);
  EXPECT_EQ(record().Index(), 2) << "the index does not move";
  EXPECT_EQ(daily.ActiveLevel(), 3);
  EXPECT_TRUE(daily.IsAvailable());
  EXPECT_EQ(daily.Streak(), 3);
  EXPECT_EQ(bytes(), DailyFile3(2, kNow + 300, false, 3, {1, 2, 3, 4}));

  // An end further away than a whole period (a clock turned back): the period starts now,
  // the level and its completion stay.
  c.reset();
  // 5000 seconds ahead is more than the period of 300 allows, so the end is drawn in to 300
  // seconds from now.
  Put(DailyFile3(2, kNow + 5000, true, 3, {1, 2, 3, 4}));
  IDailyController& ahead = Start(300);
  EXPECT_EQ(record().EndDate(), At(kNow + 300));
  EXPECT_FALSE(ahead.IsAvailable());
  EXPECT_EQ(ahead.ActiveLevel(), 3);
}

TEST_F(DailyControllerTest, APeriodLengthOfZeroOrBelowIsOneDay) {
  for (int32_t bad : {0, -5}) {
    c.reset();  // its teardown writes the file
    log.Clear();
    // Without the file each length is tried as a first start, whose new period shows the length
    // used: 86400 seconds, one day.
    fs::remove(file());
    Start(bad);
    EXPECT_EQ(record().EndDate(), At(kNow + 86400)) << bad;
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](auto& l) { return l.starts_with("DAILY :: challenge_reset_time "); }),
              1);
  }
}

TEST_F(DailyControllerTest, PoolEntriesWithoutTheirLevelAreDroppedAndAnEmptyPoolRebuilt) {
  // Index 1 points at 99, which has no level. Once that entry is dropped the pool is {2, 3}, and
  // the unchanged index 1 now means level 3.
  Put(DailyFile3(1, kNow + 100, false, 0, {2, 99, 3}));
  IDailyController& daily = Start();
  EXPECT_EQ(daily.ActiveLevel(), 3) << "the next entry takes the dropped one's place";
  EXPECT_EQ(record().Pool(), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(record().Index(), 1);
  EXPECT_EQ(bytes(), DailyFile3(1, kNow + 100, false, 0, {2, 3}));
  EXPECT_TRUE(log.Contains("DAILY :: pool entry 99 :: Levels/Level_99 does not load as a one-pizza level :: dropped"));

  // Level 6 has two pizzas: not a daily level either.
  c.reset();
  // Neither entry survives: 98 has no level file, and 6 has too many pizzas. The emptied pool is
  // built anew from the folder and starts at index 0.
  Put(DailyFile3(1, kNow + 100, false, 0, {98, 6}));
  IDailyController& rebuilt = Start();
  EXPECT_EQ(record().Pool(), Shuffled(kOnePizzaLevels));
  EXPECT_EQ(record().Index(), 0);
  EXPECT_EQ(rebuilt.ActiveLevel(), Shuffled(kOnePizzaLevels)[0]);
}

TEST_F(DailyControllerTest, AnIndexOutsideThePoolStartsItOver) {
  // The pool has two entries, so index 7 lies outside it. It falls back to 0, which is level 4,
  // the pool's first entry.
  Put(DailyFile3(7, kNow + 100, false, 0, {4, 5}));
  IDailyController& daily = Start();
  EXPECT_EQ(record().Index(), 0);
  EXPECT_EQ(daily.ActiveLevel(), 4);
}

TEST_F(DailyControllerTest, WithoutAnyDailyLevelTheChallengeIsUnavailable) {
  Testing::TempDir empty;
  fs::create_directory(fs::path(empty.path()) / "Levels");
  // The resource root is process-wide, so the end of this test sets it back to the game's
  // resources.
  Resources::SetRoot(empty.path());
  // The ladder comes from the game's resources.
  c = std::make_unique<DiContainer>();
  Put(DailyFile3(0, kNow + 100, false, 0, {2}));
  c->BindInterfacesAndSelfTo<PlayerData>().AsSingle();
  // Start is not used here because it loads the ladder from the resources, which this test has
  // just emptied. A ladder of one rank is bound as a value; the other bindings match those in
  // Start.
  c->Bind<std::vector<Rank>>().FromInstance(std::vector<Rank>{Rank{"r", 1, 100, 0}}).AsSingle();
  c->Bind<IAppNavigation>().FromInstance(&navigation);
  c->Bind<DailyChallengeValues>().FromInstance(DailyChallengeValues{300}).AsSingle();
  c->Bind<FrameBasedTimer>().FromNewComponentOnNewObject("timer").AsSingle();
  c->Install<Data::DataSerializationInstaller>();
  c->Install<DailyControllerInstaller>();
  c->Start();
  IDailyController& daily = *c->Resolve<IDailyController>();
  EXPECT_EQ(daily.DailyLevel(), nullptr);
  EXPECT_FALSE(daily.IsAvailable());
  EXPECT_TRUE(daily.ings().empty());
  EXPECT_TRUE(log.Contains("DAILY :: no level of \"Levels\" loads as a one-pizza level :: the daily challenge is unavailable"));
  daily.Skip();  // nothing to skip to, and no crash
  EXPECT_FALSE(daily.IsAvailable());
  Resources::SetRoot(Testing::ResourcesDir());
}

TEST_F(DailyControllerTest, AClaimPaysMovesTheStreakAndAdvances) {
  Put(DailyFile3(1, kNow + 100, false, 4, {2, 3, 4}));
  IDailyController& daily = Start();
  // Read before the claim, because claiming moves on to the next level and the rewards then belong
  // to that one.
  const int sauses = player().Sauses(), score = player().CurrentScore();
  const int exp = daily.ExpReward(), sause = daily.SauseReward();
  daily.RewardClaimed();
  EXPECT_EQ(player().Sauses(), sauses + sause);
  EXPECT_EQ(player().CurrentScore(), score + exp);
  EXPECT_EQ(daily.Streak(), 0) << "4 wraps to 0";
  EXPECT_EQ(daily.ActiveLevel(), 4) << "the next level is ready at once";
  EXPECT_FALSE(daily.IsAvailable());
  // The index goes from 1 to 2, the level counts as completed and the streak is 0, while the
  // period's end stays where it was.
  EXPECT_EQ(bytes(), DailyFile3(2, kNow + 100, true, 0, {2, 3, 4}));

  // Completing the last level of the pool reshuffles it.
  daily.RewardClaimed();
  // The claim was made on index 2, the last of three. The pool is shuffled from its current
  // entries, not rebuilt from the folder, so levels outside {2, 3, 4} do not come in.
  EXPECT_EQ(record().Pool(), Shuffled({2, 3, 4}));
  EXPECT_EQ(record().Index(), 0);
  EXPECT_EQ(daily.Streak(), 1);
}

TEST_F(DailyControllerTest, SkipCloseAndRenew) {
  // Leaves one second of the period, so that its end is reached within this test.
  Put(DailyFile3(0, kNow + 1, false, 2, {2, 3, 4}));
  IDailyController& daily = Start(300);
  daily.Skip();
  EXPECT_EQ(daily.ActiveLevel(), 3);
  EXPECT_EQ(bytes(), DailyFile3(1, kNow + 1, false, 2, {2, 3, 4})) << "same period end";

  daily.Close(true);
  EXPECT_FALSE(daily.IsAvailable());
  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_EQ(navigation.loads, std::vector<SCENE_TYPE>{SCENE_TYPE::MAIN_SCENE});
  // Unlike a claim, closing marks the level completed without moving the index, which stays at 1.
  EXPECT_EQ(bytes(), DailyFile3(1, kNow + 1, true, 2, {2, 3, 4}));

  // The one-second period ends after 60 frames: completed, so the prepared level is offered.
  int fired = 0;
  daily.EventTimer()->SubscribeOnFire(this, [&](IStopwachObservable&) {
    ++fired;
    EXPECT_TRUE(daily.IsAvailable()) << "the controller renews before any screen hears of it";
  });
  RunFrames(60);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(daily.ActiveLevel(), 3);
  // The fixed clock has not moved while the frames ran, so the new end is kNow + 300 and not kNow
  // + 301. The completed flag is cleared, and index 1 is kept.
  EXPECT_EQ(bytes(), DailyFile3(1, kNow + 300, false, 2, {2, 3, 4}));

  // A period that ends with the level not completed moves on to the next level.
  RunFrames(300 * 60);
  // 300 × 60 = 18000 frames make up the 300 seconds of the new period. Nobody completed level 3 in
  // it, so this time the index moves from 1 to 2.
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(daily.ActiveLevel(), 4);
  EXPECT_TRUE(daily.IsAvailable());
}

// A kill between the claim's two writes may repeat the claim, never lose it: when the
// record that marks it claimed goes to disk, the reward is on disk already.
TEST_F(DailyControllerTest, AClaimsRewardIsStoredBeforeTheRecordThatMarksItClaimed) {
  Put(DailyFile3(0, kNow + 100, false, 1, {2, 3, 4}));
  std::vector<std::pair<int, int>> onDisk;  // sauces, streak byte: at each write of the record
  IDailyController& daily = Start(300, [&] {
    KeyValueStore disk;
    ASSERT_TRUE(disk.Open(fs::path(dataDir.path()) / KeyValueStore::kFileName));
    onDisk.emplace_back(disk.GetInt(PlayerData::kSauseKey, -1), bytes().at(17));
  });
  const int sauses = player().Sauses(), sause = daily.SauseReward(), exp = daily.ExpReward();
  const int score = player().CurrentScore();
  onDisk.clear();
  daily.RewardClaimed();
  ASSERT_FALSE(onDisk.empty());
  EXPECT_EQ(onDisk.front().second, 1) << "the record on disk is still the unclaimed one";
  EXPECT_EQ(onDisk.front().first, sauses + sause) << "the sauce is stored before the claim is";
  KeyValueStore disk;
  ASSERT_TRUE(disk.Open(fs::path(dataDir.path()) / KeyValueStore::kFileName));
  EXPECT_EQ(disk.GetInt(PlayerData::kScoreKey, -1), score + exp);
  EXPECT_EQ(bytes(), DailyFile3(1, kNow + 100, true, 2, {2, 3, 4}));
}

// The app ends between the claim's two writes: the store holds the reward, "daily.dat"
// the unclaimed level. The next start records the claim from the store's mark and pays
// nothing again; the level is not offered a second time.
TEST_F(DailyControllerTest, AClaimCutOffBeforeItsRecordIsCompletedAtTheNextStartUnpaid) {
  const std::vector<uint8_t> unclaimed = DailyFile3(0, kNow + 100, false, 1, {2, 3, 4});
  Put(unclaimed);
  IDailyController& daily = Start();
  daily.RewardClaimed();
  const int sauses = player().Sauses(), score = player().CurrentScore();
  const std::vector<uint8_t> claimed = bytes();
  ASSERT_NE(claimed, unclaimed);
  c.reset();
  PlayerPrefs::Close();  // what the kill left: the store saved, the record not written
  Put(unclaimed);
  PlayerPrefs::Open(dataDir.path());
  IDailyController& again = Start();
  EXPECT_EQ(bytes(), claimed) << "the claim is recorded as it would have been";
  EXPECT_FALSE(again.IsAvailable());
  EXPECT_EQ(player().Sauses(), sauses) << "not paid twice";
  EXPECT_EQ(player().CurrentScore(), score);
  // A later claim of the same level in a new period is a claim of its own.
  c.reset();
  Put(DailyFile3(0, kNow + 200, false, 1, {2, 3, 4}));
  EXPECT_TRUE(Start().IsAvailable());
}

// A child process claims or skips and is killed at once, without any teardown.
TEST_F(DailyControllerTest, AKillRightAfterAClaimOrASkipLosesNeither) {
  Put(DailyFile3(0, kNow + 100, false, 1, {2, 3, 4}));
  // Closed before the fork, so that each child opens the store for itself and shares no open state
  // with the parent.
  PlayerPrefs::Close();
  // The second child goes on from the file the first one left. The claim moves the index from 0 to
  // 1 and the streak from 1 to 2, and marks the level completed. The skip moves the index to 2,
  // keeps the streak and clears that mark, which gives the record expected below.
  for (bool claim : {true, false}) {
    SCOPED_TRACE(claim ? "claim" : "skip");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PlayerPrefs::Open(dataDir.path());
      IDailyController& daily = Start();
      if (claim) daily.RewardClaimed();
      else daily.Skip();
      // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to save. Should
      // the child come past it, _exit ends it with an ordinary status, and the parent's check
      // fails.
      raise(SIGKILL);
      _exit(0);
    }
    int status = 0;
    // Waiting here also keeps the children apart: the second starts after the first has ended.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }
  // Level 2 pays 1 sauce and 6 × its reward; the claim moved 2 → 3, the skip 3 → 4.
  EXPECT_EQ(bytes(), DailyFile3(2, kNow + 100, false, 2, {2, 3, 4}));
  PlayerPrefs::Open(dataDir.path());
  // One sauce that a new player has and one paid by the claim. The default of -1 would show that
  // the value never reached the disk.
  EXPECT_EQ(PlayerPrefs::GetInt("sause", -1), 1 + 1);
  EXPECT_GT(PlayerPrefs::GetInt("current_score", -1), 0);
}

}  // namespace
}  // namespace QV::Challenges::Daily
