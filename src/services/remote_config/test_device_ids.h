#pragma once
// Devices the ad network treats as test devices ("test_device_ids").
#include <string>
#include <string_view>
#include <vector>

namespace QV {

struct TestDeviceIds {
  std::vector<std::string> ids;  // "ids"; may be empty
};

// See ParseAdsConfig; an entry that is not a string is logged and left out.
TestDeviceIds ParseTestDeviceIds(std::string_view json, std::string_view key);

}  // namespace QV
