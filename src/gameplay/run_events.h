#pragma once
// Moments of a run that the game tells whoever keeps the run's statistics (the launcher's
// summary): continues paid, restarts from the first level, rank-up screens, boss openings,
// cheese boards played out and the daily level's outcomes. The scenes raise them where the
// moment happens, so the statistics do not hang on the wording of any log line.
//
// One listener at a time (none: a raise does nothing). Main thread; a raise allocates
// nothing.
#include <cstdint>
#include <string_view>

namespace QV::RunEvents {

enum class Kind : uint8_t {
  // A continue offer succeeded; the detail is the key of what paid for it ("saver" for a
  // sauce, "rewarded" for a rewarded video, as the analytics event's "continue" value).
  Continue,
  // The player goes back to the first level after a failure.
  RestartFromFirstLevel,
  // A level-up screen opened.
  RankUp,
  // A boss level's opening plays.
  BossOpened,
  // A cheese board ended with its release inside the window: the board's own success
  // report for its table follows.
  CheeseBoardWon,
  // A cheese board ended otherwise: released too early or too late, or held past it.
  CheeseBoardLost,
  // The daily level was solved: its reward screen opened.
  DailySolved,
  // The daily level ended without that: left, or loaded again by a retry.
  DailyEnded,
};

class IListener {
 public:
  virtual void OnRunEvent(Kind _kind, std::string_view _detail) = 0;

 protected:
  ~IListener() = default;
};

// Replaces the listener; nullptr for none.
void SetListener(IListener* _listener);
IListener* Listener();
void Raise(Kind _kind, std::string_view _detail = {});

}  // namespace QV::RunEvents
