/*
 * Collects frame times in a histogram, measures the process's age and memory, and writes the run's
 * figures as one line of JSON. Frame times are binned as they arrive, and the quantiles are worked
 * out only when the summary is built.
 */
#include "app/run_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "app/version.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/heap.h>
#endif

namespace QV::App {

int FrameTimeHistogram::BinOf(double ms) {
  if (!(ms > kLowestMs)) return 0;  // nan too
  // The bin follows the logarithm of the time: 16.7 ms is 167000 times the lowest, log10 about
  // 5.2227, times 230 gives bin 1201.
  double bin = std::floor(std::log10(ms / kLowestMs) * kBinsPerDecade);
  // Capped while still a double, since converting a value too large for int is undefined.
  return int(std::min(bin, double(kBins - 1)));
}

void FrameTimeHistogram::Add(double ms) {
  // One nan or infinity would spoil its bin's sum for good.
  if (!std::isfinite(ms) || ms < 0) ms = 0;
  int bin = BinOf(ms);
  ++counts_[size_t(bin)];
  sums_[size_t(bin)] += ms;
  max_ = count_ == 0 ? ms : std::max(max_, ms);
  ++count_;
}

double FrameTimeHistogram::Quantile(double p) const {
  if (count_ == 0) return 0;
  // Adding 0.5 before the cut to an integer rounds: with four values the median has rank 2, the
  // third smallest.
  auto rank = int64_t(std::clamp(p, 0.0, 1.0) * double(count_ - 1) + 0.5);
  int64_t seen = 0;
  for (size_t i = 0; i < counts_.size(); ++i) {
    seen += counts_[i];
    // The total can first pass the rank only at a bin that holds values, so the division is never
    // by zero.
    if (seen > rank) return std::min(sums_[i] / double(counts_[i]), max_);
  }
  return max_;
}

namespace {
// Set during static initialisation, before main.
const std::chrono::steady_clock::time_point g_processStart = std::chrono::steady_clock::now();
}  // namespace

std::chrono::steady_clock::time_point ProcessStart() { return g_processStart; }

double MsSinceProcessStart() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_processStart).count();
}

double ResidentMb() {
#ifdef __EMSCRIPTEN__
  // The page's module: its whole memory is the heap.
  return double(emscripten_get_heap_size()) / (1024.0 * 1024.0);
#endif
  // The second field counts resident pages: 25600 pages of 4096 bytes are 100 MiB. Without the
  // file the answer is 0.
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string RunStats::SummaryJson() const {
  char menu[32] = "null";
  if (menuMs >= 0) std::snprintf(menu, sizeof menu, "%.3f", menuMs);
  // snprintf cuts what does not fit, so a longer part needs a larger buffer.
  char buf[640];
  std::snprintf(buf, sizeof buf,
                "{\"frames\": %lld, \"tables_solved\": %d, \"tables_failed\": %d, \"throws\": %d, \"score\": %lld, "
                "\"frame_ms_median\": %.4f, \"frame_ms_p99\": %.4f, \"frame_ms_max\": %.4f, \"rss_mb\": %.1f, \"level\": %d, "
                "\"menu_ms\": %s, \"scene_load_ms_max\": %.3f",
                static_cast<long long>(frames), tablesSolved, tablesFailed, throws, score, frameMs.Quantile(0.5),
                frameMs.Quantile(0.99), frameMs.max(), ResidentMb(), level, menu, sceneLoadMsMax);
  std::string out = buf;
  // The outcome of tables.
  std::snprintf(buf, sizeof buf,
                ", \"continues_sauce\": %d, \"continues_video\": %d, \"restarts\": %d, \"rank_ups\": %d, "
                "\"boss_levels\": %d, \"cheese_boards\": %d",
                continuesSauce, continuesVideo, restarts, rankUps, bossLevels, cheeseBoards);
  out += buf;
  // The daily challenge's keys.
  char streak[16] = "null";
  if (dailyStreak >= 0) std::snprintf(streak, sizeof streak, "%d", dailyStreak);
  std::snprintf(buf, sizeof buf, ", \"daily_solved\": %d, \"daily_failed\": %d, \"daily_streak\": %s", dailySolved,
                dailyFailed, streak);
  out += buf;
  out += ", \"version\": \"";
  out += VersionText();  // digits, dots, a git description: nothing to escape
  return out + "\"}";
}

}  // namespace QV::App
