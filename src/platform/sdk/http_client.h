#pragma once
// The HTTP client library's process-wide set-up (private to platform/sdk).
#include <string>

namespace QV::Sdk {

// Sets up the HTTP client once; the first call must come before any thread uses it
// (InitNetwork makes it on the main thread). Only a URL source needs it: the TLS set-up
// alone costs megabytes of memory. False, with why, when it cannot start.
bool StartHttpClient(std::string* why = nullptr);

}  // namespace QV::Sdk
