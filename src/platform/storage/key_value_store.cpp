#include "platform/storage/key_value_store.h"

#include <sqlite3.h>

#include <stdlib.h>

#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/storage_committed.h"
#include "platform/storage/write_failure.h"

namespace QV {

namespace {

constexpr int kBusyTimeoutMs = 2000;
// After a failed commit, the commits of about half a second of frames go by before the
// next try: a full disk is not hammered every frame. Save() always tries.
constexpr int kRetryCommits = 30;
// Room for a key in a batch's change, so that copying the usual keys never allocates.
constexpr size_t kKeyRoom = 64;

// Result codes that mean the bytes on disk are not a usable database, as
// opposed to a file we merely cannot get at right now (locked, missing
// directory, I/O trouble) and must leave alone.
bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// False when the damaged file is still in the way.
bool MoveAsideWithCompanions(const std::filesystem::path& file, const std::string& why) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec) && !MoveAside(file, why)) return false;
  // A leftover log of the damaged database would be replayed into the fresh one.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path companion = file;
    companion += suffix;
    if (std::filesystem::exists(companion, ec) && !MoveAside(companion, why)) return false;
  }
  return true;
}

}  // namespace

struct KeyValueStore::Writer {
  std::mutex mu;
  std::condition_variable wake;  // for the thread: a batch, or the stop
  std::condition_variable idle;  // for the main thread: the batch is done
  std::vector<Change> batch;     // the thread's while busy, else the main thread's; its room is reused
  size_t count = 0;              // the changes of `batch` in use
  bool busy = false;
  bool stop = false;
  bool ok = true;  // how the last batch went
  std::string why;
  std::thread thread;
};

KeyValueStore::KeyValueStore() : writer_(std::make_unique<Writer>()) { dirty_.reserve(64); }

KeyValueStore::~KeyValueStore() { Close(); }

bool KeyValueStore::Open(const std::filesystem::path& file) {
  Close();
  file_ = file;
  std::string why;
  OpenResult result = OpenConnection(file_, why);
  if (result == OpenResult::Damaged) {
    // Closing would otherwise copy the write-ahead log into the damaged file and
    // delete the log: both must be moved aside exactly as they are.
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CloseConnection();
    entries_.clear();
    if (!MoveAsideWithCompanions(file_, why)) {
      Debug::LogError(Format("KeyValueStore :: cannot open :: {0} :: {1}", file_.string(), why));
      Storage::ReportWriteFailure(file_.string(), why);
      return false;
    }
    result = OpenConnection(file_, why);
  }
  // SQLite opens a file it may not write read-only without a word: the entries are
  // loaded, and the first commit would fail.
  const bool readOnly = result == OpenResult::Ok && sqlite3_db_readonly(db_, "main") == 1;
  if (readOnly) why = "the file is read-only";
  if (result != OpenResult::Ok || readOnly) {
    CloseConnection();
    Debug::LogError(Format("KeyValueStore :: cannot open :: {0} :: {1}", file_.string(), why));
    bool read = readOnly;
    std::string readWhy;
    if (result == OpenResult::Failed) {
      entries_.clear();
      read = ReadCopy(readWhy);
    } else if (result == OpenResult::Damaged) {
      entries_.clear();
    }
    if (read)
      Debug::LogWarning(Format("KeyValueStore :: read without writing :: {0} :: {1} entries, changes stay in memory",
                               file_.string(), entries_.size()));
    else if (!readWhy.empty())
      Debug::LogWarning(Format("KeyValueStore :: cannot read it either :: {0} :: {1}", file_.string(), readWhy));
    // The store goes on in memory, with what could be read: nothing set from now on
    // reaches the disk.
    Storage::ReportWriteFailure(file_.string(), why);
    return false;
  }
  Writer& w = *writer_;
  w.stop = false;
  w.ok = true;
  try {
    w.thread = std::thread([this] { WriterLoop(); });
  } catch (const std::system_error& e) {
    // Commits then run on the caller's thread, each frame waiting for its own.
    Debug::LogWarning(Format("KeyValueStore :: no writer thread :: {0} :: commits wait for the disk", e.what()));
  }
  return true;
}

// A write-ahead log can only be read beside a shared-memory index that its reader can
// write or make: without one (a read-only directory that lacks it, a full disk) the
// database and its log are read from a copy in the temporary directory.
bool KeyValueStore::ReadCopy(std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(file_, ec)) return false;  // nothing to read: a new player
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec) {
    why = "no temporary directory: " + ec.message();
    return false;
  }
  std::string pattern = (tmp / "pizzasling-store-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    why = "cannot make a folder in " + tmp.string();
    return false;
  }
  const fs::path dir = pattern;
  const fs::path copy = dir / file_.filename();
  fs::path wal = file_, walCopy = copy;
  wal += "-wal";
  walCopy += "-wal";
  OpenResult result = OpenResult::Failed;
  if (!fs::copy_file(file_, copy, ec)) {
    why = "cannot copy the file: " + ec.message();
  } else if (fs::exists(wal, ec) && !fs::copy_file(wal, walCopy, ec)) {
    why = "cannot copy the log: " + ec.message();
  } else {
    result = OpenConnection(copy, why);
  }
  CloseConnection();
  fs::remove_all(dir, ec);
  if (result != OpenResult::Ok) {
    entries_.clear();
    return false;
  }
  return true;
}

KeyValueStore::OpenResult KeyValueStore::OpenConnection(const std::filesystem::path& at, std::string& why) {
  auto fail = [&](int rc) {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  };
  int rc = sqlite3_open_v2(at.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // WAL is remembered by the file; synchronous is per connection, so both are set on every open.
  // Each commit is synced (FULL), so a save survives a crash or a power loss; the log is
  // copied into the database now and then as it grows (every 64 pages) rather than at
  // close, which would cost the exit two more syncs. The next open reads the log back.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA wal_autocheckpoint=64"}) {
    rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }
  // The file is tiny: SQLite's full check costs little, and it also finds a key index that
  // disagrees with its table (which the quick check does not), before a save trips over it
  // or writes into the wrong row. An index is made from the table's rows, so an index that
  // alone is wrong is built again (logged) and the values stay.
  auto check = [&](std::string& verdict) {
    Statement st;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &st.stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    verdict.clear();
    bool onlyIndexes = true;
    for (int rows = 0; (rc = sqlite3_step(st.stmt)) == SQLITE_ROW; ++rows) {
      const unsigned char* text = sqlite3_column_text(st.stmt, 0);
      const std::string line = text ? reinterpret_cast<const char*>(text) : "";
      onlyIndexes = onlyIndexes && line != "ok" && line.find(" index ") != std::string::npos;
      if (rows < 3) verdict += (verdict.empty() ? "" : "; ") + line;
    }
    if (verdict != "ok" && onlyIndexes) verdict = "index: " + verdict;
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };
  std::string verdict;
  rc = check(verdict);
  if (rc != SQLITE_OK) return fail(rc);
  if (verdict.rfind("index: ", 0) == 0 && sqlite3_exec(db_, "REINDEX", nullptr, nullptr, nullptr) == SQLITE_OK) {
    Debug::LogWarning(Format("KeyValueStore :: index built again :: {0} :: {1}", at.string(), verdict));
    rc = check(verdict);
    if (rc != SQLITE_OK) return fail(rc);
  }
  if (verdict != "ok") {
    why = "integrity check: " + verdict;
    return OpenResult::Damaged;
  }
  rc = sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);

  // From here a failure means a kv table of another shape: not a store of ours.
  auto schemaFail = [&](int rc) {
    OpenResult r = fail(rc);
    return r == OpenResult::Failed && (rc & 0xff) == SQLITE_ERROR ? OpenResult::Damaged : r;
  };
  rc = sqlite3_prepare_v2(db_, "INSERT INTO kv(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          -1, &upsert_, nullptr);
  if (rc != SQLITE_OK) return schemaFail(rc);
  rc = sqlite3_prepare_v2(db_, "DELETE FROM kv WHERE key = ?1", -1, &delete_, nullptr);
  if (rc != SQLITE_OK) return schemaFail(rc);

  Statement select;
  rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM kv", -1, &select.stmt, nullptr);
  if (rc != SQLITE_OK) return schemaFail(rc);
  while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
    const unsigned char* key = sqlite3_column_text(select.stmt, 0);
    int keyBytes = sqlite3_column_bytes(select.stmt, 0);
    if (!key) {
      Debug::LogWarning(Format("KeyValueStore :: entry without key ignored :: {0}", file_.string()));
      continue;
    }
    std::string name(reinterpret_cast<const char*>(key), static_cast<size_t>(keyBytes));
    sqlite3_int64 value = sqlite3_column_int64(select.stmt, 1);
    if (sqlite3_column_type(select.stmt, 1) != SQLITE_INTEGER ||
        value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
      // Left in the file untouched; the key reads as missing until the game sets it again.
      Debug::LogWarning(Format("KeyValueStore :: entry with a value that is not a 32-bit integer ignored :: {0}", name));
      continue;
    }
    entries_[std::move(name)] = Entry{static_cast<int32_t>(value)};
  }
  if (rc != SQLITE_DONE) return fail(rc);
  return OpenResult::Ok;
}

void KeyValueStore::CloseConnection() {
  sqlite3_finalize(upsert_);
  sqlite3_finalize(delete_);
  upsert_ = delete_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void KeyValueStore::Close() {
  if (db_) {
    Save();
    if (!dirty_.empty())
      Debug::LogError(Format("KeyValueStore :: closed with changes not written :: {0} :: {1} entries", file_.string(), dirty_.size()));
    Writer& w = *writer_;
    {
      std::lock_guard lock(w.mu);
      w.stop = true;
    }
    w.wake.notify_one();
    if (w.thread.joinable()) w.thread.join();
  }
  CloseConnection();
  entries_.clear();
  dirty_.clear();
  inFlight_ = false;
  failedCommits_ = retryWait_ = 0;
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = entries_.find(key);
  return it == entries_.end() || !it->second.present ? defaultValue : it->second.value;
}

bool KeyValueStore::HasKey(std::string_view key) const {
  auto it = entries_.find(key);
  return it != entries_.end() && it->second.present;
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(key), Entry{value}).first;
  } else {
    Entry& e = it->second;
    if (e.present && e.value == value) return;  // on disk already, or on its way
    e.value = value;
    e.present = true;
  }
  MarkDirty(it);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = entries_.find(key);
  if (it == entries_.end() || !it->second.present) return;
  it->second.present = false;
  MarkDirty(it);
}

void KeyValueStore::MarkDirty(Entries::iterator it) {
  // In memory only, nothing is ever written.
  if (!db_ || it->second.dirty) return;
  it->second.dirty = true;
  dirty_.push_back(it);
}

void KeyValueStore::Commit() { Flush(false); }

bool KeyValueStore::Save() { return Flush(true); }

bool KeyValueStore::Flush(bool wait) {
  if (!db_) return false;
  Writer& w = *writer_;
  std::unique_lock lock(w.mu);
  if (w.busy) {
    if (!wait) return true;  // the changes join the next commit
    w.idle.wait(lock, [&] { return !w.busy; });
  }
  if (inFlight_) Collect();
  if (!wait && retryWait_ > 0) {
    --retryWait_;
    return true;
  }
  if (dirty_.empty()) return true;
  // The writer is idle: the batch is the main thread's to fill.
  size_t n = 0;
  for (Entries::iterator it : dirty_) {
    if (n == w.batch.size()) w.batch.emplace_back().key.reserve(kKeyRoom);
    Change& c = w.batch[n++];
    c.entry = it;
    c.key.assign(it->first);
    c.value = it->second.value;
    c.erase = !it->second.present;
    it->second.dirty = false;
  }
  dirty_.clear();
  w.count = n;
  inFlight_ = true;
  if (!w.thread.joinable()) {
    w.ok = WriteBatch(w.batch, n, w.why);
    Collect();
    return failedCommits_ == 0;
  }
  w.busy = true;
  w.wake.notify_one();
  if (!wait) return true;
  w.idle.wait(lock, [&] { return !w.busy; });
  Collect();
  return failedCommits_ == 0;
}

void KeyValueStore::Collect() {
  Writer& w = *writer_;
  inFlight_ = false;
  if (w.ok) {
    if (failedCommits_ > 0)
      Debug::Log(Format("KeyValueStore :: saved again :: {0} :: after {1} failed commits", file_.string(), failedCommits_));
    failedCommits_ = 0;
    return;
  }
  // Pending again; an entry changed meanwhile is pending with its newer state already.
  for (size_t i = 0; i < w.count; ++i) MarkDirty(w.batch[i].entry);
  retryWait_ = kRetryCommits;
  // Said once until a commit goes through again: a full disk fails every try.
  if (failedCommits_++ > 0) return;
  Debug::LogError(Format("KeyValueStore :: save failed :: {0} :: {1}", file_.string(), w.why));
  Storage::ReportWriteFailure(file_.string(), w.why);
}

void KeyValueStore::WriterLoop() {
  Writer& w = *writer_;
  std::unique_lock lock(w.mu);
  for (;;) {
    w.wake.wait(lock, [&] { return w.busy || w.stop; });
    if (!w.busy) return;
    const size_t count = w.count;
    lock.unlock();
    // The batch is the thread's alone until busy goes false.
    std::string why;
    const bool ok = WriteBatch(w.batch, count, why);
    lock.lock();
    w.ok = ok;
    w.why = std::move(why);
    w.busy = false;
    w.idle.notify_all();
  }
}

// On the writer thread.
bool KeyValueStore::WriteBatch(const std::vector<Change>& batch, size_t count, std::string& why) {
  auto fail = [&](const char* what) {
    why = std::string(what) + " :: " + sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
  for (size_t i = 0; i < count; ++i) {
    const Change& c = batch[i];
    sqlite3_stmt* stmt = c.erase ? delete_ : upsert_;
    sqlite3_bind_text(stmt, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_TRANSIENT);
    if (!c.erase) sqlite3_bind_int64(stmt, 2, c.value);
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) return fail("write");
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
  Storage::Committed();
  return true;
}

}  // namespace QV
