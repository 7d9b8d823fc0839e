#include "app/run_stats.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace QV::App {

static double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = size_t(p * double(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string RunStats::SummaryJson() const {
  double maxMs = frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "{\"frames\": %lld, \"tables_solved\": %d, \"tables_failed\": %d, \"throws\": %d, \"score\": %lld, "
                "\"frame_ms_median\": %.4f, \"frame_ms_p99\": %.4f, \"frame_ms_max\": %.4f, \"rss_mb\": %.1f}",
                static_cast<long long>(frames), tablesSolved, tablesFailed, throws, score, Percentile(frameMs, 0.5),
                Percentile(frameMs, 0.99), maxMs, ResidentMb());
  return buf;
}

}  // namespace QV::App
