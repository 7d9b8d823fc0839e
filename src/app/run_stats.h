#pragma once
// What a run did, for the --summary line.
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

namespace QV::App {

// Frame times in fixed log-spaced bins, so a run of any length keeps the same memory.
// A quantile is the mean of the values in its bin: within 1 % of the exact one, and exact
// when the bin holds one distinct value. The maximum is exact.
class FrameTimeHistogram {
 public:
  void Add(double ms);
  int64_t count() const { return count_; }
  double max() const { return max_; }
  // The value at rank round(p x (count - 1)) of the sorted times; 0 when empty.
  double Quantile(double p) const;

 private:
  static constexpr double kLowestMs = 1e-4;  // times below share the first bin
  static constexpr int kBinsPerDecade = 230;  // neighbouring bins differ by 1 %
  static constexpr int kBins = 9 * kBinsPerDecade;  // up to 100 s
  static int BinOf(double ms);
  std::array<int64_t, kBins> counts_{};
  std::array<double, kBins> sums_{};
  int64_t count_ = 0;
  double max_ = 0;
};

struct RunStats {
  int64_t frames = 0;
  int tablesSolved = 0;
  int tablesFailed = 0;
  int throws = 0;
  long long score = 0;
  int level = 0;  // the number of the level played last; 0: none yet
  FrameTimeHistogram frameMs;  // wall time of each engine frame
  double menuMs = -1;          // process start to the menu's first interactive frame; -1: not shown
  double sceneLoadMsMax = 0;   // the longest scene load of the run, wall time
  // The outcome of tables: continues paid with a sauce and with a rewarded video, restarts
  // from the first level, rank-up screens shown, boss levels begun, cheese boards played
  // (won or lost).
  int continuesSauce = 0;
  int continuesVideo = 0;
  int restarts = 0;
  int rankUps = 0;
  int bossLevels = 0;
  int cheeseBoards = 0;

  // The daily challenge: attempts (loads of the daily scene) that reached the reward screen,
  // and those that ended without it (time up, left, or restarted); the stored streak as last
  // seen, -1 while the daily controller has not been made.
  int dailySolved = 0;
  int dailyFailed = 0;
  int dailyStreak = -1;

  // One JSON object, keys in this order (new keys go last): frames, tables_solved,
  // tables_failed, throws, score, frame_ms_median, frame_ms_p99, frame_ms_max, rss_mb, level,
  // menu_ms (null when the menu was not shown), scene_load_ms_max, continues_sauce,
  // continues_video, restarts, rank_ups, boss_levels, cheese_boards, daily_solved,
  // daily_failed, daily_streak (null when unknown), version (the build's, see version.h).
  std::string SummaryJson() const;
};

// When this process started, as near as the program can tell: before main, as the game's
// code is initialised (the dynamic loader's work comes before it).
std::chrono::steady_clock::time_point ProcessStart();
// Milliseconds since ProcessStart.
double MsSinceProcessStart();

// Resident memory of this process in MiB.
double ResidentMb();

}  // namespace QV::App
