#include "platform/di/description.h"

#include <typeindex>
#include <unordered_map>

#include "platform/engine/component.h"

namespace QV::detail {

namespace {
struct Registry {
  std::unordered_map<std::type_index, Registration> exact;
  std::vector<Registration> components;
  // Dynamic component types without a description of their own: the nearest described
  // base (or none), found once.
  std::unordered_map<std::type_index, const Registration*> resolved;
};
Registry& TheRegistry() {
  static Registry r;
  return r;
}
}  // namespace

void RegisterDescription(const std::type_info& type, Registration r) {
  Registry& reg = TheRegistry();
  if (!reg.exact.emplace(type, r).second) return;
  if (r.fromComponent) reg.components.push_back(r);
  reg.resolved.clear();
}

FoundDescription DescribeExact(const std::type_info& type, void* mostDerived) {
  Registry& reg = TheRegistry();
  auto it = reg.exact.find(type);
  if (it == reg.exact.end()) return {};
  return {&it->second.describe(), mostDerived};
}

FoundDescription DescribeComponent(Component* c) {
  if (!c) return {};
  Registry& reg = TheRegistry();
  const std::type_info& type = typeid(*c);
  // Only read while the component is alive, and never replaced.
  auto* life = const_cast<std::shared_ptr<LifeToken>*>(&c->life());
  if (auto it = reg.exact.find(type); it != reg.exact.end()) {
    if (it->second.fromComponent) return {&it->second.describe(), it->second.fromComponent(c), life};
  }
  auto cached = reg.resolved.find(type);
  if (cached == reg.resolved.end()) {
    // A class that declares nothing itself takes the deepest described base it has.
    const Registration* best = nullptr;
    int bestDepth = 0;
    for (const Registration& r : reg.components) {
      if (!r.fromComponent(c)) continue;
      int depth = r.describe().depth;
      if (depth > bestDepth) {
        best = &r;
        bestDepth = depth;
      }
    }
    cached = reg.resolved.emplace(type, best).first;
  }
  if (!cached->second) return {};
  return {&cached->second->describe(), cached->second->fromComponent(c), life};
}

}  // namespace QV::detail
