#pragma once
// A persistent store of integers by string key in one SQLite file, table
// kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL). Reads and writes work on an
// in-memory view at once. The store commits its changes itself, in the background:
// Commit() hands every change since the last commit to the store's writer thread,
// which writes them in one transaction that survives a power loss (write-ahead log,
// each commit synced), and returns at once. Save() is the barrier: when it returns
// true, everything set before it is on disk. Closing or destroying the store saves.
// A failed commit is logged and reported once, and its changes stay pending for the
// next one. A process that dies loses only what was not committed yet.
//
// A file that can be read but not opened for writing (a read-only directory, a full
// disk with no room for the log's index) is read, from a copy in the temporary
// directory when need be: the values are there, and the store goes on in memory.
//
// Main thread only; the writer thread is the store's own.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace QV {

class KeyValueStore {
 public:
  // The store's file name inside the data directory.
  static constexpr const char* kFileName = "prefs.sqlite";

  KeyValueStore();
  ~KeyValueStore();  // saves, then closes
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Opens the store file at `file` (created when missing) and loads its entries,
  // after saving and closing a file open before. A file that is not a valid
  // store is moved aside (logged) and a fresh store made in its place. Returns
  // false when the file cannot be written (missing directory, read-only or full
  // disk, locked file: nothing is moved then); what can be read of it is loaded,
  // the store keeps working in memory and Save() fails.
  bool Open(const std::filesystem::path& file);
  // Saves, closes and empties the in-memory view. Closing a closed store does nothing.
  void Close();
  bool isOpen() const { return db_ != nullptr; }

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int32_t value);
  void DeleteKey(std::string_view key);

  // Hands every change since the last commit to the writer and returns at once. While
  // the writer is still busy with the previous commit the changes wait for the next
  // call, joining those made meanwhile; after a failed commit the next calls wait a
  // while before trying again. Allocates nothing once the keys are known.
  void Commit();
  // Writes every change not yet on disk and waits for it: true once all of it
  // survives a power loss. On failure (logged) the changes stay pending for the
  // next commit; also false when the store is not open.
  bool Save();

 private:
  struct Entry {
    int32_t value = 0;
    bool present = true;  // false: deleted; the entry stays, and setting the key again allocates nothing
    bool dirty = false;   // changed since it was last handed to the writer
  };
  using Entries = std::map<std::string, Entry, std::less<>>;
  // One change as the writer sees it: its own copy of the key, so that the writer
  // never reads the map the main thread changes.
  struct Change {
    Entries::iterator entry;  // for the main thread, should the batch fail
    std::string key;
    int32_t value = 0;
    bool erase = false;
  };
  struct Writer;
  enum class OpenResult { Ok, Damaged, Failed };

  OpenResult OpenConnection(const std::filesystem::path& at, std::string& why);
  void CloseConnection();
  bool ReadCopy(std::string& why);
  void MarkDirty(Entries::iterator it);
  // The whole hand-over; `wait`: until the writer is done with everything.
  bool Flush(bool wait);
  // Takes back the batch the writer finished (the writer is idle).
  void Collect();
  void WriterLoop();
  bool WriteBatch(const std::vector<Change>& batch, size_t count, std::string& why);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;             // null when closed or the file cannot be written
  sqlite3_stmt* upsert_ = nullptr;    // prepared while db_ is open
  sqlite3_stmt* delete_ = nullptr;
  Entries entries_;                   // the current view, with the keys deleted
  std::vector<Entries::iterator> dirty_;  // the entries changed since the last hand-over
  std::unique_ptr<Writer> writer_;
  bool inFlight_ = false;             // a batch handed over and not collected yet
  int failedCommits_ = 0;             // in a row; the first one is logged and reported
  int retryWait_ = 0;                 // commits to skip before trying again
};

}  // namespace QV
