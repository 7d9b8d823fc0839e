#pragma once
// Reading the remote document (private to platform/sdk): a file, or an http(s) URL over
// the HTTP client.
#include <atomic>
#include <chrono>
#include <string>

namespace QV::Sdk {

bool IsUrl(const std::string& source);
// The whole body of source into body; false with why filled when it cannot be had (a
// missing file, a refused or timed-out connection, an HTTP error status, cancelled).
bool ReadSource(const std::string& source, std::chrono::milliseconds timeout, const std::atomic<bool>& cancelled,
                std::string& body, std::string& why);

}  // namespace QV::Sdk
