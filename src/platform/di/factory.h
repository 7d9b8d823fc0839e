#pragma once
// Factories: a bound object whose Create makes and injects a new product on demand.
//   c.BindFactory<IngredientHotSpot, IngredientFactory>().FromComponentInNewTemplate(hotSpot);
//   class IngredientFactory : public Factory<IngredientHotSpot> {};  // its own type, bound by type
// Create's arguments are offered to the product's own requests (fields, methods,
// constructor), matched by exact type in order; an argument no request takes is an error.
#ifndef PZ_DI_CONTAINER_INSIDE
#error "include platform/di/di_container.h"
#endif
#include <array>
#include <cassert>
#include <memory>
#include <type_traits>

namespace QV {

template <class T, class... Args>
class Factory {
 public:
  // Components belong to their scene; other products belong to the caller.
  using Product = std::conditional_t<std::is_base_of_v<Component, T>, T*, std::unique_ptr<T>>;
  using ProductType = T;
  using FactoryType = Factory;

  Product Create(Args... args) const {
    assert(container_ && product_ && "a factory that no container set up");
    std::array<detail::ExtraArg, sizeof...(Args)> items{
        detail::ExtraArg{TypeOf<std::decay_t<Args>>(), const_cast<void*>(static_cast<const void*>(&args))}...};
    detail::ExtraArgs extras{items.data(), items.size()};
    InjectContext ctx{container_, TypeOf<T>()};
    Product made(static_cast<T*>(detail::Internals::Make(*container_, *product_, ctx, !std::is_base_of_v<Component, T>,
                                                         items.empty() ? nullptr : &extras)));
    for (const detail::ExtraArg& x : items)
      if (!x.used) detail::Fail(ctx, "Factory argument of type '" + TypeName(x.type) + "' was not used by " + TypeName(TypeOf<T>()));
    return made;
  }
  explicit operator bool() const { return container_ && product_; }

 private:
  friend struct detail::Internals;
  DiContainer* container_ = nullptr;
  std::shared_ptr<detail::Source> product_;
};

// BindFactory<T, F>(): how the product is made (the sources that make a new object each
// time), then the usual id, scope (cached by default: one factory object) and condition.
template <class T, class F>
class FactoryBuilder : public ScopeBuilder, public BindingSources<FactoryBuilder<T, F>, T> {
  static_assert(std::is_base_of_v<typename F::FactoryType, F> && std::is_same_v<typename F::ProductType, T>,
                "F must be Factory<T, ...> or derive from it");

 public:
  FactoryBuilder(DiContainer& c, detail::Statement& st) : ScopeBuilder(c, st) {
    st_->contracts = {{TypeOf<F>(), &detail::UpcastTo<F, F>}};
    st_->scope = detail::Scope::Cached;
    auto source = std::make_shared<detail::FactorySource<F>>();
    factory_ = source.get();
    Use(source);
    if constexpr (detail::Constructible<T>) TakeSource<T>(std::make_shared<detail::NewSource<T>>());
  }
  FactoryBuilder& WithId(BindingId id) {
    st_->id = id;
    return *this;
  }

 private:
  friend class BindingSources<FactoryBuilder, T>;
  template <class>
  using ConcreteFor = T;
  template <class C, class S>
  FactoryBuilder& TakeSource(std::shared_ptr<S> source) {
    static_assert(S::kNewObject, "a factory's product is a new object: FromNew, FromNewComponentOn, "
                                 "FromNewComponentOnNewObject or FromComponentInNewTemplate");
    source->owner = container_;
    factory_->product = std::move(source);
    return *this;
  }
  detail::FactorySource<F>* factory_;
};

}  // namespace QV
