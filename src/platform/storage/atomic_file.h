#pragma once
// Whole-file reads and crash-safe whole-file replacement. Every file the game
// stores goes through these, so a crash or a full disk never leaves a file
// half-written and a damaged file is never overwritten unseen.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace QV {

// Replaces the file at `path` with exactly `bytes`: writes a unique temporary
// file in the same directory, flushes it to disk, renames it over `path` and
// flushes the directory. On failure the temporary is removed, the previous
// file is left as it was, an error line is logged and false is returned. A file
// that holds exactly `bytes` already is left alone (true).
bool WriteFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The whole contents of the file at `path`; empty when the file is missing
// (silently) or cannot be read (with an error line).
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path);

// Renames a damaged file to "<name>.damaged-<UTC time>" in its directory (with
// a counter appended when that name is taken) and logs an error line with the
// reason. Returns the new path, or empty when there was no file or the rename
// failed (also logged).
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path,
                                               std::string_view reason);

// Removes what WriteFileAtomic leaves behind when its process dies mid-write: the files
// "<name>.tmp-<pid>-<n>" directly in `dir` whose process is gone, or whose pid now
// belongs to another program. Those of a running copy of this program (this process
// included) may be in use and stay. Each removal is logged; returns how many went.
int RemoveStaleTemporaries(const std::filesystem::path& dir);

}  // namespace QV
