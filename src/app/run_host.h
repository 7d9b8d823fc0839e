#pragma once
// The run's own object in the persistent scene: the observers that fill the summary, and
// the autoplay bot when asked for, its presses sent through the input system. Shared by
// the desktop launcher and the browser host.
#include "app/options.h"

namespace QV {
class Engine;
}

namespace QV::App {

struct RunStats;

// Creates "[Run]" in `engine`'s persistent scene; `stats` must outlive the engine's scenes.
void AddRunHost(Engine& engine, const Options& opt, RunStats& stats);

}  // namespace QV::App
