#pragma once
// Where the animation tests' assets live (tests/data), found from this file's path so
// the tests also run outside CTest.
#include <filesystem>
#include <string>

namespace QV::Testing {
inline std::string TestDataDir() {
  return (std::filesystem::path(__FILE__).parent_path() / "../../data").lexically_normal().string();
}
}  // namespace QV::Testing
