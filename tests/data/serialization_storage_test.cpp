// The binary data storage over the daily record: first start, damaged files, pauses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "daily/daily_record_files.h"
#include "daily/serialized_daily_data.h"
#include "data/data_serialization_installer.h"
#include "data/serialization_storage.h"
#include "platform/di/di_container.h"
#include "platform/engine/time.h"
#include "platform/storage/atomic_file.h"
#include "services/remote_config/startup_steps.h"
#include "support/fixture.h"

namespace QV::Data {
namespace {

using Challenges::Daily::SerializedDailyData;
using Challenges::Daily::UtcTime;
namespace fs = std::filesystem;

// Runs the storage as the game does, from container start through pauses to disposal, against a
// daily.dat in the test's own data directory. Starting the container reads the file into the
// record, or first writes initial contents when the file is absent or unreadable. The
// WriteAllDataFiles delegate and the container's Dispose then write the record back. The clock is
// pinned to this moment because the initial contents take their end date from it, which lets whole
// files be compared byte for byte.
constexpr int32_t kNow = 1798200000;  // 2026-12-25 12:00:00 UTC
std::chrono::system_clock::time_point FixedNow() { return std::chrono::system_clock::time_point(std::chrono::seconds(kNow)); }

class StorageTest : public Testing::EngineTest {
 protected:
  StorageTest() {
    Time::SetUtcClock(&FixedNow);
    // A single shared instance, so what a test changes through record() is what the storage
    // writes.
    c.Bind<SerializedDailyData>().AsSingle();
    c.Install<DataSerializationInstaller>();
  }
  // The clock is set through a static call, so it would outlast this fixture and leak into later
  // tests.
  ~StorageTest() override { Time::SetUtcClock(nullptr); }

  fs::path file() const { return fs::path(dataDir.path()) / "daily.dat"; }
  // A failed read gives the same empty vector as an empty file.
  std::vector<uint8_t> bytes() const { return ReadFile(file()).value_or(std::vector<uint8_t>{}); }
  void Put(const std::vector<uint8_t>& b) { ASSERT_TRUE(WriteFileAtomic(file(), b)); }
  std::vector<fs::path> Damaged() const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dataDir.path()))
      if (e.path().filename().string().starts_with("daily.dat.damaged-")) out.push_back(e.path());
    return out;
  }
  SerializedDailyData& record() { return *c.Resolve<SerializedDailyData>(); }

  DiContainer c;
};

TEST_F(StorageTest, FirstStartCreatesTheInitialRecordAndReadsItBack) {
  c.Start();
  EXPECT_EQ(bytes(), Testing::DailyFile3(0, kNow, false, 0, {}));
  EXPECT_TRUE(log.Contains("INIT :: SERIALIZATION :: daily.dat"));
  EXPECT_TRUE(log.Contains("END DATE :: 2026-12-25 12:00:00"));
  EXPECT_EQ(record().EndDate(), UtcTime(std::chrono::seconds(kNow)));
  EXPECT_TRUE(record().Pool().empty());
}

TEST_F(StorageTest, AnExistingFileIsReadAsItIs) {
  Put(Testing::DailyFile3(1, kNow + 60, true, 2, {3, 8}));
  c.Start();
  EXPECT_EQ(record().Index(), 1);
  EXPECT_EQ(record().Pool(), (std::vector<int32_t>{3, 8}));
  EXPECT_TRUE(Damaged().empty());
}

TEST_F(StorageTest, AShortFileIsMovedAsideAndTheInitialContentsUsed) {
  const std::vector<uint8_t> truncated = Testing::DailyFile(3, 1, 4, kNow, 1, 2, {3, 8});
  for (const auto& damaged : {truncated, std::vector<uint8_t>{3, 0}, std::vector<uint8_t>{}}) {
    SCOPED_TRACE(damaged.size());
    // Leftovers from the previous round would break the count of exactly one below.
    for (auto& d : Damaged()) fs::remove(d);
    DiContainer fresh;
    fresh.Bind<SerializedDailyData>().AsSingle();
    fresh.Install<DataSerializationInstaller>();
    Put(damaged);
    log.Clear();
    fresh.Start();
    auto aside = Damaged();
    ASSERT_EQ(aside.size(), 1u);
    // The fallback {1} matches none of the inputs. An empty fallback would let a failed read pass
    // in the round where the damaged file is itself empty.
    EXPECT_EQ(ReadFile(aside[0]).value_or(std::vector<uint8_t>{1}), damaged) << "kept as it was";
    EXPECT_EQ(bytes(), Testing::DailyFile3(0, kNow, false, 0, {}));
    EXPECT_TRUE(fresh.Resolve<SerializedDailyData>()->Pool().empty());
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](auto& l) { return l.starts_with("Storage :: damaged file moved aside :: "); }),
              1);
  }
}

TEST_F(StorageTest, AFileThatCannotBeOpenedIsMovedAsideToo) {
  fs::create_directory(file());  // a directory where the file should be
  c.Start();
  ASSERT_EQ(Damaged().size(), 1u);
  EXPECT_EQ(bytes().size(), 18u);
}

TEST_F(StorageTest, EveryPauseWritesTheSameBytesAndTheEndOnceMore) {
  // Start has to come first: a record that was never read is refused by the write.
  c.Start();
  record().SetPool({4, 2});
  record().SetIndex(1);
  log.Clear();
  auto pause = c.Get<WriteAllDataFiles>();
  pause();
  const auto first = bytes();
  pause();
  EXPECT_EQ(bytes(), first);
  EXPECT_EQ(first, Testing::DailyFile3(1, kNow, false, 0, {4, 2}));
  EXPECT_EQ(log.Count("Serialization :: Serialize"), 2);
  EXPECT_EQ(log.Count("Serialization :: DISPOSE"), 2);

  // Changed after the last pause, so index 0 in the file can only come from the write made by
  // Dispose.
  record().SetIndex(0);
  c.Dispose();
  EXPECT_EQ(log.Count("Serialization :: DISPOSE"), 3);
  EXPECT_EQ(bytes(), Testing::DailyFile3(0, kNow, false, 0, {4, 2}));
}

TEST_F(StorageTest, ARecordNeverReadIsNeverWritten) {
  const auto good = Testing::DailyFile3(2, kNow, true, 1, {1, 2, 3});
  Put(good);
  // The container is never started here, so the record still holds defaults. Writing it would
  // replace the good file, and both the explicit write and the one at disposal must hold back.
  SerializationStorage storage({&record()});
  EXPECT_FALSE(storage.Write(record()));
  storage.LateDispose();
  EXPECT_EQ(bytes(), good);
}

}  // namespace
}  // namespace QV::Data
