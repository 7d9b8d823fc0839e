#include "platform/storage/key_value_store.h"

#include <sqlite3.h>

#include <limits>

#include "platform/core/log.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/storage_committed.h"
#include "platform/storage/write_failure.h"

namespace QV {

namespace {

constexpr int kBusyTimeoutMs = 2000;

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

KeyValueStore::~KeyValueStore() { Close(); }

bool KeyValueStore::Open(const std::filesystem::path& file) {
  Close();
  file_ = file;
  std::string why;
  OpenResult result = OpenConnection(why);
  if (result == OpenResult::Damaged) {
    // Closing would otherwise copy the write-ahead log into the damaged file and
    // delete the log: both must be moved aside exactly as they are.
    if (db_) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CloseConnection();
    values_.clear();
    if (!MoveAsideWithCompanions(file_, why)) {
      Debug::LogError(Format("KeyValueStore :: cannot open :: {0} :: {1}", file_.string(), why));
      Storage::ReportWriteFailure(file_.string(), why);
      return false;
    }
    result = OpenConnection(why);
  }
  if (result != OpenResult::Ok) {
    CloseConnection();
    values_.clear();
    Debug::LogError(Format("KeyValueStore :: cannot open :: {0} :: {1}", file_.string(), why));
    // The store goes on in memory: nothing set from now on reaches the disk.
    Storage::ReportWriteFailure(file_.string(), why);
    return false;
  }
  return true;
}

KeyValueStore::OpenResult KeyValueStore::OpenConnection(std::string& why) {
  auto fail = [&](int rc) {
    why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    return IsDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  };
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
  {
    // The file is tiny; a full structural check costs little and catches a
    // damaged index before the first save trips over it.
    Statement check;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    std::string verdict;
    for (int rows = 0; rows < 3 && (rc = sqlite3_step(check.stmt)) == SQLITE_ROW; ++rows) {
      const unsigned char* text = sqlite3_column_text(check.stmt, 0);
      if (!verdict.empty()) verdict += "; ";
      verdict += text ? reinterpret_cast<const char*>(text) : "";
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    if (verdict != "ok") {
      why = "integrity check: " + verdict;
      return OpenResult::Damaged;
    }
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
    values_[std::move(name)] = static_cast<int32_t>(value);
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
  if (db_) Save();
  CloseConnection();
  values_.clear();
  pending_.clear();
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool KeyValueStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
  values_.insert_or_assign(std::string(key), value);
  pending_.insert_or_assign(std::string(key), value);
}

void KeyValueStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  pending_.insert_or_assign(std::string(key), std::nullopt);
}

bool KeyValueStore::Save() {
  if (!db_) return false;
  if (pending_.empty()) return true;
  auto fail = [&](const char* what) {
    std::string why = std::string(what) + " :: " + sqlite3_errmsg(db_);
    Debug::LogError(Format("KeyValueStore :: save failed :: {0} :: {1}", file_.string(), why));
    Storage::ReportWriteFailure(file_.string(), why);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  };
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
  for (const auto& [key, value] : pending_) {
    sqlite3_stmt* stmt = value ? upsert_ : delete_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) sqlite3_bind_int64(stmt, 2, *value);
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) return fail("write");
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
  pending_.clear();
  Storage::Committed();
  return true;
}

}  // namespace QV
