#pragma once
// The shop: what sauces are and how a player gets them. Its content lives in its template.
#include "ui/screens/ui_screen_base.h"

namespace QV::UI::Screens {

class StoreUIScreen : public UIScreenBase {
 public:
  static constexpr const char* kScreenId = "shop";
  std::string ScreenId() const override { return kScreenId; }
};

}  // namespace QV::UI::Screens
