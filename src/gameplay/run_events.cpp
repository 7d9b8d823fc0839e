/*
 * Passes each raise straight on, within the call, to one unowned listener, which must be replaced
 * before it dies.
 */
#include "gameplay/run_events.h"

namespace QV::RunEvents {

namespace {
IListener* g_listener = nullptr;
}

void SetListener(IListener* _listener) { g_listener = _listener; }

IListener* Listener() { return g_listener; }

void Raise(Kind _kind, std::string_view _detail) {
  if (g_listener) g_listener->OnRunEvent(_kind, _detail);
}

}  // namespace QV::RunEvents
