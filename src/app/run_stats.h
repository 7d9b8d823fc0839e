#pragma once
// What a run did, for the --summary line.
#include <cstdint>
#include <string>
#include <vector>

namespace QV::App {

struct RunStats {
  int64_t frames = 0;
  int tablesSolved = 0;
  int tablesFailed = 0;
  int throws = 0;
  long long score = 0;
  std::vector<double> frameMs;  // wall time of each engine frame

  // One JSON object, keys fixed: frames, tables_solved, tables_failed, throws, score,
  // frame_ms_median, frame_ms_p99, frame_ms_max, rss_mb.
  std::string SummaryJson() const;
};

// Resident memory of this process in MiB.
double ResidentMb();

}  // namespace QV::App
