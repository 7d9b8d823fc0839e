#pragma once
// The debug log: informational, warning and error channels of plain text lines,
// written to stderr and, once opened, to the log file. Thread-safe.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/format.h"

namespace QV {

enum class LogChannel { Info, Warning, Error };

namespace Debug {
void Log(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);
void Write(LogChannel ch, std::string_view line);

template <class... A>
void LogFormat(std::string_view pattern, const A&... a) { Log(Format(pattern, a...)); }

// Opens (appends to) the log file; an empty path closes it.
bool OpenLogFile(const std::string& path);
// Whether lines also go to stderr (on by default).
void SetEchoToStderr(bool on);
// A listener sees every line; used by tests to assert log lines. Returns an id for removal.
int AddListener(std::function<void(LogChannel, const std::string&)> fn);
void RemoveListener(int id);
}  // namespace Debug

}  // namespace QV
