#pragma once
// The binding statements: c.Bind<...>() then a source, a scope, an id, a condition and
// the non-lazy flag, in that order. A statement takes effect at the end of its expression.
#ifndef PZ_DI_CONTAINER_INSIDE
#error "include platform/di/di_container.h"
#endif
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace QV {

template <class B, class C>
class SubContainerBuilder;

namespace detail {

// Holds a statement until the end of the binding expression, then registers it.
// A statement left unfinished by an exception is dropped.
class BindingHandle {
 public:
  BindingHandle(DiContainer& c, Statement& st) : container_(&c), st_(&st), errorsBefore_(std::uncaught_exceptions()) {}
  BindingHandle(BindingHandle&& o) noexcept
      : container_(o.container_), st_(std::exchange(o.st_, nullptr)), errorsBefore_(o.errorsBefore_) {}
  BindingHandle(const BindingHandle&) = delete;
  BindingHandle& operator=(const BindingHandle&) = delete;
  BindingHandle& operator=(BindingHandle&&) = delete;
  ~BindingHandle() {
    if (st_ && std::uncaught_exceptions() == errorsBefore_) Internals::Register(*container_, *st_);
  }

 protected:
  void Use(std::shared_ptr<Source> s) {
    s->owner = container_;
    st_->source = std::move(s);
  }
  DiContainer* container_;
  Statement* st_;
  int errorsBefore_;
};

// Method bindings take the request's context, or nothing.
template <class F>
auto WithContext(F f) {
  if constexpr (std::is_invocable_v<F&, const InjectContext&>) {
    return f;
  } else {
    static_assert(std::is_invocable_v<F&>, "a method binding takes (const InjectContext&) or nothing");
    return [f = std::move(f)](const InjectContext&) mutable -> decltype(auto) { return f(); };
  }
}

// g(U*) with U resolved from the binding's container at each call.
template <class U, class G>
auto Getter(DiContainer* owner, G g, BindingId uid) {
  return [owner, g = std::move(g), uid](const InjectContext& ctx) mutable -> decltype(auto) {
    InjectContext sub{owner, TypeOf<U>(), uid, ctx.objectType, ctx.objectInstance, &ctx, false, nullptr, ctx.objectClass, ctx.objectLife};
    U* u = Requests::Pointer<U>(sub);
    if (!u) Fail(sub, "The getter's target " + DescribeRequest(sub) + " yielded nothing");
    return std::invoke(g, u);
  };
}

// The concrete type a callable binding yields: the pointee of a pointer, the referred type
// of a reference, or (for a value) the contract itself.
template <class F, class Fallback>
struct YieldOf {
  using Raw = std::invoke_result_t<F&, const InjectContext&>;
  using R = std::remove_cvref_t<Raw>;
  using type = std::conditional_t<std::is_pointer_v<R>, std::remove_cv_t<std::remove_pointer_t<R>>,
                                  std::conditional_t<std::is_lvalue_reference_v<Raw>, R, Fallback>>;
};

template <class C, class... Cs>
inline constexpr bool kServes = ((std::is_same_v<Cs, C> || std::is_base_of_v<Cs, C>) && ...);

}  // namespace detail

class ScopeBuilder : public detail::BindingHandle {
 public:
  using BindingHandle::BindingHandle;
  ScopeBuilder(ScopeBuilder&&) noexcept = default;

  // One shared instance. Bindings built by constructor share it per concrete type within
  // the container: Bind<Foo>().AsSingle() and Bind<IFoo>().To<Foo>().AsSingle() give one Foo.
  ScopeBuilder& AsSingle() { return SetScope(detail::Scope::Single); }
  // One instance for this statement (all its contracts).
  ScopeBuilder& AsCached() { return SetScope(detail::Scope::Cached); }
  // A new instance (or a new read of a getter) per request. The default.
  ScopeBuilder& AsTransient() { return SetScope(detail::Scope::Transient); }
  ScopeBuilder& WithId(BindingId id) {
    st_->id = id;
    return *this;
  }
  // Resolved when the container starts.
  ScopeBuilder& NonLazy() {
    st_->nonLazy = true;
    return *this;
  }
  // One condition per binding.
  ScopeBuilder& When(std::function<bool(const InjectContext&)> predicate) {
    assert(st_->when.kind == detail::Condition::Kind::None && "one condition per binding");
    st_->when.kind = detail::Condition::Kind::Predicate;
    st_->when.predicate = std::move(predicate);
    return *this;
  }
  // Only for requests made while injecting (or building) an object that is one of these
  // classes or derives from one, interfaces included, whether or not its own class declares
  // its injection. A direct request is injected into nothing.
  template <class... Ts>
  ScopeBuilder& WhenInjectedInto() {
    return Into(detail::Condition::Kind::Into, {&typeid(Ts)...});
  }
  template <class... Ts>
  ScopeBuilder& WhenNotInjectedInto() {
    return Into(detail::Condition::Kind::NotInto, {&typeid(Ts)...});
  }

 private:
  ScopeBuilder& SetScope(detail::Scope s) {
    st_->scope = s;
    return *this;
  }
  ScopeBuilder& Into(detail::Condition::Kind kind, std::vector<const std::type_info*> classes) {
    assert(st_->when.kind == detail::Condition::Kind::None && "one condition per binding");
    st_->when.kind = kind;
    st_->when.classes = std::move(classes);
    return *this;
  }
};

// The sources a binding can have, written once for every kind of builder. Self gives
// ConcreteFor<U>, the concrete type when the argument is a U, and TakeSource<C>(source),
// which records the source with concrete type C and returns what the statement goes on
// with. Default is the concrete type when no argument tells it.
template <class Self, class Default>
class BindingSources {
 public:
  // By constructor (Ctor<...> in its description, or the default one), then injected.
  decltype(auto) FromNew() {
    static_assert(detail::Constructible<Default>, "the container cannot build this type: give it a Ctor<...>");
    return Take<Default>(std::make_shared<detail::NewSource<Default>>());
  }
  // An existing object, not owned and not injected by the binding.
  template <class U>
    requires std::is_class_v<U>
  decltype(auto) FromInstance(U* instance) {
    using C = typename Self::template ConcreteFor<U>;
    assert(instance);
    return Take<C>(std::make_shared<detail::InstanceSource<C>>(instance));
  }
  // A value kept by the binding; a string literal for a std::string contract is a value too.
  template <class V>
    requires(!std::is_pointer_v<std::decay_t<V>> || !std::is_class_v<std::remove_pointer_t<std::decay_t<V>>>)
  decltype(auto) FromInstance(V&& value) {
    return Take<Default>(std::make_shared<detail::ValueSource<Default>>(Default(std::forward<V>(value))));
  }
  // fn(const InjectContext&) or fn(), returning a pointer, a reference or a value.
  template <class F>
  decltype(auto) FromMethod(F fn) {
    auto f = detail::WithContext(std::move(fn));
    using C = typename Self::template ConcreteFor<typename detail::YieldOf<decltype(f), Default>::type>;
    return Take<C>(std::make_shared<detail::MethodSource<C, decltype(f)>>(std::move(f)));
  }
  // getter(U*) (a lambda or a member pointer of U), with U resolved at each call.
  template <class U, class G>
  decltype(auto) FromResolveGetter(G getter, BindingId targetId = {}) {
    auto f = detail::Getter<U>(Container(), std::move(getter), targetId);
    using C = typename Self::template ConcreteFor<typename detail::YieldOf<decltype(f), Default>::type>;
    return Take<C>(std::make_shared<detail::MethodSource<C, decltype(f)>>(std::move(f)));
  }
  // Whatever U's own binding (with that id) gives.
  template <class U = Default>
  decltype(auto) FromResolve(BindingId id = {}) {
    using C = typename Self::template ConcreteFor<U>;
    return Take<C>(std::make_shared<detail::ResolveSource<C>>(id));
  }
  // The component already on go; the scene injects it, not the binding.
  decltype(auto) FromComponentOn(GameObject* go) {
    assert(go);
    return Take<Default>(std::make_shared<detail::ComponentOnSource<Default>>(go));
  }
  // A new component added to go, injected before its Awake.
  decltype(auto) FromNewComponentOn(GameObject* go) {
    assert(go);
    return Take<Default>(std::make_shared<detail::NewComponentSource<Default>>(go, std::string(), nullptr));
  }
  // A new component on a new object named `name` (default: the type's name) under parent
  // (default: a root of the container's scene), injected before its Awake.
  decltype(auto) FromNewComponentOnNewObject(std::string name = {}, Transform* parent = nullptr) {
    return Take<Default>(std::make_shared<detail::NewComponentSource<Default>>(nullptr, std::move(name), parent));
  }
  // The component on the root of a new instance of t; the whole instance is injected
  // before Awake.
  decltype(auto) FromComponentInNewTemplate(const Template& t, Transform* parent = nullptr) {
    return Take<Default>(std::make_shared<detail::TemplateSource<Default>>(t, parent));
  }
  // Resolved (by `id`) from a sub-container: .FromSubContainerResolve().ByInstaller<I>().
  SubContainerBuilder<Self, Default> FromSubContainerResolve(BindingId id = {}) {
    return SubContainerBuilder<Self, Default>(std::move(static_cast<Self&>(*this)), id);
  }

 private:
  template <class C, class S>
  decltype(auto) Take(std::shared_ptr<S> source) {
    return static_cast<Self&>(*this).template TakeSource<C>(std::move(source));
  }
  DiContainer* Container() { return static_cast<Self&>(*this).container_; }
};

template <class B, class C>
class SubContainerBuilder {
 public:
  SubContainerBuilder(B&& b, BindingId id) : builder_(std::move(b)), id_(id) {}
  // The sub-container is filled by a new I (made with these arguments).
  template <class I, class... A>
  ScopeBuilder ByInstaller(A... args) {
    return ByMethod([args...](DiContainer& c) { c.Install<I>(args...); });
  }
  ScopeBuilder ByMethod(std::function<void(DiContainer&)> install) {
    builder_.template TakeSource<C>(std::make_shared<detail::SubContainerSource<C>>(std::move(install), id_));
    return ScopeBuilder(std::move(builder_));
  }

 private:
  B builder_;
  BindingId id_;
};

// A statement whose concrete type C is known.
template <class C>
class ConcreteBuilder : public ScopeBuilder, public BindingSources<ConcreteBuilder<C>, C> {
 public:
  explicit ConcreteBuilder(ScopeBuilder&& from) : ScopeBuilder(std::move(from)) {}

  ConcreteBuilder& WithId(BindingId id) {
    st_->id = id;
    return *this;
  }

 private:
  friend class BindingSources<ConcreteBuilder, C>;
  template <class, class>
  friend class SubContainerBuilder;
  template <class>
  using ConcreteFor = C;
  template <class U, class S>
  ScopeBuilder& TakeSource(std::shared_ptr<S> source) {
    static_assert(std::is_same_v<U, C>);
    Use(std::move(source));
    return *this;
  }
};

// Bind<Contracts...>(): the first contract is the concrete type until To<C>() or a source
// says otherwise.
template <class... Cs>
class BindBuilder : public ScopeBuilder, public BindingSources<BindBuilder<Cs...>, std::tuple_element_t<0, std::tuple<Cs...>>> {
  static_assert(sizeof...(Cs) > 0, "Bind needs a contract type");
  using First = std::tuple_element_t<0, std::tuple<Cs...>>;

 public:
  BindBuilder(DiContainer& c, detail::Statement& st) : ScopeBuilder(c, st) {
    if constexpr (detail::Constructible<First> && detail::kServes<First, Cs...>) {
      Concrete<First>();
      Use(std::make_shared<detail::NewSource<First>>());
    } else {
      st_->contracts = {{TypeOf<Cs>(), nullptr}...};
    }
  }

  BindBuilder& WithId(BindingId id) {
    st_->id = id;
    return *this;
  }
  // C serves every contract; built by constructor unless a source follows.
  template <class C>
  ConcreteBuilder<C> To() {
    Concrete<C>();
    if constexpr (detail::Constructible<C>) Use(std::make_shared<detail::NewSource<C>>());
    else st_->source.reset();
    return ConcreteBuilder<C>(std::move(*this));
  }

 private:
  friend class BindingSources<BindBuilder, First>;
  template <class, class>
  friend class SubContainerBuilder;
  // The concrete type is the argument's: an instance's class, what a method yields.
  template <class U>
  using ConcreteFor = U;
  template <class C, class S>
  ScopeBuilder& TakeSource(std::shared_ptr<S> source) {
    Concrete<C>();
    Use(std::move(source));
    return *this;
  }
  template <class C>
  void Concrete() {
    static_assert(detail::kServes<C, Cs...>, "the concrete type must be, or derive from, every contract");
    st_->contracts = {{TypeOf<Cs>(), &detail::UpcastTo<C, Cs>}...};
  }
};

}  // namespace QV
