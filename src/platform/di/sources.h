#pragma once
// The typed sources a binding can have. Part of the container.
#ifndef PZ_DI_CONTAINER_INSIDE
#error "include platform/di/di_container.h"
#endif
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

namespace QV::detail {

template <class>
inline constexpr bool kAlwaysFalse = false;

// Built by the container: by the Ctor of its own description, or its default constructor.
template <class C>
concept Constructible =
    !std::is_abstract_v<C> && ((Described<C> && std::is_same_v<DescribedAs<C>, C>) || std::is_default_constructible_v<C>);

// Defers Awake and OnEnable of objects made inside it, so they see their injected fields.
// Its end wakes them, and an error an Awake raises goes on to the caller; while another
// error is already on its way out, one from waking is logged instead (a second exception
// would end the process).
class BuildScope {
 public:
  BuildScope() : engine_(Engine::Current()), errorsBefore_(std::uncaught_exceptions()) {
    if (engine_) engine_->BeginBuild();
  }
  ~BuildScope() noexcept(false);
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  Engine* engine_;
  int errorsBefore_;
};

// Destroys what a failed build made before the build ends, so nothing half-injected wakes.
void DiscardObject(GameObject* go);
void DiscardComponent(Component* c);

// What the container templates need from the container's inside.
struct Internals {
  template <class C>
  static DiContainer::Owned Record(C* p) {
    DiContainer::Owned o{};
    o.object = p;
    o.destroy = [](void* q) { delete static_cast<C*>(q); };
    o.identity = [](void* q) { return IdentityOf(static_cast<C*>(q)); };
    return o;
  }
  template <class C>
  static void Own(DiContainer& c, C* p) {
    c.Own(Record(p));
  }
  // A new plain object of a binding: the binding's (single, cached), or kept for the object
  // it is made for (transient).
  template <class C>
  static void Adopt(DiContainer& c, C* p, const Making& m, const InjectContext& ctx, const Source& src) {
    DiContainer::Owned o = Record(p);
    if (m.cell) return c.Own(std::move(o));
    o.dispose = src.dispose;
    o.lateDispose = src.lateDispose;
    c.Keep(std::move(o), ctx);
  }
  static void SetLife(DiContainer& c, void* obj, std::shared_ptr<LifeToken>& life) {
    if (life) c.SetLife(obj, std::move(life));
  }
  static std::shared_ptr<LifeToken>* LifeOf(Component* c) { return const_cast<std::shared_ptr<LifeToken>*>(&c->life()); }
  static void* Make(DiContainer& c, Source& src, const InjectContext& ctx, bool callerOwns, ExtraArgs* extras) {
    Making m{callerOwns, nullptr, extras, &src};
    return c.Make(src, ctx, m);
  }
  static void Register(DiContainer& c, Statement& st) { c.Register(st); }
  static Statement& NewStatement(DiContainer& c) { return c.NewStatement(); }
  // Injects every described component of the tree; extras go to `extrasFor` only.
  static void InjectTree(DiContainer& c, GameObject* root, Component* extrasFor, const InjectContext* parent,
                         ExtraArgs* extras);
  // A new instance of t (with the persistent-scene rule); the caller holds a BuildScope.
  static GameObject* NewInstance(DiContainer& c, const Template& t, Transform* parent, const InjectContext& ctx);
  static std::string ShortName(TypeId t);
  template <class F>
  static void SetUpFactory(F& f, DiContainer* c, const std::shared_ptr<Source>& product) {
    auto& base = static_cast<typename F::FactoryType&>(f);
    base.container_ = c;
    base.product_ = product;
  }
};

// Hooks for the concrete type; lifecycle calls only for sources that make or hold the
// instance (not for getters and aliases, whose target has its own binding).
template <class C>
void SetHooks(Source& s, bool lifecycle) {
  s.concrete = TypeOf<C>();
  if constexpr (std::is_polymorphic_v<C>) s.identity = [](void* p) -> const void* { return dynamic_cast<const void*>(static_cast<C*>(p)); };
  else s.identity = [](void* p) -> const void* { return p; };
  if constexpr (std::is_base_of_v<Object, C>) s.life = [](void* p) { return static_cast<C*>(p)->life(); };
  if (!lifecycle) return;
  if constexpr (std::is_base_of_v<IInitializable, C>) s.initialize = [](void* p) { static_cast<C*>(p)->Initialize(); };
  if constexpr (std::is_base_of_v<IDisposable, C>) s.dispose = [](void* p) { static_cast<C*>(p)->Dispose(); };
  if constexpr (std::is_base_of_v<ILateDisposable, C>) s.lateDispose = [](void* p) { static_cast<C*>(p)->LateDispose(); };
}

// Runs C's description on obj (fields, then methods).
template <class C>
void InjectTyped(C* obj, Injection::InjectScope scope) {
  if constexpr (Described<C>) {  // a class without a description has nothing to fill
    using D = DescribedAs<C>;
    const Injection::Description& d = DescriptionOf<C>();
    if (d.empty()) return;
    D* self = obj;
    scope.instance = self;
    d.Run(self, scope);
  }
}

template <class C>
C* ConstructNew(const Injection::InjectScope& s, const InjectContext& ctx) {
  if constexpr (Described<C> && std::is_same_v<DescribedAs<C>, C>) {
    const Injection::Description& d = C::PzInjection();
    if (!d.constructor) Fail(ctx, "No way to build '" + TypeName(TypeOf<C>()) + "': give it a Ctor<...> in PZ_INJECTABLE");
    return static_cast<C*>(d.constructor->New(s));
  } else if constexpr (Constructible<C>) {
    return new C();
  } else {
    static_assert(kAlwaysFalse<C>, "the container cannot build this type: give it a Ctor<...> in PZ_INJECTABLE");
  }
}

template <class C>
void ConstructInto(const Injection::InjectScope& s, const InjectContext& ctx, std::optional<C>& out) {
  if constexpr (Described<C> && std::is_same_v<DescribedAs<C>, C>) {
    const Injection::Description& d = C::PzInjection();
    if (!d.constructor) Fail(ctx, "No way to build '" + TypeName(TypeOf<C>()) + "': give it a Ctor<...> in PZ_INJECTABLE");
    d.constructor->Emplace(s, &out);
  } else {
    out.emplace();
  }
}

// A new C from its constructor, then injected.
template <class C>
class NewSource final : public Source {
 public:
  static constexpr bool kNewObject = true;
  NewSource() {
    SetHooks<C>(*this, true);
    creates = true;
    keepsNew = true;
    makesValues = std::is_move_constructible_v<C>;
  }
  void* Produce(const InjectContext& ctx, Making& m) override {
    // What the new object's own transients follow; a caller's object gives them no owner.
    std::shared_ptr<LifeToken> life;
    Injection::InjectScope scope{owner, TypeOf<C>(), nullptr, &ctx, m.extras, &typeid(C), m.callerOwns ? nullptr : &life};
    C* obj = ConstructNew<C>(scope, ctx);
    std::unique_ptr<C> guard(m.callerOwns ? obj : nullptr);  // until it is handed over
    if (!m.callerOwns) Internals::Adopt(*owner, obj, m, ctx, *this);
    try {
      m.Publish(obj);
      InjectTyped(obj, scope);
    } catch (...) {
      Internals::SetLife(*owner, obj, life);
      throw;
    }
    Internals::SetLife(*owner, obj, life);
    guard.release();
    return obj;
  }
  void ProduceValue(const InjectContext& ctx, void* out) override {
    if constexpr (std::is_move_constructible_v<C>) {
      auto& value = *static_cast<std::optional<C>*>(out);
      Injection::InjectScope scope{owner, TypeOf<C>(), nullptr, &ctx, nullptr, &typeid(C)};
      ConstructInto<C>(scope, ctx, value);
      InjectTyped(&*value, scope);
    }
  }
};

// An object given at binding time; it is not owned.
template <class C>
class InstanceSource final : public Source {
 public:
  explicit InstanceSource(C* p) : p_(p) {
    SetHooks<C>(*this, true);
    fixed = true;
    if constexpr (std::is_base_of_v<Object, C>)
      if (p) life_ = p->life();
  }
  void* Produce(const InjectContext&, Making&) override { return Peek(); }
  void* Peek() override {
    if constexpr (std::is_base_of_v<Object, C>)
      if (life_.expired()) return nullptr;
    return p_;
  }

 private:
  C* p_;
  std::weak_ptr<LifeToken> life_;
};

// A value given at binding time, kept by the binding.
template <class V>
class ValueSource final : public Source {
 public:
  explicit ValueSource(V v) : value_(std::move(v)) {
    SetHooks<V>(*this, false);
    fixed = true;
  }
  void* Produce(const InjectContext&, Making&) override { return &value_; }
  void* Peek() override { return &value_; }

 private:
  V value_;
};

// A callable given the request's context. It returns a pointer or reference (an object, not
// owned) or a value (copied for value requests; kept by the container for object requests).
template <class C, class F>
class MethodSource final : public Source {
  using Raw = std::invoke_result_t<F&, const InjectContext&>;
  using R = std::remove_cvref_t<Raw>;
  static constexpr bool kReference = std::is_lvalue_reference_v<Raw>;
  static constexpr bool kPointer = std::is_pointer_v<R>;

 public:
  explicit MethodSource(F f) : fn_(std::move(f)) {
    SetHooks<C>(*this, false);
    makesValues = !kPointer && !kReference;
    keepsNew = makesValues;
  }
  void* Produce(const InjectContext& ctx, Making& m) override {
    if constexpr (kPointer) {
      return const_cast<void*>(static_cast<const void*>(static_cast<const C*>(fn_(ctx))));
    } else if constexpr (kReference) {
      const C& r = fn_(ctx);
      return const_cast<void*>(static_cast<const void*>(&r));
    } else {
      C* v = new C(fn_(ctx));
      Internals::Adopt(*owner, v, m, ctx, *this);
      return v;
    }
  }
  void ProduceValue(const InjectContext& ctx, void* out) override {
    if constexpr (!kPointer && !kReference) static_cast<std::optional<C>*>(out)->emplace(fn_(ctx));
  }

 private:
  F fn_;
};

// Another binding: C resolved (with its own id) from the binding's container.
template <class C>
class ResolveSource final : public Source {
 public:
  explicit ResolveSource(BindingId id) : id_(id) {
    SetHooks<C>(*this, false);
    makesValues = !std::is_abstract_v<C> && std::is_copy_constructible_v<C>;
  }
  void* Produce(const InjectContext& ctx, Making&) override {
    InjectContext sub = Sub(ctx);
    return Requests::Pointer<C>(sub);
  }
  void ProduceValue(const InjectContext& ctx, void* out) override {
    if constexpr (!std::is_abstract_v<C> && std::is_copy_constructible_v<C>) {
      InjectContext sub = Sub(ctx);
      Requests::Value<C>(sub, *static_cast<std::optional<C>*>(out));
    }
  }

 private:
  InjectContext Sub(const InjectContext& ctx) const {
    return InjectContext{owner, TypeOf<C>(), id_, ctx.objectType, ctx.objectInstance, &ctx, ctx.optional, nullptr, ctx.objectClass, ctx.objectLife};
  }
  BindingId id_;
};

// The component C found on an existing object; the scene injects it, not the binding.
template <class C>
class ComponentOnSource final : public Source {
 public:
  explicit ComponentOnSource(GameObject* go) : go_(HandleOf(go)) {
    SetHooks<C>(*this, true);
    fixed = true;
  }
  void* Produce(const InjectContext& ctx, Making&) override {
    GameObject* go = go_.get();
    if (!go) Fail(ctx, "The object holding " + TypeName(TypeOf<C>()) + " is destroyed");
    C* c = go->GetComponent<C>();
    if (!c) Fail(ctx, "No " + TypeName(TypeOf<C>()) + " on '" + go->name + "'");
    return c;
  }
  void* Peek() override {
    GameObject* go = go_.get();
    return go ? go->GetComponent<C>() : nullptr;
  }

 private:
  Handle<GameObject> go_;
};

// A new component C on an existing object (target) or on a new object named `name`
// (default: the type's name) under `parent` (default: a root of the container's scene).
template <class C>
class NewComponentSource final : public Source {
  static_assert(std::is_base_of_v<Component, C> && std::is_default_constructible_v<C>,
                "a component source needs a default-constructible component");

 public:
  static constexpr bool kNewObject = true;
  NewComponentSource(GameObject* target, std::string name, Transform* parent)
      : target_(HandleOf(target)),
        onExisting_(target != nullptr),
        name_(std::move(name)),
        parent_(parent ? HandleOf(parent->gameObject()) : Handle<GameObject>()),
        hasParent_(parent != nullptr) {
    SetHooks<C>(*this, true);
  }
  void* Produce(const InjectContext& ctx, Making& m) override {
    GameObject* go = onExisting_ ? target_.get() : nullptr;
    if (onExisting_ && !go) Fail(ctx, "The object for a new " + TypeName(TypeOf<C>()) + " is destroyed");
    BuildScope build;
    if (!go) {
      Transform* parent = nullptr;
      if (hasParent_) {
        GameObject* p = parent_.get();
        if (!p) Fail(ctx, "The parent for a new " + TypeName(TypeOf<C>()) + " is destroyed");
        parent = &p->transform();
      }
      Scene* scene = parent ? parent->gameObject()->scene() : owner->scene();
      if (!scene) Fail(ctx, "No scene for a new " + TypeName(TypeOf<C>()));
      go = scene->CreateObject(name_.empty() ? Internals::ShortName(TypeOf<C>()) : name_, parent);
    }
    C* c = go->AddComponent<C>();
    m.Publish(c);
    try {
      InjectTyped(c, Injection::InjectScope{owner, TypeOf<C>(), nullptr, &ctx, m.extras, &typeid(C), Internals::LifeOf(c)});
    } catch (...) {
      if (onExisting_) DiscardComponent(c);
      else DiscardObject(go);
      throw;
    }
    return c;
  }

 private:
  Handle<GameObject> target_;
  bool onExisting_;
  std::string name_;
  Handle<GameObject> parent_;
  bool hasParent_;
};

// The C on the root of a new template instance; every component of the instance is injected.
template <class C>
class TemplateSource final : public Source {
 public:
  static constexpr bool kNewObject = true;
  TemplateSource(Template t, Transform* parent)
      : template_(std::move(t)), parent_(parent ? HandleOf(parent->gameObject()) : Handle<GameObject>()), hasParent_(parent != nullptr) {
    SetHooks<C>(*this, true);
  }
  void* Produce(const InjectContext& ctx, Making& m) override {
    Transform* parent = nullptr;
    if (hasParent_) {
      GameObject* p = parent_.get();
      if (!p) Fail(ctx, "The parent for template '" + template_.name + "' is destroyed");
      parent = &p->transform();
    }
    BuildScope build;
    GameObject* root = Internals::NewInstance(*owner, template_, parent, ctx);
    C* c = root->GetComponent<C>();
    try {
      if (!c) Fail(ctx, "Template '" + template_.name + "' has no " + TypeName(TypeOf<C>()) + " on its root");
      m.Publish(c);
      Internals::InjectTree(*owner, root, c, &ctx, m.extras);
    } catch (...) {
      DiscardObject(root);
      throw;
    }
    return c;
  }

 private:
  Template template_;
  Handle<GameObject> parent_;
  bool hasParent_;
};

// C resolved from a new sub-container filled by `install` (one per instance the scope makes).
template <class C>
class SubContainerSource final : public Source {
 public:
  SubContainerSource(std::function<void(DiContainer&)> install, BindingId id) : install_(std::move(install)), id_(id) {
    SetHooks<C>(*this, false);
    makesValues = !std::is_abstract_v<C> && std::is_copy_constructible_v<C>;
    keepsNew = true;
  }
  // The sub-container lives as its instance does: with the binding (single, cached) or
  // with the object it was made for (transient).
  void* Produce(const InjectContext& ctx, Making& m) override {
    DiContainer* sub;
    if (m.cell) {
      sub = &owner->CreateSubContainer();
    } else {
      sub = new DiContainer(owner);
      Internals::Adopt(*owner, sub, m, ctx, *this);
    }
    Fill(*sub);
    InjectContext request = Sub(*sub, ctx);
    return Requests::Pointer<C>(request);
  }
  // A copy: the sub-container goes as soon as the value is out.
  void ProduceValue(const InjectContext& ctx, void* out) override {
    if constexpr (!std::is_abstract_v<C> && std::is_copy_constructible_v<C>) {
      DiContainer sub(owner);
      Fill(sub);
      InjectContext request = Sub(sub, ctx);
      Requests::Value<C>(request, *static_cast<std::optional<C>*>(out));
    }
  }

 private:
  void Fill(DiContainer& sub) {
    if (install_) install_(sub);
    sub.Start();
  }
  InjectContext Sub(DiContainer& sub, const InjectContext& ctx) const {
    return InjectContext{&sub, TypeOf<C>(), id_, ctx.objectType, ctx.objectInstance, &ctx, ctx.optional, nullptr, ctx.objectClass, ctx.objectLife};
  }
  std::function<void(DiContainer&)> install_;
  BindingId id_;
};

// A factory object F whose Create makes products from `product`.
template <class F>
class FactorySource final : public Source {
 public:
  FactorySource() {
    SetHooks<F>(*this, false);
    makesValues = std::is_copy_constructible_v<F>;
    keepsNew = true;
  }
  void* Produce(const InjectContext& ctx, Making& m) override {
    F* f = new F();
    Internals::Adopt(*owner, f, m, ctx, *this);
    Internals::SetUpFactory(*f, owner, product);
    m.Publish(f);
    std::shared_ptr<LifeToken> life;
    InjectTyped(f, Injection::InjectScope{owner, TypeOf<F>(), nullptr, &ctx, nullptr, &typeid(F), &life});
    Internals::SetLife(*owner, f, life);
    return f;
  }
  void ProduceValue(const InjectContext& ctx, void* out) override {
    if constexpr (std::is_copy_constructible_v<F>) {
      auto& value = *static_cast<std::optional<F>*>(out);
      value.emplace();
      Internals::SetUpFactory(*value, owner, product);
      InjectTyped(&*value, Injection::InjectScope{owner, TypeOf<F>(), nullptr, &ctx, nullptr, &typeid(F)});
    }
  }
  std::shared_ptr<Source> product;  // set by the factory builder; its owner is this source's
};

}  // namespace QV::detail
