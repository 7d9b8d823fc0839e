#include "app/launcher.h"
#include "platform/engine/engine.h"
namespace QV::App {
int RunLauncher(int, char**) { Engine e; for (int i = 0; i < 10; ++i) e.Frame(1.0 / 60); return 0; }
}
