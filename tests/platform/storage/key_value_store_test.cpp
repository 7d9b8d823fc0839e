/*
 * Exercises KeyValueStore against real SQLite files: values surviving a reopen, a killed process,
 * damage, a lock held elsewhere, and odd keys. Most tests prepare a file with one store in an
 * inner block, let it close, alter or lock the file from outside, and then open a second store on
 * the same path. Direct sqlite3 calls and ReadFile look at the file without going through the
 * store. The fixture gathers lines from the error channel, so a test can require either silence or
 * a particular message.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/key_value_store.h"
#include "support/fixture.h"

namespace QV {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class KeyValueStoreTest : public ::testing::Test {
 protected:
  KeyValueStoreTest() {
    Debug::SetEchoToStderr(false);
    // The listener captures this fixture, so it has to be removed before errors is destroyed. The
    // destructor body does that, as it runs before the members go away.
    errorListener = Debug::AddListener([this](LogChannel ch, const std::string& line) {
      if (ch == LogChannel::Error) errors.push_back(line);
    });
  }
  ~KeyValueStoreTest() override {
    Debug::RemoveListener(errorListener);
    Debug::SetEchoToStderr(true);
  }

  fs::path file() const { return fs::path(dir.path()) / KeyValueStore::kFileName; }
  std::vector<fs::path> DamagedCopies() const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      // The prefix matches copies of the database itself. A moved log is named
      // prefs.sqlite-wal.damaged-... and is not counted.
      if (e.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0) found.push_back(e.path());
    }
    return found;
  }

  Testing::TempDir dir;
  std::vector<std::string> errors;
  int errorListener = 0;
};

TEST_F(KeyValueStoreTest, ValuesSurviveReopen) {
  {
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file()));
    s.SetInt("sause", 40);
    s.SetInt("low", INT32_MIN);
    s.SetInt("high", INT32_MAX);
    s.SetInt("gone", 1);
    // This save commits 40 and the key that is deleted next, so the reopened store shows the later
    // values only if closing wrote both the update and the deletion.
    EXPECT_TRUE(s.Save());
    // Left for the save on destruction.
    s.DeleteKey("gone");
    s.SetInt("sause", 41);
    s.SetInt("rank_level", 2);
    EXPECT_EQ(s.GetInt("sause"), 41);
    EXPECT_FALSE(s.HasKey("gone"));
  }
  KeyValueStore s;
  ASSERT_TRUE(s.Open(file()));
  EXPECT_EQ(s.GetInt("sause"), 41);
  EXPECT_EQ(s.GetInt("rank_level"), 2);
  EXPECT_EQ(s.GetInt("low"), INT32_MIN);
  EXPECT_EQ(s.GetInt("high"), INT32_MAX);
  EXPECT_FALSE(s.HasKey("gone"));
  EXPECT_EQ(s.GetInt("gone", 7), 7);
  EXPECT_TRUE(errors.empty());
}

// Runs `work` on a store in a child process that is then killed: no destructor,
// no save on close.
void RunAndKill(const fs::path& file, const std::function<bool(KeyValueStore&)>& work) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    KeyValueStore s;
    // _exit skips the exit handlers and static destructors that the child inherited from the test
    // runner. Status 1 means that opening or the work failed, status 2 that the kill did not take
    // effect.
    if (!s.Open(file) || !work(s)) _exit(1);
    kill(getpid(), SIGKILL);
    _exit(2);
  }
  int status = 0;
  // These assertions return from this helper alone; the calling test carries on, though it is
  // marked as failed.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
}

TEST_F(KeyValueStoreTest, OnlySavedChangesSurviveAKilledProcess) {
  RunAndKill(file(), [](KeyValueStore& s) {
    s.SetInt("saved", 1);
    bool saved = s.Save();
    s.SetInt("saved", 3);
    s.SetInt("unsaved", 2);
    return saved;
  });
  KeyValueStore s;
  ASSERT_TRUE(s.Open(file()));
  // 1 comes from the save. The 3 set after it was lost with the process, although the key already
  // had a stored value.
  EXPECT_EQ(s.GetInt("saved"), 1);
  EXPECT_FALSE(s.HasKey("unsaved"));
}

TEST_F(KeyValueStoreTest, WriteAheadLogOfADamagedFileIsKeptAside) {
  // The log a killed process leaves behind holds its latest saves: evidence to keep, not to lose.
  {
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file()));
    for (int i = 0; i < 200; ++i) s.SetInt("key" + std::to_string(i), i);
  }
  {
    // Those saves copied into the database, so that the log holds only the killed one.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
    // TRUNCATE copies the log into the database and cuts the log file to zero bytes, so what is
    // found there later comes from the killed process.
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // SQLite merges and removes the log when the last connection closes. Killing the process skips
  // that, which leaves the -wal file for this test.
  RunAndKill(file(), [](KeyValueStore& s) {
    s.SetInt("sause", 1);
    return s.Save();
  });
  fs::path wal = file();
  // SQLite names the log by adding -wal to the full file name, hence += and not /, which would
  // make it a child path.
  wal += "-wal";
  const Bytes log = *ReadFile(wal);
  ASSERT_FALSE(log.empty());
  // The database itself is damaged beyond what the log can repair.
  const Bytes garbage(fs::file_size(file()), 0x5A);
  // Replaces the database file and leaves the log beside it, so the store opens onto garbage with
  // a log that holds a real save.
  ASSERT_TRUE(WriteFileAtomic(file(), garbage));

  KeyValueStore s;
  ASSERT_TRUE(s.Open(file()));
  EXPECT_FALSE(s.HasKey("sause"));
  // Both kept byte for byte: the log was neither deleted nor copied into the damaged file.
  std::map<std::string, Bytes> kept;
  for (const auto& e : fs::directory_iterator(dir.path())) {
    std::string name = e.path().filename().string();
    // Cutting the name at .damaged- drops the varying rest, so prefs.sqlite-wal.damaged-... is
    // filed under prefs.sqlite-wal. A copy that was not made gives an empty entry below, and the
    // comparison fails.
    if (name.find(".damaged-") != std::string::npos) kept[name.substr(0, name.find(".damaged-"))] = *ReadFile(e.path());
  }
  EXPECT_EQ(kept["prefs.sqlite"], garbage);
  EXPECT_EQ(kept["prefs.sqlite-wal"], log);
}

TEST_F(KeyValueStoreTest, DamagedFileIsMovedAsideAndAFreshStoreMade) {
  struct Case {
    const char* name;
    bool indexPage;  // damage only the key index of a real store, or write plain garbage
  };
  for (const Case& c : {Case{"garbage", false}, Case{"damaged key index", true}}) {
    SCOPED_TRACE(c.name);
    // Both cases share one directory. Clearing the copies, the file and the errors lets the later
    // checks expect exactly one copy and look at the first error.
    for (const auto& old : DamagedCopies()) fs::remove(old);
    fs::remove(file());
    errors.clear();

    Bytes damaged;
    if (c.indexPage) {
      {
        KeyValueStore s;
        ASSERT_TRUE(s.Open(file()));
        for (int i = 0; i < 200; ++i) s.SetInt("key" + std::to_string(i), i);
      }
      // Reading every row does not touch the index: only a structural check sees this.
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
      sqlite3_stmt* stmt = nullptr;
      // sqlite_autoindex_kv_1 is the index SQLite makes by itself for the uniqueness rule on table
      // kv; rootpage tells where in the file it begins.
      sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_kv_1'", -1, &stmt,
                         nullptr);
      ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
      const size_t page = static_cast<size_t>(sqlite3_column_int(stmt, 0));
      sqlite3_finalize(stmt);
      sqlite3_close(db);
      damaged = *ReadFile(file());
      ASSERT_GE(damaged.size(), page * 4096);
      // SQLite counts pages from 1, so with 4096-byte pages, page 3 fills bytes 8192 up to 12288.
      // The table's own pages stay intact.
      std::fill(damaged.begin() + static_cast<long>((page - 1) * 4096), damaged.begin() + static_cast<long>(page * 4096),
                0xA5);
    } else {
      // The text is 15 characters long, so i % 15 repeats it 200 times and leaves out its
      // terminating zero.
      for (int i = 0; i < 3000; ++i) damaged.push_back(static_cast<uint8_t>("not a database "[i % 15]));
    }
    ASSERT_TRUE(WriteFileAtomic(file(), damaged));

    {
      KeyValueStore s;
      ASSERT_TRUE(s.Open(file()));
      EXPECT_FALSE(s.HasKey("key1"));
      s.SetInt("sause", 5);
      EXPECT_TRUE(s.Save());
    }
    auto copies = DamagedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFile(copies[0]), damaged);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].rfind("Storage :: damaged file moved aside :: " + file().string(), 0), 0u) << errors[0];

    // The replacement must be a lasting store too: it opens again and still holds the value saved
    // after the recovery.
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file()));
    EXPECT_EQ(s.GetInt("sause"), 5);
  }
}

TEST_F(KeyValueStoreTest, LockedFileIsLeftAlone) {
  {
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file()));
    s.SetInt("sause", 9);
  }
  // Another process holding the file is no damage: it must not be moved aside.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
  // In write-ahead log mode an exclusive transaction alone still lets readers in. The exclusive
  // locking mode is what shuts other connections out.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    KeyValueStore s;
    EXPECT_FALSE(s.Open(file()));
    s.SetInt("sause", 10);  // kept in memory only
    EXPECT_EQ(s.GetInt("sause"), 10);
    EXPECT_FALSE(s.Save());
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  // With exclusive locking mode the COMMIT does not give up the file lock; closing the connection
  // does, and the Open below depends on it.
  sqlite3_close(other);
  EXPECT_TRUE(DamagedCopies().empty());

  KeyValueStore s;
  ASSERT_TRUE(s.Open(file()));
  // 9 and not 10: the store that failed to open must not write its in-memory value later, not even
  // when destroyed.
  EXPECT_EQ(s.GetInt("sause"), 9);
}

TEST_F(KeyValueStoreTest, KeysAreStoredVerbatim) {
  // The explicit length 10 keeps the zero byte inside the key: 3 + 1 + 6 characters. Cut at that
  // zero it would become the same key as "nul", and one value would overwrite the other.
  const std::vector<std::string> keys = {
      "'", "\"", "a'); DROP TABLE kv; --", "%", "_", "x%", "?1", "key with spaces", "Ünïcødé ключ",
      std::string("nul\0inside", 10), "nul", "",
  };
  {
    KeyValueStore s;
    ASSERT_TRUE(s.Open(file()));
    // Values start at 100, so none can be mistaken for the -1 that GetInt returns below for a
    // missing key.
    for (size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i], static_cast<int32_t>(i) + 100);
    ASSERT_TRUE(s.Save());
  }
  KeyValueStore s;
  ASSERT_TRUE(s.Open(file()));
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(s.GetInt(keys[i], -1), static_cast<int32_t>(i) + 100) << keys[i];
  s.Close();

  // The file itself holds exactly these keys, byte for byte.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key FROM kv", -1, &stmt, nullptr), SQLITE_OK);
  std::multiset<std::string> stored;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    // Built from pointer and byte count, since a plain C string would end at the embedded zero.
    // The multiset also reveals a key stored twice.
    stored.emplace(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                   static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  EXPECT_EQ(stored, std::multiset<std::string>(keys.begin(), keys.end()));
}

}  // namespace
}  // namespace QV
