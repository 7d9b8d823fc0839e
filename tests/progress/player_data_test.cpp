// The player record and the rank ladder: parsing the ladder, restoring and saving the
// record through the real key-value store, and the app-wide bindings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "level_design/level_pack_asset.h"
#include "level_design/i_pizza.h"
#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/storage/player_prefs.h"
#include "progress/player_data.h"
#include "progress/player_properties.h"
#include "progress/player_stored_progress_installer.h"
#include "support/fixture.h"

namespace QV {
namespace {

namespace fs = std::filesystem;

// Fields are title, level, required score and reward. The required score is the bound where a rank
// ends, so a score of 10 already belongs to rank 2. Rewards of 0, 1, 2 and 5 differ so that a
// sauce count shows which promotion was paid.
std::vector<Rank> Ladder() {
  return {{"Dough", 1, 10, 0}, {"Sauce", 2, 30, 1}, {"Cheese", 3, 60, 2}, {"Chef", 4, 100, 5}};
}

// A record restored from a store of its own in the test's data directory.
struct PlayerRecord : Testing::EngineTest {
  // The store must be open before a test calls Restored() or Store(), as both work through the
  // static PlayerPrefs.
  PlayerRecord() { PlayerPrefs::Open(dataDir.path()); }
  ~PlayerRecord() override { PlayerPrefs::Close(); }

  // Each call builds a separate record from whatever the store holds at that moment, so a test
  // changes the entries first and then calls this to see how a start would read them.
  PlayerData Restored(std::vector<Rank> ladder = Ladder()) {
    PlayerData p;
    p.Restore(std::move(ladder));
    return p;
  }
  // Closes the store and opens it again from its file.
  void Reopen() {
    PlayerPrefs::Close();
    PlayerPrefs::Open(dataDir.path());
  }
  // Leaves "rank_level" alone on purpose: without that entry the rank follows from the score, and
  // tests about paid ranks set or delete it themselves.
  void Store(int sause, int score, int maxLevel) {
    PlayerPrefs::SetInt("sause", sause);
    PlayerPrefs::SetInt("current_score", score);
    PlayerPrefs::SetInt("max_achieved_level", maxLevel);
  }
};

TEST(RankLadder, KeysMatchWithoutRegardToCase) {
  Ranking r = Ranking::Parse(R"({"RANKS": [
      {"title": "Dough", "LEVEL": 1, "requiredscore": 10, "reward": 0},
      {"Title": "Sauce", "Level": 2, "RequiredScore": 30, "REWARD": 3}]})");
  ASSERT_EQ(r.ranks.size(), 2u);
  EXPECT_EQ(r.ranks[0], (Rank{"Dough", 1, 10, 0}));
  EXPECT_EQ(r.ranks[1], (Rank{"Sauce", 2, 30, 3}));
}

// Each text breaks one rule and must give exactly that rule's message. Ranks are numbered from 1
// in the messages, "Level" must equal the position in the array, and each bound must be strictly
// above the one before, with 0 standing before the first: a second bound of 10 after a first of 10
// is refused.
TEST(RankLadder, RefusesWhatTheRecordCannotUse) {
  struct Case { std::string text; const char* why; };
  const Case cases[] = {
      {"{\"ranks\": [", "not JSON"},
      {R"({"ranks": [{"Title": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}", "nested deeper than 64 levels"},
      {"[]", "the top level is not an object"},
      {"{\"rank\": []}", "no \"ranks\" array"},
      {"{\"ranks\": []}", "\"ranks\" is empty"},
      {R"({"ranks": [{"Title": "A", "Level": 1, "RequiredScore": 10}]})", "rank 1: no \"reward\""},
      {R"({"ranks": [{"Title": "A", "Level": "1", "RequiredScore": 10, "reward": 0}]})", "rank 1: \"Level\" is not an integer"},
      {R"({"ranks": [{"Level": 1, "RequiredScore": 10, "reward": 0}]})", "rank 1: no \"Title\" text"},
      {R"({"ranks": [{"Title": "A", "Level": 2, "RequiredScore": 10, "reward": 0}]})", "rank 1: \"Level\" is 2, expected 1"},
      {R"({"ranks": [{"Title": "A", "Level": 1, "RequiredScore": 0, "reward": 0}]})", "rank 1: \"RequiredScore\" 0 is not above 0"},
      {R"({"ranks": [{"Title": "A", "Level": 1, "RequiredScore": 10, "reward": 0},
                     {"Title": "B", "Level": 2, "RequiredScore": 10, "reward": 1}]})", "rank 2: \"RequiredScore\" 10 is not above 10"},
  };
  for (const auto& c : cases) {
    try {
      Ranking::Parse(c.text);
      // Reached only when Parse returns normally. The text is cut to 80 characters because the
      // nesting case alone is over 200000 long.
      ADD_FAILURE() << "accepted " << c.text.substr(0, 80);
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.why) << c.text.substr(0, 80);
    }
  }
}

// The resource root is shared by the whole process, so the destructor puts the usual directory
// back; otherwise later tests would look for their resources in a deleted temporary directory.
struct LadderFile : Testing::EngineTest {
  Testing::TempDir resources;
  LadderFile() { Resources::SetRoot(resources.path()); }
  ~LadderFile() override { Resources::SetRoot(Testing::ResourcesDir()); }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // loader reads it. A second call replaces the earlier text.
  void Write(const std::string& text) { std::ofstream(resources.File("ranks.json")) << text; }
  std::string FailureOf() {
    try {
      // The ladder itself is dropped, since only the error's text matters here. Another exception
      // type would pass through and fail the test.
      PlayerStoredProgressInstaller::LoadRankLadder();
    } catch (const InjectionError& e) {
      return e.what();
    }
    // An empty result means the ladder loaded, which no expected message matches.
    return "";
  }
};

TEST_F(LadderFile, MissingOrMalformedIsTheFatalStartUpError) {
  // Runs before the first Write, while the directory has no ranks.json.
  EXPECT_EQ(FailureOf(), "The rank ladder \"ranks\" (" + resources.File("ranks.json") + ") cannot be used: missing");
  Write("{\"ranks\": [{\"Title\": \"A\"}]}");
  EXPECT_EQ(FailureOf(), "The rank ladder \"ranks\" (" + resources.File("ranks.json") + ") cannot be used: malformed :: rank 1: no \"Level\"");
  EXPECT_TRUE(log.Contains("Ranks :: " + resources.File("ranks.json") + " :: malformed :: rank 1: no \"Level\""));
  // The first line is logged even for a malformed file, while the "Parsed" line must be absent
  // because parsing threw.
  EXPECT_TRUE(log.Contains("JSON :: Rankings"));
  EXPECT_FALSE(log.Contains("JSON :: Rankings Parsed"));
  // 1 << 20 is 1048576, the limit itself, so this file is one byte too large. Its size is reported
  // rather than its content, which is only spaces and would not parse either.
  Write(std::string((1 << 20) + 1, ' '));  // not read past the limit
  EXPECT_EQ(FailureOf(), "The rank ladder \"ranks\" (" + resources.File("ranks.json") + ") cannot be used: larger than 1048576 bytes");
}

TEST_F(LadderFile, TheAppWideContainerCannotStartWithoutIt) {
  GameObject* go = NewObject("installer");
  auto* installer = go->AddComponent<PlayerStoredProgressInstaller>();
  DiContainer c;
  // Install has to succeed without the file: it stands outside EXPECT_THROW, so an error here
  // would fail the test. The missing ladder must surface in Start.
  c.Install(*installer);
  EXPECT_THROW(c.Start(), InjectionError);
}

// The designer ladder: long enough, and the first promotions come within the first pack.
TEST(RankLadder, TheGamesLadderPromotesWithinTheFirstPack) {
  Resources::SetRoot(Testing::ResourcesDir());
  std::vector<Rank> ladder = PlayerStoredProgressInstaller::LoadRankLadder();
  ASSERT_GE(ladder.size(), 12u);
  for (const Rank& r : ladder) EXPECT_FALSE(r.Title.empty());
  auto pack = LevelDesign::LevelPackAsset::Load("LevelPacks/LevelPack_01");
  ASSERT_TRUE(pack);
  int packPoints = 0;
  // A level is worth its ingredient count over all its pizzas times its reward, and the pack is
  // worth the sum: 20 spots at a reward of 5 would add 100.
  for (auto& level : pack->levels) {
    int spots = 0;
    for (IPizza* p : level->Table()->PizzaList()) spots += int(p->Ingredients().size());
    packPoints += spots * level->Reward();
  }
  int promotions = 0;
  // Each comparison adds 0 or 1, which counts the ranks whose bound can be reached with the first
  // pack's points alone.
  for (const Rank& r : ladder) promotions += r.RequiredScore <= packPoints;
  EXPECT_GE(promotions, 2) << "the first pack is worth " << packPoints;
  EXPECT_LT(ladder.front().RequiredScore, packPoints / 4) << "the first promotion comes early in the pack";
}

TEST_F(PlayerRecord, FirstStartWithAnEmptyStore) {
  PlayerData p = Restored();
  EXPECT_EQ(p.Sauses(), 1);
  EXPECT_EQ(p.CurrentScore(), 0);
  EXPECT_EQ(p.MaxAchievedLevel(), 1);
  EXPECT_EQ(p.CurrentLevel(), 1);
  EXPECT_EQ(p.CurrentRank(), Ladder()[0]);
  EXPECT_EQ(p.GetRankProgress().Progess, 0.0f);
  EXPECT_TRUE(log.Contains("Expr. :: 0 => 10"));
}

// Progress is (score - previous bound) / (bound - previous bound). For 45 that is (45 - 30) / (60
// - 30) = 0.5. On the top rank it isn't clamped: 250 gives (250 - 60) / 40 = 4.75.
TEST_F(PlayerRecord, TheRankIsDerivedFromTheStoredScore) {
  struct Case { int score; int rank; float progress; };
  const Case cases[] = {
      {5, 1, 0.5f},      // first rank: score / bound
      {9, 1, 0.9f},
      {10, 2, 0.0f},     // exactly a bound: the rank above it
      {45, 3, 0.5f},     // measured from the previous rank's bound
      {99, 4, 0.975f},
      {100, 4, 1.0f},    // the last bound and past it keep the top rank
      {250, 4, 4.75f},
  };
  // No "rank_level" is written between cases, so restoring must not store one: a 1 left by the
  // first case would hold the score of 10 at rank 1.
  for (const auto& c : cases) {
    Store(2, c.score, 3);
    PlayerData p = Restored();
    EXPECT_EQ(p.CurrentRank().Level, c.rank) << c.score;
    EXPECT_FLOAT_EQ(p.GetRankProgress().Progess, c.progress) << c.score;
    EXPECT_EQ(p.Sauses(), 2) << "a derived rank pays no reward";
  }
}

TEST_F(PlayerRecord, NextRankIsTheOneAboveAndOnTheTopTheTopItself) {
  Store(1, 45, 1);
  EXPECT_EQ(Restored().GetRankProgress().NextRank, Ladder()[3]);
  Store(1, 99, 1);
  ExperiencingData top = Restored().GetRankProgress();
  EXPECT_EQ(top.CurrentRank, Ladder()[3]);
  EXPECT_EQ(top.NextRank, Ladder()[3]);
}

TEST_F(PlayerRecord, EveryChangeSetsTheFourEntries) {
  PlayerData p = Restored();
  // The default of -1 makes a missing entry visible, as none of the expected values is negative.
  auto entries = [] {
    return std::vector<int>{PlayerPrefs::GetInt("sause", -1), PlayerPrefs::GetInt("current_score", -1),
                            PlayerPrefs::GetInt("max_achieved_level", -1), PlayerPrefs::GetInt("rank_level", -1)};
  };
  p.SetSauses(0);  // a sauce spent
  EXPECT_EQ(entries(), (std::vector<int>{0, 0, 1, 1}));
  p.SetMaxAchievedLevel(7);
  EXPECT_EQ(entries(), (std::vector<int>{0, 0, 7, 1}));
  p.SetSauses(4);  // granted
  // Must leave all four entries as they are; the 4 expected below comes from SetSauses, which sets
  // the count rather than adding to it.
  p.SetCurrentLevel(9);
  EXPECT_EQ(entries(), (std::vector<int>{4, 0, 7, 1}));
  // Write with a number adds to the score. 12 passes the first bound of 10, yet "rank_level" stays
  // 1, because a promotion is a separate step.
  p.Write(12);
  EXPECT_EQ(entries(), (std::vector<int>{4, 12, 7, 1}));
  // Write with a rank makes it the current one and pays its reward: 4 sauces + 1 = 5.
  p.Write(Ladder()[1]);
  EXPECT_EQ(entries(), (std::vector<int>{5, 12, 7, 2}));
  EXPECT_FALSE(PlayerPrefs::HasKey("current_level")) << "the level being played is not stored";

  Reopen();  // from the file, as at the next start
  PlayerData next = Restored();
  EXPECT_EQ(next.Sauses(), 5);
  EXPECT_EQ(next.CurrentScore(), 12);
  EXPECT_EQ(next.MaxAchievedLevel(), 7);
  EXPECT_EQ(next.CurrentLevel(), 1);
  EXPECT_EQ(next.CurrentRank(), Ladder()[1]);
}

// "rank_level" is the rank whose reward was last paid: a score that passed bounds while
// no promotion could be applied (the app ended first) keeps them pending.
TEST_F(PlayerRecord, TheRankHeldIsTheOneLastPaidFor) {
  // A score of 35 has passed the bounds 10 and 30 and so gives rank 3. The rank held is the paid
  // one while that is lower, and a paid value of 0 stands for no entry at all.
  struct Case { int score; int paid; int held; const char* why; };
  const Case cases[] = {
      {35, 1, 1, "two promotions pending"},
      {35, 2, 2, "one pending"},
      {35, 3, 3, "paid up"},
      {35, 0, 3, "missing: paid up to the rank the score gives"},
      {5, 1, 1, "nothing pending"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Removes the previous case's entry, which would otherwise still be there for the case without
    // one.
    PlayerPrefs::DeleteKey("rank_level");
    Store(2, c.score, 1);
    if (c.paid) PlayerPrefs::SetInt("rank_level", c.paid);
    PlayerData p = Restored();
    EXPECT_EQ(p.CurrentRank(), Ladder()[size_t(c.held - 1)]);
    EXPECT_EQ(p.Sauses(), 2) << "restoring pays nothing";
  }
}

// A score of 45 gives rank 3, and a stored rank outside the ladder or above 3 falls back to that.
// A lower valid rank is not an error, since it means promotions are pending.
TEST_F(PlayerRecord, StoredValuesOutOfRangeAreLoggedAndKeptInRange) {
  struct Case { const char* key; int stored; int score; const char* line; int sause, scoreKept, best, rank; };
  const Case cases[] = {
      {"current_score", -40, -40, "PlayerData :: \"current_score\" is -40 :: taken as 0", 2, 0, 3, 1},
      {"sause", -3, 45, "PlayerData :: \"sause\" is -3 :: taken as 0", 0, 45, 3, 3},
      {"max_achieved_level", 0, 45, "PlayerData :: \"max_achieved_level\" is 0 :: taken as 1", 2, 45, 1, 3},
      {"max_achieved_level", -7, 45, "PlayerData :: \"max_achieved_level\" is -7 :: taken as 1", 2, 45, 1, 3},
      {"rank_level", 0, 45, "PlayerData :: \"rank_level\" is 0 :: taken as 3", 2, 45, 3, 3},
      {"rank_level", 5, 45, "PlayerData :: \"rank_level\" is 5 :: taken as 3", 2, 45, 3, 3},
      {"rank_level", 4, 45, "PlayerData :: \"rank_level\" is 4 :: taken as 3", 2, 45, 3, 3},  // above the score's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    PlayerPrefs::DeleteKey("rank_level");
    Store(2, c.score, 3);
    // Overwrites one of the entries just stored, so it has to come after Store.
    PlayerPrefs::SetInt(c.key, c.stored);
    // Cleared so that the expected line can only come from this case's restore.
    log.Clear();
    PlayerData p = Restored();
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(p.Sauses(), c.sause);
    EXPECT_EQ(p.CurrentScore(), c.scoreKept);
    EXPECT_EQ(p.MaxAchievedLevel(), c.best);
    EXPECT_EQ(p.CurrentRank().Level, c.rank);
  }
}

TEST_F(PlayerRecord, GainsStopAtTheLimitInsteadOfWrapping) {
  const int top = std::numeric_limits<int>::max();
  Store(top - 1, top - 5, 1);
  PlayerData p = Restored();
  ASSERT_EQ(p.CurrentRank(), Ladder()[3]);
  // top - 5 + 10 does not fit in an int, so the score must stop at top.
  p.Write(10);
  EXPECT_EQ(p.CurrentScore(), top);
  EXPECT_EQ(PlayerPrefs::GetInt("current_score", -1), top);
  // Writing the rank already held still pays its reward, and top - 1 + 5 stops at the limit too.
  p.Write(Ladder()[3]);  // a reward of 5
  EXPECT_EQ(p.Sauses(), top);
  EXPECT_EQ(p.CurrentRank(), Ladder()[3]);
  // top - (top - 10) leaves 10, so the limit doesn't freeze the score.
  p.Write(-(top - 10));
  EXPECT_EQ(p.CurrentScore(), 10) << "a loss still counts";
}

TEST_F(PlayerRecord, ADamagedStoreIsSetAsideAndTheRecordStartsFresh) {
  Store(5, 50, 9);
  PlayerPrefs::Close();
  fs::path file = fs::path(dataDir.path()) / "prefs.sqlite";
  // SQLite keeps committed changes in the -wal file beside the database. Both side files go, so
  // that nothing of the old content can be recovered from them. Removing a file that isn't there
  // is no error.
  fs::remove(fs::path(dataDir.path()) / "prefs.sqlite-wal");
  fs::remove(fs::path(dataDir.path()) / "prefs.sqlite-shm");
  // 8192 letters lack the header that SQLite expects, so the file is not a database at all.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, 'Z');
  PlayerPrefs::Open(dataDir.path());
  PlayerData p = Restored();
  EXPECT_EQ(p.Sauses(), 1);
  EXPECT_EQ(p.CurrentScore(), 0);
  EXPECT_EQ(p.MaxAchievedLevel(), 1);
  p.Write(3);
  Reopen();
  EXPECT_EQ(Restored().CurrentScore(), 3) << "the fresh store keeps what is saved into it";
  int asides = 0;
  // The dot at the end of the prefix leaves out the live prefs.sqlite and its -wal and -shm files.
  for (auto& e : fs::directory_iterator(dataDir.path())) asides += e.path().filename().string().starts_with("prefs.sqlite.");
  EXPECT_GE(asides, 1) << "the damaged file is kept aside";
}

// The app-wide bindings, on a plain container.
struct PlayerBindings : PlayerRecord {
  // The base constructor has opened the store by now, so the record behind the bindings finds it
  // open.
  PlayerBindings() {
    installer = NewObject("installer")->AddComponent<PlayerStoredProgressInstaller>();
    c.Install(*installer);
    c.Start();
  }
  PlayerStoredProgressInstaller* installer;
  // Destroyed before the base destructor closes the store, so the store is still open while the
  // container is torn down.
  DiContainer c;
};

TEST_F(PlayerBindings, OneRecordBehindEveryViewAndValuesReadAtEachRequest) {
  auto* p = c.Resolve<PlayerData>();
  // The casts give the address of each interface within the record, so equality proves that the
  // views share one object.
  EXPECT_EQ(static_cast<IReadPlayerAccess*>(p), c.Resolve<IReadPlayerAccess>());
  EXPECT_EQ(static_cast<IReadWritePlayerAccess*>(p), c.Resolve<IReadWritePlayerAccess>());
  EXPECT_EQ(p->ladder().size(), c.Get<std::vector<Rank>>().size());
  EXPECT_EQ(c.Get<int>(PLAYER_PROPERTIES::RANK_LVL), 1);
  const Rank second = p->ladder()[1];
  // Bounds rise strictly, so one point below the second bound is at or past the first, and rank 2
  // is the rank this score gives.
  p->Write(second.RequiredScore - 1);
  p->Write(second);
  p->SetCurrentLevel(4);
  p->SetMaxAchievedLevel(6);
  EXPECT_EQ(c.Get<int>(PLAYER_PROPERTIES::RANK_LVL), 2);
  EXPECT_EQ(c.Get<std::string>(PLAYER_PROPERTIES::RANK_NAME), second.Title);
  EXPECT_EQ(c.Get<Rank>(PLAYER_PROPERTIES::RANK_OBJECT), second);
  EXPECT_EQ(c.Get<int>(PLAYER_PROPERTIES::RANK_SCORE), second.RequiredScore - 1);
  EXPECT_EQ(c.Get<int>(PLAYER_PROPERTIES::SAUSES), 1 + second.Reward);
  EXPECT_EQ(c.Get<int>(PLAYER_PROPERTIES::CURRENT_LVL), 4);
  EXPECT_EQ(c.Get<int>(PLAYER_PROPERTIES::MAX_LVL), 6);
  EXPECT_EQ(c.Get<ExperiencingData>().CurrentRank, second);
  // Bound only now, after Start: the sub-level is looked up from the pack progress when it is
  // requested, here the 3.
  c.Bind<PackProgress>().FromInstance(PackProgress(10, 3));
  EXPECT_EQ(c.Get<int>(PLAYER_PROPERTIES::CURRENT_SUB_LVL), 3);
}

TEST_F(PlayerBindings, TheEndOfTheApplicationSavesTheRecord) {
  c.Resolve<IReadWritePlayerAccess>()->SetSauses(4);
  c.Resolve<IReadWritePlayerAccess>()->SetMaxAchievedLevel(12);
  // The setters have already stored both entries. Deleting them means that only the save made by
  // Dispose can bring them back.
  PlayerPrefs::DeleteKey("sause");
  PlayerPrefs::DeleteKey("max_achieved_level");
  c.Dispose();
  EXPECT_EQ(PlayerPrefs::GetInt("sause", -1), 4);
  EXPECT_EQ(PlayerPrefs::GetInt("max_achieved_level", -1), 12);
}

}  // namespace
}  // namespace QV
