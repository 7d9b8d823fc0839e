// "ads_standin.json" in the data directory, as the ad stand-ins read it.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "fuzz_support.h"
#include "platform/sdk/ads_standin_settings.h"

using namespace QV;
using namespace QV::Sdk;

namespace {
// Whatever the file says, the stand-ins get values they can run with.
void ExpectUsable(const AdNetworkBehaviour& b) {
  if (!(b.fillRate >= 0 && b.fillRate <= 1) || b.loadDelayMs < 0 || b.initDelayMs < 0 ||
      !std::isfinite(b.videoSeconds) || !std::isfinite(b.interstitialSeconds) || !std::isfinite(b.skipAfterSeconds))
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    auto d = Fuzz::ScratchDir() / "ads";
    std::filesystem::create_directories(d);
    return d;
  }();
  Fuzz::WriteBytes(dir / kAdsStandInFile, data, size);
  AdsStandInSettings s = LoadAdsStandInSettings(dir.string());
  ExpectUsable(s.unitId);
  ExpectUsable(s.placement);
  return 0;
}
