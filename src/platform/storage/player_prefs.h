#pragma once
// The game's one key-value store, in "prefs.sqlite" of the persistent data
// directory. It opens on first use in Application::persistentDataPath(); the
// launcher and tests may open it elsewhere first. The launcher calls Close()
// at exit: a process that ends without it loses unsaved changes, like a crash.
// Main thread only. See KeyValueStore for the semantics.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace QV::PlayerPrefs {

// Opens the store in `dir`, saving and closing the one open before. False when
// it cannot be opened; the store then works in memory only.
bool Open(const std::filesystem::path& dir);
// Saves and closes; the next use opens the store again.
void Close();

int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
bool HasKey(std::string_view key);
void SetInt(std::string_view key, int32_t value);
void DeleteKey(std::string_view key);
// Writes the changes to disk now; false (logged) when they could not be written.
bool Save();

}  // namespace QV::PlayerPrefs
