#pragma once
// How a class declares its injection: once, as a plain list, in the class.
//
//   class Slingshot : public Component {
//     PZ_INJECTABLE(Slingshot,
//       Field(&Slingshot::queue_),
//       Field(&Slingshot::highlight_, FEATURE_OPTION_TYPE::HIGHLIGHT_ENABLED),
//       Method(&Slingshot::Construct),
//       Method(&Slingshot::Refill, Id{}, "table", Optional{}))
//     ...
//   };
//
// Items, in the order they run:
//   Field(&C::member [, id])           fills a field (see di_container.h for how each field
//                                      type is resolved); the member may be a base's.
//   Method(&C::fn [, id per argument]) calls an injection method; argument types come from
//                                      the member-function pointer; give ids only up to the
//                                      last argument that needs one (Id{} skips one).
//   Inherit<Base>()                    Base's fields and methods, before this class's.
// Not steps:
//   Ctor<A*, B&, int>([ids...])        the constructor the container builds the class with
//                                      (plain classes; components use their default one).
//   Interfaces<IFoo, IBar>()           what BindInterfacesTo / BindInterfacesAndSelfTo bind.
// An id is a string, an enumeration member, Id{...} or Optional{...} (may find nothing).
//
// All fields are filled first, then the methods run in the order listed; each method's
// arguments are resolved just before its call, so a method sees what earlier ones did.
// A class without its own PZ_INJECTABLE uses its base's. The macro leaves the access private.
// It registers the class before main, so scene components and template roots found by a
// base pointer get their own class's description; that needs a class at namespace (or
// class) scope, and a class template is registered only once its description is used.
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/di/di_container.h"
#include "platform/engine/component.h"

namespace QV {

namespace Injection {

template <class C, class F>
struct FieldItem {
  F C::*member;
  Id ask;
};
template <class Fn, class C, class... Args>
struct MethodItem {
  Fn fn;
  std::array<Id, sizeof...(Args)> asks;
};
template <class... Args>
struct CtorItem {
  std::array<Id, sizeof...(Args)> asks;
};
template <class Base>
struct InheritItem {};
template <class... Is>
struct InterfacesItem {};

namespace detail {
template <size_t N, class... S>
std::array<Id, N> Asks(S&&... asks) {
  static_assert(sizeof...(S) <= N, "more ids than arguments");
  std::array<Id, N> out{};
  size_t i = 0;
  ((out[i++] = Id(std::forward<S>(asks))), ...);
  return out;
}
}  // namespace detail

template <class C, class F>
FieldItem<C, F> Field(F C::*member, Id ask = {}) {
  static_assert(!std::is_function_v<F>, "Field takes a data member; use Method for a function");
  return {member, std::move(ask)};
}

template <class C, class R, class... Args, class... S>
MethodItem<R (C::*)(Args...), C, Args...> Method(R (C::*fn)(Args...), S&&... asks) {
  return {fn, detail::Asks<sizeof...(Args)>(std::forward<S>(asks)...)};
}
template <class C, class R, class... Args, class... S>
MethodItem<R (C::*)(Args...) const, C, Args...> Method(R (C::*fn)(Args...) const, S&&... asks) {
  return {fn, detail::Asks<sizeof...(Args)>(std::forward<S>(asks)...)};
}
template <class C, class R, class... Args, class... S>
MethodItem<R (C::*)(Args...) noexcept, C, Args...> Method(R (C::*fn)(Args...) noexcept, S&&... asks) {
  return {fn, detail::Asks<sizeof...(Args)>(std::forward<S>(asks)...)};
}
template <class C, class R, class... Args, class... S>
MethodItem<R (C::*)(Args...) const noexcept, C, Args...> Method(R (C::*fn)(Args...) const noexcept, S&&... asks) {
  return {fn, detail::Asks<sizeof...(Args)>(std::forward<S>(asks)...)};
}

template <class... Args, class... S>
CtorItem<Args...> Ctor(S&&... asks) {
  return {detail::Asks<sizeof...(Args)>(std::forward<S>(asks)...)};
}

template <class Base>
InheritItem<Base> Inherit() {
  return {};
}

template <class... Is>
InterfacesItem<Is...> Interfaces() {
  return {};
}

}  // namespace Injection

namespace detail {

// One argument, resolved and held until the call. T& (non-const) is an object and must be
// found; a value that finds nothing is passed default-constructed.
template <class A>
class ArgHolder {
  using D = std::remove_cvref_t<A>;
  static constexpr bool kObject = std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>;
  static constexpr bool kValue = !kObject && FieldKind<D>::kind == RequestKind::Value;
  using Held = std::conditional_t<kObject, D*, std::conditional_t<kValue, std::optional<D>, D>>;

 public:
  void Fill(const Injection::InjectScope& scope, const Injection::Id& ask) {
    if constexpr (kObject) {
      InjectContext ctx = scope.Request(TypeOf<D>(), ask);
      held_ = Requests::Pointer<D>(ctx);
      if (!held_) Fail(ctx, "Nothing to pass by reference for " + DescribeRequest(ctx));
    } else if constexpr (kValue) {
      InjectContext ctx = scope.Request(TypeOf<D>(), ask);
      if (Requests::Value<D>(ctx, held_)) return;
      if constexpr (std::is_default_constructible_v<D>) held_.emplace();
      else Fail(ctx, "Nothing found for " + DescribeRequest(ctx));
    } else {
      Requests::Fill(held_, scope, ask);
    }
  }
  decltype(auto) Take() {
    if constexpr (kObject) return static_cast<D&>(*held_);
    else if constexpr (kValue) return static_cast<D&&>(*held_);
    else return static_cast<D&&>(held_);
  }

 private:
  Held held_{};
};

template <class Self, class C, class F>
class FieldStep final : public Injection::Step {
 public:
  FieldStep(F C::*member, Injection::Id ask) : member_(member), ask_(std::move(ask)) {}
  void Run(void* self, const Injection::InjectScope& scope) const override {
    C& obj = *static_cast<Self*>(self);
    Requests::Fill(obj.*member_, scope, ask_);
  }

 private:
  F C::*member_;
  Injection::Id ask_;
};

template <class Self, class C, class Fn, class... Args>
class MethodStep final : public Injection::Step {
 public:
  MethodStep(Fn fn, std::array<Injection::Id, sizeof...(Args)> asks) : fn_(fn), asks_(std::move(asks)) {}
  void Run(void* self, const Injection::InjectScope& scope) const override {
    Call(*static_cast<Self*>(self), scope, std::index_sequence_for<Args...>{});
  }

 private:
  template <size_t... I>
  void Call(C& obj, const Injection::InjectScope& scope, std::index_sequence<I...>) const {
    (void)scope;
    std::tuple<ArgHolder<Args>...> held;
    (std::get<I>(held).Fill(scope, asks_[I]), ...);  // left to right, all before the call
    (obj.*fn_)(std::get<I>(held).Take()...);
  }
  Fn fn_;
  std::array<Injection::Id, sizeof...(Args)> asks_;
};

template <class Self, class... Args>
class TypedConstructor final : public Injection::Constructor {
 public:
  explicit TypedConstructor(std::array<Injection::Id, sizeof...(Args)> asks) : asks_(std::move(asks)) {}
  void* New(const Injection::InjectScope& scope) const override {
    return Build(scope, std::index_sequence_for<Args...>{}, [](auto&&... a) -> void* { return new Self(std::forward<decltype(a)>(a)...); });
  }
  void Emplace(const Injection::InjectScope& scope, void* out) const override {
    Build(scope, std::index_sequence_for<Args...>{}, [out](auto&&... a) {
      static_cast<std::optional<Self>*>(out)->emplace(std::forward<decltype(a)>(a)...);
      return static_cast<void*>(nullptr);
    });
  }

 private:
  template <size_t... I, class Make>
  void* Build(const Injection::InjectScope& scope, std::index_sequence<I...>, Make make) const {
    (void)scope;
    std::tuple<ArgHolder<Args>...> held;
    (std::get<I>(held).Fill(scope, asks_[I]), ...);
    return make(std::get<I>(held).Take()...);
  }
  std::array<Injection::Id, sizeof...(Args)> asks_;
};

// The fields (or the methods) of Base's description.
template <class Self, class Base, bool kFields>
class InheritStep final : public Injection::Step {
 public:
  void Run(void* self, const Injection::InjectScope& scope) const override {
    Base* base = static_cast<Self*>(self);
    DescribedAs<Base>* described = base;
    if constexpr (kFields) DescriptionOf<Base>().RunFields(described, scope);
    else DescriptionOf<Base>().RunMethods(described, scope);
  }
};

template <class Self, class C, class F>
void Add(Injection::Description& d, const Injection::FieldItem<C, F>& item) {
  static_assert(std::is_base_of_v<C, Self>, "the field belongs to another class");
  d.fields.push_back(std::make_unique<FieldStep<Self, C, F>>(item.member, item.ask));
}
template <class Self, class Fn, class C, class... Args>
void Add(Injection::Description& d, const Injection::MethodItem<Fn, C, Args...>& item) {
  static_assert(std::is_base_of_v<C, Self>, "the method belongs to another class");
  d.methods.push_back(std::make_unique<MethodStep<Self, C, Fn, Args...>>(item.fn, item.asks));
}
template <class Self, class... Args>
void Add(Injection::Description& d, const Injection::CtorItem<Args...>& item) {
  static_assert(std::is_constructible_v<Self, Args...>, "no constructor takes these arguments");
  d.constructor = std::make_unique<TypedConstructor<Self, Args...>>(item.asks);
}
template <class Self, class Base>
void Add(Injection::Description& d, const Injection::InheritItem<Base>&) {
  static_assert(std::is_base_of_v<Base, Self> && !std::is_same_v<Base, Self>, "Inherit<Base> needs a base class");
  d.fields.insert(d.fields.begin(), std::make_unique<InheritStep<Self, Base, true>>());
  d.methods.insert(d.methods.begin(), std::make_unique<InheritStep<Self, Base, false>>());
  d.depth = std::max(d.depth, DescriptionOf<Base>().depth + 1);
}
template <class Self, class... Is>
void Add(Injection::Description& d, const Injection::InterfacesItem<Is...>&) {
  static_assert((std::is_base_of_v<Is, Self> && ...), "the class does not implement that interface");
  (d.interfaces.push_back({TypeOf<Is>(), &UpcastTo<Self, Is>}), ...);
}

template <class Self, class... Items>
Injection::Description Describe(const Items&... items) {
  Injection::Description d;
  d.type = TypeOf<Self>();
  d.classOf = &ClassOf<Self>;
  if constexpr (!std::is_abstract_v<Self> && std::is_default_constructible_v<Self>)
    d.constructor = std::make_unique<DefaultConstructor<Self>>();
  (Add<Self>(d, items), ...);
  return d;
}

// Registers Self's description before main, for objects found by a base pointer.
template <class Self>
struct Registrar {
  Registrar() {
    Registration r{&Self::PzInjection, nullptr};
    if constexpr (std::is_base_of_v<Component, Self>)
      r.fromComponent = [](Component* c) -> void* { return dynamic_cast<Self*>(c); };
    RegisterDescription(typeid(Self), r);
  }
};

}  // namespace detail
}  // namespace QV

#define PZ_INJECTABLE(Self, ...)                                                                    \
 public:                                                                                            \
  using PzInjectionSelf = Self;                                                                     \
  static const ::QV::Injection::Description& PzInjection() {                                        \
    using namespace ::QV::Injection;                                                                \
    static const ::QV::Injection::Description pzDescription = ::QV::detail::Describe<Self>(__VA_ARGS__); \
    return pzDescription;                                                                           \
  }                                                                                                 \
  static inline const ::QV::detail::Registrar<Self> pzInjectionRegistrar{};                         \
                                                                                                    \
 private:
