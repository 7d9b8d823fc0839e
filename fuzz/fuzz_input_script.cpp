// An input script (--input-script FILE), as the launcher reads it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/input/input_script.h"

using namespace QV;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = (Fuzz::ScratchDir() / "script.txt").string();
  std::vector<std::string> errors;
  InputScript script = InputScript::Parse(Fuzz::AsText(data, size), &errors);
  // Steps come in frame order, from the run's first frame on.
  for (size_t i = 0; i < script.steps.size(); ++i)
    if (script.steps[i].frame < 1 || (i > 0 && script.steps[i].frame < script.steps[i - 1].frame)) std::abort();
  Fuzz::WriteBytes(file, data, size);
  auto loaded = InputScript::Load(file);
  if (!loaded || loaded->steps.size() != script.steps.size()) std::abort();
  return 0;
}
