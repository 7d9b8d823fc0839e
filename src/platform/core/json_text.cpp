/*
 * Checks JSON text against size and nesting limits with one linear scan, without parsing it. The
 * file reader rejects by descriptor type and reported size first, then runs the same scan on the
 * bytes it actually read, so text reaches the caller only after both checks.
 */
#include "platform/core/json_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/format.h"

namespace QV::JsonText {

std::string Refusal(std::string_view text) {
  if (text.size() > kMaxBytes) return Format("larger than {0} bytes", kMaxBytes);
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;  // the escaped character cannot end the string
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return Format("nested deeper than {0} levels", kMaxDepth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closer at depth 0 is ignored. If depth could go negative, "]]]" followed by 67
      // openers would count as only 64 levels and pass.
      --depth;
    }
  }
  return {};
}

FileRead ReadFile(const std::filesystem::path& path) {
  FileRead r;
  // Non-blocking, so that opening a pipe with no writer does not wait forever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Status is still Missing here, with why empty, so callers can tell an absent file from one
    // that failed to open.
    if (errno == ENOENT || errno == ENOTDIR) return r;
    r.status = FileRead::Status::Unreadable;
    r.why = Format("cannot open :: {0}", std::strerror(errno));
    return r;
  }
  struct stat st {};
  // Checks the open descriptor, not the path, so the file examined is the one read below even if
  // the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    r.status = FileRead::Status::Refused;
    r.why = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    return r;
  }
  if (uint64_t(st.st_size) > kMaxBytes) {
    ::close(fd);
    r.status = FileRead::Status::Refused;
    r.why = Format("larger than {0} bytes", kMaxBytes);
    return r;
  }
  // Read up to one byte over the limit: that tells a file that grew since the stat.
  std::string text;
  text.reserve(size_t(st.st_size) + 1);
  char chunk[16384];
  while (text.size() <= kMaxBytes) {
    // With exactly 1048576 bytes held, this asks for 1 more: end of file accepts the size, another
    // byte makes Refusal reject it.
    ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, kMaxBytes + 1 - text.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.status = FileRead::Status::Unreadable;
      r.why = Format("cannot read :: {0}", std::strerror(errno));
      ::close(fd);
      return r;
    }
    if (n == 0) break;
    text.append(chunk, size_t(n));
  }
  ::close(fd);
  r.why = Refusal(text);
  if (!r.why.empty()) {
    r.status = FileRead::Status::Refused;
    return r;
  }
  r.status = FileRead::Status::Ok;
  r.text = std::move(text);
  return r;
}

}  // namespace QV::JsonText
