#pragma once
// A unit of bindings. Installers may be plain objects or scene components (derive from
// both), and may install other installers through the container they are given.
#include <functional>
#include <utility>

namespace QV {

class DiContainer;

class Installer {
 public:
  virtual ~Installer() = default;
  virtual void InstallBindings(DiContainer& container) = 0;
};

// An installer made from a function, for a few bindings that need no class.
class MethodInstaller final : public Installer {
 public:
  explicit MethodInstaller(std::function<void(DiContainer&)> install) : install_(std::move(install)) {}
  void InstallBindings(DiContainer& container) override {
    if (install_) install_(container);
  }

 private:
  std::function<void(DiContainer&)> install_;
};

}  // namespace QV
