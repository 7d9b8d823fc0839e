#pragma once
#include <string>

#include "platform/core/math.h"

namespace QV {

// Shows a short text at a world position.
class IPopupTextDrawer {
 public:
  virtual ~IPopupTextDrawer() = default;
  virtual void Draw(Vector3 _position, const std::string& _message) = 0;
};

}  // namespace QV
