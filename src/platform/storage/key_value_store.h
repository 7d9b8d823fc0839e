#pragma once
// A persistent store of integers by string key in one SQLite file, table
// kv(key TEXT PRIMARY KEY, value INTEGER NOT NULL). Reads and writes work on an
// in-memory view at once; Save() writes the changes since the last save in one
// durable transaction, and closing or destroying the store saves too. Changes
// not saved are lost if the process dies. Main thread only.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace QV {

class KeyValueStore {
 public:
  // The store's file name inside the data directory.
  static constexpr const char* kFileName = "prefs.sqlite";

  KeyValueStore() = default;
  ~KeyValueStore();  // saves, then closes
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  // Opens the store file at `file` (created when missing) and loads its entries,
  // after saving and closing a file open before. A file that is not a valid
  // store is moved aside (logged) and a fresh store made in its place. Returns
  // false when no file can be used (missing directory, locked or unreadable
  // file: nothing is moved then); the store keeps working in memory and Save()
  // fails.
  bool Open(const std::filesystem::path& file);
  // Saves, closes and empties the in-memory view. Closing a closed store does nothing.
  void Close();
  bool isOpen() const { return db_ != nullptr; }

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  bool HasKey(std::string_view key) const;
  void SetInt(std::string_view key, int32_t value);
  void DeleteKey(std::string_view key);

  // Writes every change since the last save in one transaction that survives
  // a power loss once this returns true. On failure (logged) the changes stay
  // pending for the next save; also false when the store is not open.
  bool Save();

 private:
  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult OpenConnection(std::string& why);
  void CloseConnection();

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;             // null when closed or the open failed
  sqlite3_stmt* upsert_ = nullptr;    // prepared while db_ is open
  sqlite3_stmt* delete_ = nullptr;
  std::map<std::string, int32_t, std::less<>> values_;                  // the current view
  std::map<std::string, std::optional<int32_t>, std::less<>> pending_;  // empty value: delete
};

}  // namespace QV
