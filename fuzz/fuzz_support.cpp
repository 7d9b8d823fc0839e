/*
 * Makes one scratch folder per process, on first request, and puts input files and a copy of the
 * resources on disk.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/core/log.h"

namespace QV::Fuzz {

namespace fs = std::filesystem;

namespace {
fs::path MakeScratch() {
  // PZ_FUZZ_LOG=1 keeps the log, to see what one input does.
  if (!std::getenv("PZ_FUZZ_LOG")) Debug::SetEchoToStderr(false);
  std::string pattern = (fs::temp_directory_path() / "pz-fuzz-XXXXXX").string();
  // Fills in the X's in place, so pattern names the real folder only afterwards.
  if (!mkdtemp(pattern.data())) std::abort();
  // Built before atexit registers the handler, so it is destroyed only after the handler has run.
  static fs::path made = pattern;
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(made, ec);
  });
  return made;
}
}  // namespace

const fs::path& ScratchDir() {
  static const fs::path dir = MakeScratch();
  return dir;
}

void WriteBytes(const fs::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::string ResourcesCopy() {
  // Runs once per process, so what one input changes there stays for the next.
  static const std::string copy = [] {
    fs::path to = ScratchDir() / "resources";
    fs::copy(PZ_SOURCE_RESOURCES, to, fs::copy_options::recursive);
    return to.string();
  }();
  return copy;
}

}  // namespace QV::Fuzz
