#pragma once
// Takes the game's run events while alive, in the order raised, and gives the listener it
// replaced back at the end.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gameplay/run_events.h"

namespace QV::Testing {

struct RunEventsRecorder : RunEvents::IListener {
  RunEventsRecorder() : previous(RunEvents::Listener()) { RunEvents::SetListener(this); }
  ~RunEventsRecorder() { RunEvents::SetListener(previous); }
  RunEventsRecorder(const RunEventsRecorder&) = delete;
  RunEventsRecorder& operator=(const RunEventsRecorder&) = delete;

  void OnRunEvent(RunEvents::Kind _kind, std::string_view _detail) override { events.emplace_back(_kind, _detail); }
  int Count(RunEvents::Kind _kind) const {
    int n = 0;
    for (const auto& e : events) n += e.first == _kind;
    return n;
  }

  std::vector<std::pair<RunEvents::Kind, std::string>> events;
  RunEvents::IListener* previous;
};

}  // namespace QV::Testing
