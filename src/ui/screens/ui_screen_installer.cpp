#include "ui/screens/ui_screen_installer.h"

#include "platform/di/di_container.h"
#include "platform/engine/game_object.h"
#include "ui/screens/ui_screen_base.h"

namespace QV::UI::Screens {

void UIScreenInstaller::InstallBindings(DiContainer& c) {
  container_ = &c;
  for (const ScreenTemplate& t : sceneScreens)
    c.Bind<UIScreenBase>().WithId(t.screenId).FromComponentInNewTemplate(t.recipe).AsTransient();
  c.Bind<OpenScreenDelegate>()
      .FromInstance(OpenScreenDelegate([this](const std::string& id) { return openScreen(id); }))
      .AsSingle();
}

// The screen is resolved at the moment of need, by the id the caller names: that is
// what the delegate is for.
UIScreenBase* UIScreenInstaller::openScreen(const std::string& _screenId) {
  return container_->Resolve<UIScreenBase>(_screenId);
}

}  // namespace QV::UI::Screens
