#pragma once
// The headless test fixture: a fresh engine on a fixed 60 fps clock whose frames end with
// the store's commit as the launcher's do, a temporary data directory, and a capture of
// log lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace QV::Testing {

// Captures every log line while alive.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(const std::string& line) const;
  int Count(const std::string& line) const;
  void Clear() { lines_.clear(); }

 private:
  int id_;
  std::vector<std::string> lines_;
};

// A temporary directory removed at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  static constexpr double kFrame = 1.0 / 60.0;
  // Runs n frames of 1/60 s (or of dt).
  void RunFrames(int n, double dt = kFrame);
  Scene& scene() { return engine->activeScene(); }
  GameObject* NewObject(const std::string& name = "obj", Transform* parent = nullptr) { return scene().CreateObject(name, parent); }

  TempDir dataDir;
  LogCapture log;
  std::unique_ptr<Engine> engine;
};

// The resources folder of the source tree (tests run with PZ_RESOURCES set by CTest).
std::string ResourcesDir();

}  // namespace QV::Testing
