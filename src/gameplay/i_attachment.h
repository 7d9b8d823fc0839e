#pragma once
#include <string>

namespace QV {

// What a hot spot reads from a body that lands on it.
class IAttachment {
 public:
  virtual ~IAttachment() = default;
  virtual const std::string& Sort() const = 0;  // the ingredient's sort key
  virtual int Order() const = 0;                 // the queue position it was thrown from
};

}  // namespace QV
