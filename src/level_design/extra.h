#pragma once
// Extra-mode data assets: what follows a solved table. Each kind answers `Extras` with its
// own member; kinds are registered by the code that implements them.
#include <functional>
#include <memory>
#include <string_view>

#include "level_design/i_extra_mode.h"

namespace QV {
class IPizza;
}

namespace QV::LevelDesign {

class Extra : public IExtraMode {
 public:
  IPizza* Pizza = nullptr;  // the pizza whose extra mode this is; set when resolved

  using Factory = std::function<std::shared_ptr<Extra>(PIZZA_EXTRAS)>;
  // Makes the asset for a kind; unregistered kinds load as a plain Extra of that kind.
  static void RegisterKind(PIZZA_EXTRAS kind, Factory f);
  // "Pizzas/Extras/STANDARD"; one shared object per path; absent when missing or malformed.
  static std::shared_ptr<Extra> Load(std::string_view path);
  // The asset's own settings (JSON object); absent ones keep their defaults.
  virtual void Configure(const void* /*json*/) {}

  explicit Extra(PIZZA_EXTRAS kind) : kind_(kind) {}
  PIZZA_EXTRAS Extras() const override { return kind_; }

 private:
  PIZZA_EXTRAS kind_;
};

}  // namespace QV::LevelDesign
