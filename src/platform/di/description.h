#pragma once
// The injection description of a class: what the container fills and calls, in order.
// Classes write it with PZ_INJECTABLE (injectable.h); this header holds the data the
// container reads.
#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/di/binding_id.h"
#include "platform/di/inject_context.h"

namespace QV {

class Component;

namespace Injection {

// How one injected field or argument is asked for: an optional id, and whether the
// request may find nothing. Converts from a string, an enumeration member or a BindingId.
struct Id {
  BindingId id;
  bool optional = false;
  Id() = default;
  template <class T, class = std::enable_if_t<std::is_constructible_v<BindingId, T&&>>>
  Id(T&& value) : id(std::forward<T>(value)) {}
};
// The same, for a request that may find nothing: a pointer is then nullptr, a field
// keeps its value, an argument gets a default value.
struct Optional : Id {
  Optional() { optional = true; }
  template <class T, class = std::enable_if_t<std::is_constructible_v<BindingId, T&&>>>
  Optional(T&& value) : Id(std::forward<T>(value)) {
    optional = true;
  }
};

// The object being injected and where its requests start.
struct InjectScope {
  DiContainer* container = nullptr;
  TypeId objectType = nullptr;
  void* instance = nullptr;  // nullptr while the object is being constructed
  const InjectContext* parent = nullptr;
  detail::ExtraArgs* extras = nullptr;
  const std::type_info* objectClass = nullptr;
  std::shared_ptr<LifeToken>* life = nullptr;  // see InjectContext::objectLife

  InjectContext Request(TypeId contract, const Id& ask) const {
    return InjectContext{container, contract, ask.id, objectType, instance, parent, ask.optional, extras, objectClass, life};
  }
};

// One injected field, one injection method, or an inherited description.
class Step {
 public:
  virtual ~Step() = default;
  // self points to the described type.
  virtual void Run(void* self, const InjectScope& scope) const = 0;
};

// Builds the described type with resolved arguments.
class Constructor {
 public:
  virtual ~Constructor() = default;
  virtual void* New(const InjectScope& scope) const = 0;
  // Emplaces into a std::optional of the described type.
  virtual void Emplace(const InjectScope& scope, void* optionalOut) const = 0;
};

struct Interface {
  TypeId type;
  void* (*cast)(void* self);  // described type -> interface
};

class Description {
 public:
  TypeId type = nullptr;
  int depth = 1;  // 1 + the depth of an inherited description
  // The dynamic class of an object of the described type.
  const std::type_info* (*classOf)(void* self) = nullptr;
  // Every field (inherited ones first) runs before every method (inherited ones first).
  std::vector<std::unique_ptr<const Step>> fields;
  std::vector<std::unique_ptr<const Step>> methods;
  std::unique_ptr<const Constructor> constructor;  // may be empty: no way to build
  std::vector<Interface> interfaces;              // as listed with Interfaces<...>()

  bool empty() const { return fields.empty() && methods.empty(); }
  void RunFields(void* self, const InjectScope& scope) const {
    for (auto& s : fields) s->Run(self, scope);
  }
  void RunMethods(void* self, const InjectScope& scope) const {
    for (auto& s : methods) s->Run(self, scope);
  }
  // Fills the fields, then calls the methods in declared order.
  void Run(void* self, const InjectScope& scope) const {
    RunFields(self, scope);
    RunMethods(self, scope);
  }
};

}  // namespace Injection

namespace detail {

template <class T>
concept Described = requires {
  { T::PzInjection() } -> std::same_as<const Injection::Description&>;
  typename T::PzInjectionSelf;
};

// The class whose description T uses: T itself, or the base it inherits it from.
template <class T>
struct DescribedAsImpl {
  using type = T;
};
template <Described T>
struct DescribedAsImpl<T> {
  using type = typename T::PzInjectionSelf;
};
template <class T>
using DescribedAs = typename DescribedAsImpl<T>::type;

template <class T>
class DefaultConstructor final : public Injection::Constructor {
 public:
  void* New(const Injection::InjectScope&) const override { return new T(); }
  void Emplace(const Injection::InjectScope&, void* out) const override { static_cast<std::optional<T>*>(out)->emplace(); }
};

template <class T>
const std::type_info* ClassOf(void* self) {
  if constexpr (std::is_polymorphic_v<T>) return &typeid(*static_cast<T*>(self));
  else return &typeid(T);
}

// Classes without PZ_INJECTABLE: nothing to fill; built with their default constructor.
template <class T>
const Injection::Description& DefaultDescription() {
  static const Injection::Description d = [] {
    Injection::Description out;
    out.type = TypeOf<T>();
    out.classOf = &ClassOf<T>;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      out.constructor = std::make_unique<DefaultConstructor<T>>();
    return out;
  }();
  return d;
}

template <class T>
const Injection::Description& DescriptionOf() {
  if constexpr (Described<T>) return T::PzInjection();
  else return DefaultDescription<T>();
}


// Registered descriptions, for objects known only by a base pointer (scene components,
// template instances). Filled before main by PZ_INJECTABLE.
struct Registration {
  const Injection::Description& (*describe)();
  void* (*fromComponent)(Component* c);  // dynamic_cast to the described type; nullptr if not a component
};
void RegisterDescription(const std::type_info& type, Registration r);

struct FoundDescription {
  const Injection::Description* description = nullptr;  // nullptr: nothing to inject
  void* self = nullptr;                                  // the object as its described type
  std::shared_ptr<LifeToken>* life = nullptr;            // a scene object's life
};
// The description of the component's own class, or of the nearest described base.
FoundDescription DescribeComponent(Component* c);
// The description registered for exactly this dynamic type; mostDerived is the object's
// full address.
FoundDescription DescribeExact(const std::type_info& type, void* mostDerived);

}  // namespace detail

}  // namespace QV
