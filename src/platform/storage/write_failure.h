#pragma once
// Stored data that could not be written. The key-value store and the atomic file writes
// report every such failure here, besides logging it, so that the host can tell the
// player once that progress is not being saved while the game goes on.
#include <functional>
#include <string>

namespace QV::Storage {

// file: the stored file; why: the reason, as logged.
using WriteFailureHandler = std::function<void(const std::string& file, const std::string& why)>;

// Replaces the handler; an empty one removes it. Any thread.
void SetWriteFailureHandler(WriteFailureHandler handler);
// Calls the handler, if there is one. Any thread.
void ReportWriteFailure(const std::string& file, const std::string& why);

}  // namespace QV::Storage
