/*
 * Keeps one process-wide handler behind a mutex that stays held during the call, so a handler must
 * not call either function here.
 */
#include "platform/storage/write_failure.h"

#include <mutex>

namespace QV::Storage {

namespace {
std::mutex g_mu;
WriteFailureHandler g_handler;
}  // namespace

void SetWriteFailureHandler(WriteFailureHandler handler) {
  std::lock_guard lock(g_mu);
  g_handler = std::move(handler);
}

void ReportWriteFailure(const std::string& file, const std::string& why) {
  std::lock_guard lock(g_mu);
  if (g_handler) g_handler(file, why);
}

}  // namespace QV::Storage
