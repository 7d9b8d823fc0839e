#pragma once
// Limits on the JSON text the game reads, checked before a parser builds anything from it.
// nlohmann's parser and its dump recurse once per nesting level, so a document nested a few
// ten thousand levels deep overflows the stack; a file with no end (a device, a pipe) or far
// larger than any of ours would take all memory. Every JSON reader goes through here first.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace QV::JsonText {

inline constexpr int kMaxDepth = 64;                   // arrays and objects inside one another
inline constexpr std::size_t kMaxBytes = std::size_t(1) << 20;

// Why `text` cannot be one of our documents ("larger than 1048576 bytes", "nested deeper
// than 64 levels"); empty when it is within both limits. Only the nesting is looked at:
// malformed JSON within the limits passes, for the parser to refuse.
std::string Refusal(std::string_view text);

struct FileRead {
  enum class Status {
    Ok,          // text holds the whole file, within the limits
    Missing,     // no such file
    Unreadable,  // it exists but cannot be opened or read (why says so)
    Refused,     // not a regular file, or beyond the limits (why says so)
  };
  Status status = Status::Missing;
  std::string text;  // empty unless Ok
  std::string why;   // empty for Ok and Missing
};

// Reads the regular file at `path` when it is within the limits above, never more than
// kMaxBytes + 1 of it: a device or a pipe is refused without a read.
FileRead ReadFile(const std::filesystem::path& path);

}  // namespace QV::JsonText
