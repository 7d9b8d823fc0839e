/*
 * Sets up and tears down what the headless tests share: a log listener tied to its capture's
 * lifetime, a scratch directory, and an engine built only after the log echo, data path, frame
 * rate and resources root are set.
 */
#include "support/fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/engine/application.h"
#include "platform/engine/resources.h"
#include "platform/storage/player_prefs.h"

namespace QV::Testing {

LogCapture::LogCapture() {
  id_ = Debug::AddListener([this](LogChannel, const std::string& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Debug::RemoveListener(id_); }
bool LogCapture::Contains(const std::string& line) const { return Count(line) > 0; }
// Compares whole lines, so a fragment of a logged line counts as 0.
int LogCapture::Count(const std::string& line) const { return int(std::count(lines_.begin(), lines_.end(), line)); }

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "pizzasling-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  char* p = mkdtemp(buf.data());
  path_ = p ? p : "/tmp";
}
TempDir::~TempDir() {
  std::error_code ec;
  // /tmp is the constructor's fallback when mkdtemp fails; it is shared, so it must survive.
  if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
}

std::string ResourcesDir() {
  const char* env = std::getenv("PZ_RESOURCES");
  return env ? env : "resources";
}

EngineTest::EngineTest() {
  Debug::SetEchoToStderr(false);
  Application::SetPersistentDataPath(dataDir.path());
  Application::SetTargetFrameRate(60);
  Resources::SetRoot(ResourcesDir());
  engine = std::make_unique<Engine>();
  // As in the launcher: the store commits at the end of every frame.
  engine->SetStage(FrameStage::Store, [](double) { PlayerPrefs::EndFrame(); });
}

// The engine goes while log and dataDir still exist.
EngineTest::~EngineTest() { engine.reset(); }

void EngineTest::RunFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) engine->Frame(dt);
}

}  // namespace QV::Testing
