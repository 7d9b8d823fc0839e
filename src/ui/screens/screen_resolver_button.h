#pragma once
// Opens a screen by id when the push button on its own object is clicked.
#include <string>

#include "platform/di/injectable.h"
#include "ui/screens/ui_screen_installer.h"

namespace QV::UI::Screens {

class ScreenResolverButton : public Component {
  PZ_INJECTABLE(ScreenResolverButton, Field(&ScreenResolverButton::openScreen))

 public:
  OpenScreenDelegate openScreen;  // injected
  std::string ScreenId;           // scene data

  // Subscribes to the button's clicks; the object must carry a Button.
  void Awake() override;
  // Opens the screen; the screen returned is not kept.
  void OpenScreen();
};

}  // namespace QV::UI::Screens
