#pragma once
// Something that holds a resource or a running activity its owner ends explicitly.

namespace QV {

struct IDisposable {
  virtual ~IDisposable() = default;
  // Releases or stops what the object holds. Calling it again must be harmless.
  virtual void Dispose() = 0;
};

}  // namespace QV
