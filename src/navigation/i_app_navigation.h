#pragma once
// Scene changes by number.
#include "navigation/scene_type.h"

namespace QV {

class IAppNavigation {
 public:
  virtual ~IAppNavigation() = default;
  // Loads the scene numbered _sceneType at the engine's next scene switch (at once
  // outside a frame); loading the active scene's number restarts it.
  virtual void LoadTypeOfScene(SCENE_TYPE _sceneType) = 0;
};

}  // namespace QV
