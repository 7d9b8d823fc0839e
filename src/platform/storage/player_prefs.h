#pragma once
// The game's one key-value store, in "prefs.sqlite" of the persistent data
// directory. It opens on first use in Application::persistentDataPath(); the
// launcher and tests may open it elsewhere first.
//
// Every change reaches the disk by itself: the frame loop calls EndFrame() at the
// end of every frame, which commits the frame's changes in one transaction on the
// store's writer thread. At the end of a frame in which the application paused, and
// at Close(), everything is written before the call returns, after the game's own
// pause and quit handlers have set what they keep. A process killed loses only what
// was not committed yet: its last frame's changes, and on a slow disk those waiting for
// the commit before them. Save() stays a durable barrier: when it returns true,
// everything set before it is on disk.
//
// Main thread only. See KeyValueStore for the semantics.
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace QV::PlayerPrefs {

// Opens the store in `dir`, saving and closing the one open before. False when
// it cannot be written; what it holds is read, and the store works in memory only.
bool Open(const std::filesystem::path& dir);
// Saves and closes; the next use opens the store again.
void Close();

int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
bool HasKey(std::string_view key);
void SetInt(std::string_view key, int32_t value);
void DeleteKey(std::string_view key);
// Writes the changes to disk now and waits for them; false (logged) when they
// could not be written.
bool Save();

// The end of a frame: hands the frame's changes to the writer, or, when the
// application paused since the last call, writes everything and waits. Does
// nothing while the store is not in use; allocates nothing.
void EndFrame();

}  // namespace QV::PlayerPrefs
