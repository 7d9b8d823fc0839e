#pragma once
// The binding statements: c.Bind<...>() then a source, a scope, an id, a condition and
// the non-lazy flag, in that order. A statement takes effect at the end of its expression.
#ifndef PZ_DI_CONTAINER_INSIDE
#error "include platform/di/di_container.h"
#endif
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace QV {

template <class C>
class SubContainerBuilder;

namespace detail {

// Holds a statement until the end of the binding expression, then registers it.
class BindingHandle {
 public:
  BindingHandle(DiContainer& c, Statement& st) : container_(&c), st_(&st) {}
  BindingHandle(BindingHandle&& o) noexcept : container_(o.container_), st_(std::exchange(o.st_, nullptr)) {}
  BindingHandle(const BindingHandle&) = delete;
  BindingHandle& operator=(const BindingHandle&) = delete;
  BindingHandle& operator=(BindingHandle&&) = delete;
  ~BindingHandle() {
    if (st_) Internals::Register(*container_, *st_);
  }

 protected:
  template <class>
  friend class ::QV::SubContainerBuilder;
  void Use(std::shared_ptr<Source> s) {
    s->owner = container_;
    st_->source = std::move(s);
  }
  DiContainer* container_;
  Statement* st_;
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
    InjectContext sub{owner, TypeOf<U>(), uid, ctx.objectType, ctx.objectInstance, &ctx, false, nullptr, ctx.objectClass};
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

// A statement whose concrete type C is known.
template <class C>
class ConcreteBuilder : public ScopeBuilder {
 public:
  explicit ConcreteBuilder(ScopeBuilder&& from) : ScopeBuilder(std::move(from)) {}

  ConcreteBuilder& WithId(BindingId id) {
    st_->id = id;
    return *this;
  }
  // By constructor (Ctor<...> in its description, or the default one), then injected.
  ScopeBuilder& FromNew() {
    static_assert(detail::Constructible<C>, "the container cannot build this type: give it a Ctor<...>");
    Use(std::make_shared<detail::NewSource<C>>());
    return *this;
  }
  // An existing object, not owned and not injected by the binding.
  ScopeBuilder& FromInstance(C* instance) {
    assert(instance);
    Use(std::make_shared<detail::InstanceSource<C>>(instance));
    return *this;
  }
  // A value kept by the binding.
  ScopeBuilder& FromInstance(const C& value)
    requires std::is_copy_constructible_v<C>
  {
    Use(std::make_shared<detail::ValueSource<C>>(value));
    return *this;
  }
  // fn(const InjectContext&) or fn(), returning C*, C& or a C value.
  template <class F>
  ScopeBuilder& FromMethod(F fn) {
    auto f = detail::WithContext(std::move(fn));
    Use(std::make_shared<detail::MethodSource<C, decltype(f)>>(std::move(f)));
    return *this;
  }
  // getter(U*) (a lambda or a member pointer of U), with U resolved at each call.
  template <class U, class G>
  ScopeBuilder& FromResolveGetter(G getter, BindingId targetId = {}) {
    auto f = detail::Getter<U>(container_, std::move(getter), targetId);
    Use(std::make_shared<detail::MethodSource<C, decltype(f)>>(std::move(f)));
    return *this;
  }
  // Whatever C's own binding (with that id) gives.
  ScopeBuilder& FromResolve(BindingId id = {}) {
    Use(std::make_shared<detail::ResolveSource<C>>(id));
    return *this;
  }
  // The C already on go.
  ScopeBuilder& FromComponentOn(GameObject* go) {
    assert(go);
    Use(std::make_shared<detail::ComponentOnSource<C>>(go));
    return *this;
  }
  // A new C added to go, injected before its Awake.
  ScopeBuilder& FromNewComponentOn(GameObject* go) {
    assert(go);
    Use(std::make_shared<detail::NewComponentSource<C>>(go, std::string(), nullptr));
    return *this;
  }
  // A new C on a new object named `name` (default: the type's name) under parent (default:
  // a root of the container's scene), injected before its Awake.
  ScopeBuilder& FromNewComponentOnNewObject(std::string name = {}, Transform* parent = nullptr) {
    Use(std::make_shared<detail::NewComponentSource<C>>(nullptr, std::move(name), parent));
    return *this;
  }
  // The C on the root of a new instance of t; the whole instance is injected before Awake.
  ScopeBuilder& FromComponentInNewTemplate(const Template& t, Transform* parent = nullptr) {
    Use(std::make_shared<detail::TemplateSource<C>>(t, parent));
    return *this;
  }
  // C resolved (by `id`) from a sub-container: .FromSubContainerResolve().ByInstaller<I>().
  SubContainerBuilder<C> FromSubContainerResolve(BindingId id = {}) { return SubContainerBuilder<C>(std::move(*this), id); }
};

template <class C>
class SubContainerBuilder {
 public:
  SubContainerBuilder(ScopeBuilder&& b, BindingId id) : builder_(std::move(b)), id_(id) {}
  // The sub-container is filled by a new I (made with these arguments).
  template <class I, class... A>
  ScopeBuilder ByInstaller(A... args) {
    return ByMethod([args...](DiContainer& c) { c.Install<I>(args...); });
  }
  ScopeBuilder ByMethod(std::function<void(DiContainer&)> install) {
    builder_.Use(std::make_shared<detail::SubContainerSource<C>>(std::move(install), id_));
    return std::move(builder_);
  }

 private:
  ScopeBuilder builder_;
  BindingId id_;
};

// Bind<Contracts...>(): the first contract is the concrete type until To<C>() or a source
// says otherwise.
template <class... Cs>
class BindBuilder : public ScopeBuilder {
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

  // The sources of ConcreteBuilder, with the concrete type taken from the argument, or the
  // first contract.
  ScopeBuilder& FromNew() {
    static_assert(detail::Constructible<First>, "the container cannot build this type: give it a Ctor<...>");
    Concrete<First>();
    Use(std::make_shared<detail::NewSource<First>>());
    return *this;
  }
  template <class U>
    requires std::is_class_v<U>
  ScopeBuilder& FromInstance(U* instance) {
    assert(instance);
    Concrete<U>();
    Use(std::make_shared<detail::InstanceSource<U>>(instance));
    return *this;
  }
  // A value; a string literal for a std::string contract is a value too.
  template <class V>
    requires(!std::is_pointer_v<std::decay_t<V>> || !std::is_class_v<std::remove_pointer_t<std::decay_t<V>>>)
  ScopeBuilder& FromInstance(V&& value) {
    Concrete<First>();
    Use(std::make_shared<detail::ValueSource<First>>(First(std::forward<V>(value))));
    return *this;
  }
  template <class F>
  ScopeBuilder& FromMethod(F fn) {
    auto f = detail::WithContext(std::move(fn));
    using C = typename detail::YieldOf<decltype(f), First>::type;
    Concrete<C>();
    Use(std::make_shared<detail::MethodSource<C, decltype(f)>>(std::move(f)));
    return *this;
  }
  template <class U, class G>
  ScopeBuilder& FromResolveGetter(G getter, BindingId targetId = {}) {
    auto f = detail::Getter<U>(container_, std::move(getter), targetId);
    using C = typename detail::YieldOf<decltype(f), First>::type;
    Concrete<C>();
    Use(std::make_shared<detail::MethodSource<C, decltype(f)>>(std::move(f)));
    return *this;
  }
  template <class U = First>
  ScopeBuilder& FromResolve(BindingId id = {}) {
    Concrete<U>();
    Use(std::make_shared<detail::ResolveSource<U>>(id));
    return *this;
  }
  ScopeBuilder& FromComponentOn(GameObject* go) {
    assert(go);
    Concrete<First>();
    Use(std::make_shared<detail::ComponentOnSource<First>>(go));
    return *this;
  }
  ScopeBuilder& FromNewComponentOn(GameObject* go) {
    assert(go);
    Concrete<First>();
    Use(std::make_shared<detail::NewComponentSource<First>>(go, std::string(), nullptr));
    return *this;
  }
  ScopeBuilder& FromNewComponentOnNewObject(std::string name = {}, Transform* parent = nullptr) {
    Concrete<First>();
    Use(std::make_shared<detail::NewComponentSource<First>>(nullptr, std::move(name), parent));
    return *this;
  }
  ScopeBuilder& FromComponentInNewTemplate(const Template& t, Transform* parent = nullptr) {
    Concrete<First>();
    Use(std::make_shared<detail::TemplateSource<First>>(t, parent));
    return *this;
  }
  SubContainerBuilder<First> FromSubContainerResolve(BindingId id = {}) {
    Concrete<First>();
    return SubContainerBuilder<First>(std::move(*this), id);
  }

 private:
  template <class C>
  void Concrete() {
    static_assert(detail::kServes<C, Cs...>, "the concrete type must be, or derive from, every contract");
    st_->contracts = {{TypeOf<Cs>(), &detail::UpcastTo<C, Cs>}...};
  }
};

}  // namespace QV
