/*
 * Puts the run's observers, and with autoplay the bot, on one object in the persistent scene, and
 * turns the bot's presses into input system calls.
 */
#include "app/run_host.h"

#include "app/autoplay_bot.h"
#include "app/daily_run_observer.h"
#include "app/run_observer.h"
#include "app/run_stats.h"
#include "platform/engine/engine.h"
#include "platform/input/input_system.h"

namespace QV::App {

void AddRunHost(Engine& engine, const Options& opt, RunStats& stats) {
  GameObject* host = engine.persistentScene().CreateObject("[Run]");
  host->AddComponent<RunObserver>(stats);
  host->AddComponent<DailyRunObserver>(stats);
  if (!opt.autoplay) return;
  // The input system is looked up at each press, not captured: the browser host makes it only
  // after this call. Without one the press is dropped.
  host->AddComponent<AutoplayBot>(opt.botMissRate, opt.seed, [](Vector2 world) {
    if (InputSystem* input = InputSystem::Current()) input->Tap(world);
  })->SetScreenTap([](Vector2 screen) {
    if (InputSystem* input = InputSystem::Current()) input->Queue({InputAction::Kind::Tap, InputAction::Target::Screen, screen, {}});
  })->SetHold([](Vector2 world) {
    if (InputSystem* input = InputSystem::Current()) input->Press(world);
  }, [] {
    if (InputSystem* input = InputSystem::Current()) input->Release();
  })->SetDaily(opt.daily);
}

}  // namespace QV::App
