#pragma once
// The injection container: the wiring and the refresh of the whole game.
//
// Containers form a tree: the app-wide container (ProjectContext), one per loaded scene
// (SceneContext), and sub-containers. A request that a container cannot answer goes to
// its parent. A parent must outlive its children.
//
// Requests are typed by what the asker declares:
//   T*                  an object; nullptr only when optional and nothing matches, or when
//                       a getter binding yields nothing. Objects stay owned by whoever made
//                       them: the container (plain objects it built), the scene (components),
//                       or the code that bound an instance.
//   T&                  (method and constructor arguments) the same, required.
//   V, const V&         a value (int, bool, float, std::string, delegates, records): a copy
//                       made at injection, so getter bindings are read at each injection.
//   std::vector<E>      a binding of std::vector<E> itself if one matches; otherwise every
//                       instance of every matching binding of E (E = T* or a value), from the
//                       requesting container first, then its ancestors, each in binding order.
//   std::unique_ptr<T>  a new object handed to the asker (transient constructor bindings only).
//
// How long what the container makes lives, so that a long-lived container does not grow:
// - the instance of a single or cached binding: until the container is disposed;
// - a transient asked for as a value or a std::unique_ptr: it is the asker's, the container
//   keeps nothing (a transient sub-container is gone once the value is copied out);
// - a transient plain object (or sub-container) asked for by pointer: it lives as long as
//   the object it is injected into, when that object is a scene object or one the container
//   made and keeps; it is released (Dispose, LateDispose, then deleted) soon after that
//   object ends (the container looks when it makes new ones), when that object is injected
//   again (what the earlier injections gave it goes once the new one is done: an object that
//   handed one on to timers or handlers ends them when it is given the next), or when the
//   container is disposed.
//   Nothing would own one asked for by a direct request (Resolve<T>(), Get<T*>()) or for an
//   object the caller owns: that is an error; ask for a copy or a std::unique_ptr instead.
// Components and template instances belong to their scene whatever the scope.
//
// Among the bindings of one container that match a request (same type, same id, condition
// true), one with a condition wins over one without; two equal candidates are an error.
// The nearest container with a match answers.
//
// Errors (nothing bound, ambiguity, a cycle while constructing) throw InjectionError,
// whose message names the contract, the id and the chain of types being built. It reaches
// the caller from everywhere the container runs code (constructors, injection methods, the
// Awake of objects it makes, Initialize, Dispose); what a failed request was building is
// destroyed before anything wakes.
#include <cassert>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/di/binding.h"
#include "platform/di/binding_id.h"
#include "platform/di/description.h"
#include "platform/di/inject_context.h"
#include "platform/di/injection_error.h"
#include "platform/di/installer.h"
#include "platform/di/lifecycle.h"
#include "platform/di/type_id.h"

namespace QV {

class GameObject;
class Scene;
class Transform;
struct Template;

template <class... Contracts>
class BindBuilder;
template <class C>
class ConcreteBuilder;
template <class T, class F>
class FactoryBuilder;
template <class T, class... Args>
class Factory;

namespace detail {
struct Internals;
struct Requests;
}  // namespace detail

class DiContainer {
 public:
  explicit DiContainer(DiContainer* parent = nullptr);
  // Disposes if not done yet; a failure is logged, not raised.
  ~DiContainer();
  DiContainer(const DiContainer&) = delete;
  DiContainer& operator=(const DiContainer&) = delete;

  DiContainer* parent() const { return parent_; }
  // A new child owned by this container; it is disposed and destroyed with it.
  DiContainer& CreateSubContainer();

  // Where new scene objects of this container go: the scene set here, else the parent's,
  // else the engine's active scene; nullptr without an engine.
  Scene* scene() const;
  void SetScene(Scene* s) { scene_ = s; }

  // ---- Bindings. Each statement ends with its expression:
  //   c.Bind<IFoo, IBar>().To<Foo>().AsSingle();
  //   c.Bind<bool>().WithId(FEATURE_OPTION_TYPE::HIGHLIGHT_ENABLED)
  //       .FromResolveGetter<FeaturesConfiguration>(&FeaturesConfiguration::EnableHighlights);
  // Without a source, a constructible first contract is built by its constructor; the
  // default scope is transient.
  template <class... Contracts>
  BindBuilder<Contracts...> Bind();
  // C under each interface its description lists (Interfaces<...>), with or without C itself.
  template <class C>
  ConcreteBuilder<C> BindInterfacesTo();
  template <class C>
  ConcreteBuilder<C> BindInterfacesAndSelfTo();
  // Binds the factory type F (Factory<T, Args...> or a class derived from it); its Create
  // makes T from the source chosen on the builder (by constructor unless told otherwise).
  template <class T, class F = Factory<T>>
  FactoryBuilder<T, F> BindFactory();
  // Removes this container's bindings of T with that id (ancestors keep theirs).
  template <class T>
  void Unbind(BindingId id = {});
  // Whether this container or an ancestor binds T with that id (conditions not checked).
  template <class T>
  bool HasBinding(BindingId id = {}) const;

  // ---- Installers.
  void Install(Installer& installer);
  // Makes I with these constructor arguments, injects it, keeps it with this container and
  // installs it.
  template <class I, class... A>
  I& Install(A&&... args);

  // ---- Start-up and teardown.
  // Objects that Start injects. A queued object that a binding hands out before then (an
  // instance or a component on an existing object) is injected at that moment, so the
  // objects that need it see it ready.
  template <class T>
  void QueueForInject(T* obj);
  // Finishes installing, once: resolves the non-lazy bindings in binding order, injects the
  // objects still queued in queue order, then calls Initialize on the instances of bindings
  // whose type is IInitializable, in binding order (creating them if needed).
  void Start();
  // Once: disposes sub-containers (latest first), calls Dispose on the IDisposable instances
  // of non-transient bindings in reverse binding order, then LateDispose likewise, then
  // destroys the plain objects it made, latest first. Components stay with their scene.
  // A failing step does not stop the others; the first failure is raised at the end (the
  // destructor logs it instead).
  void Dispose();
  bool started() const { return started_; }
  bool disposed() const { return disposed_; }
  // How many objects and sub-containers this container holds now (for growth checks).
  size_t holdings() const { return owned_.size() + kept_.size() + children_.size(); }

  // ---- Requests.
  // The object bound to T; throws InjectionError when nothing matches.
  template <class T>
  T* Resolve(BindingId id = {});
  // The same, nullptr when nothing matches.
  template <class T>
  T* TryResolve(BindingId id = {});
  // Every object of every matching binding of T (this container first, then ancestors).
  template <class T>
  std::vector<T*> ResolveAll(BindingId id = {});
  // Resolves as a field of type R would: Get<int>(LEVEL), Get<std::vector<ISpot*>>(),
  // Get<IFoo*>(Injection::Optional{}), Get<std::unique_ptr<Piece>>().
  template <class R>
  R Get(Injection::Id ask = {});

  // Fills obj's fields and calls its injection methods in order, each method's arguments
  // resolved just before its call. Injecting again re-runs them all: widgets refresh this way.
  // The description used is that of obj's own class when it is a component or registered.
  template <class T>
  void Inject(T* obj);
  // Injects every component of the object and its children (inactive ones too).
  void InjectGameObject(GameObject* go);
  // A new T, built by its constructor with resolved arguments and injected; args are offered
  // to its own requests by type, in order. The caller owns it.
  template <class T, class... A>
  std::unique_ptr<T> Instantiate(A&&... args);
  // A new component, injected before its Awake.
  template <class C>
  C* InstantiateComponent(GameObject* go);
  template <class C>
  C* InstantiateComponentOnNewObject(std::string name = {}, Transform* parent = nullptr);
  // A new instance of t (under parent, or a root of this container's scene), with every
  // component injected before Awake.
  GameObject* InstantiateTemplate(const Template& t, Transform* parent = nullptr);

 private:
  friend struct detail::Internals;
  friend struct detail::Requests;

  struct Key {
    TypeId contract;
    BindingId id;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      auto h = reinterpret_cast<size_t>(k.contract);
      return h ^ (k.id.hash() + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }
  };
  struct Pending {
    const void* key;  // most-derived address
    detail::FoundDescription found;
    std::weak_ptr<LifeToken> life;
    bool watched;
    bool done;
  };

  // The single best entry for ctx (empty entry: none); throws on ambiguity.
  detail::Entry FindOne(const InjectContext& ctx) const;
  // Every matching entry, this container first.
  void CollectAll(const InjectContext& ctx, std::vector<detail::Entry>& out) const;
  // The statement's instance for ctx: cached, or made now.
  void* Instance(detail::Statement& st, const InjectContext& ctx, bool callerOwns);
  void InstanceValue(detail::Statement& st, const InjectContext& ctx, void* optionalOut);
  // Produce with the cycle guard.
  void* Make(detail::Source& src, const InjectContext& ctx, detail::Making& making);
  void* Root(detail::Statement& st);

  detail::Statement& NewStatement();
  void Register(detail::Statement& st);
  // What the container made and destroys: plain objects of its bindings, installers and
  // sub-containers. A kept one (a transient made for an object) goes once its keeper ends.
  struct Owned {
    void* object;
    void (*destroy)(void*);
    const void* (*identity)(void*);
    void (*dispose)(void*) = nullptr;  // kept ones only: the bindings dispose the others
    void (*lateDispose)(void*) = nullptr;
    std::weak_ptr<LifeToken> keeper;
    std::shared_ptr<LifeToken> life;  // for what it keeps in turn; made on first use
    uint64_t serial = 0;              // kept ones: when it was made, among all containers'
  };
  void Own(Owned o) { owned_.push_back(std::move(o)); }
  void Keep(Owned o, const InjectContext& ctx);
  // Gives obj (made by this container) the life its own kept objects follow.
  void SetLife(void* obj, std::shared_ptr<LifeToken> life);
  // The life of an object this container (or an ancestor) made; empty if none.
  std::shared_ptr<LifeToken> LifeOf(const void* identity);
  static void Release(Owned& o);
  // Takes the kept objects `take` picks out of kept_, in their order.
  std::vector<Owned> TakeKept(const std::function<bool(const Owned&)>& take);
  // Releases them, last first; a failure is logged and the rest still go.
  static void ReleaseTaken(std::vector<Owned>& taken, const char* what);
  // Releases the kept objects whose keeper has ended (and what they kept).
  void ReleaseOrphans();
  // Releases what this container and its ancestors keep for keeper from before serial.
  void ReleaseEarlier(const std::shared_ptr<LifeToken>& keeper, uint64_t serial);

  void Queue(const void* key, detail::FoundDescription found, const std::shared_ptr<LifeToken>& life);
  void MarkInjected(const void* key);
  void InjectQueued(size_t index);
  void FlushQueue();
  void DropQueue();
  static void InjectIfQueued(detail::Source& src, void* p);
  void RunInjection(const detail::FoundDescription& found, const InjectContext* parent, detail::ExtraArgs* extras);

  DiContainer* parent_;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<detail::Statement>> statements_;  // binding order
  std::unordered_map<Key, std::vector<detail::Entry>, KeyHash> map_;
  // AsSingle constructor bindings share one source and cell per concrete type.
  std::unordered_map<TypeId, std::pair<std::shared_ptr<detail::Source>, std::shared_ptr<detail::Cell>>> singles_;
  std::vector<Owned> owned_;  // creation order
  std::vector<Owned> kept_;   // creation order
  size_t nextSweep_ = 64;     // kept_ size at which orphans are looked for
  std::vector<std::unique_ptr<DiContainer>> children_;
  std::vector<Pending> queue_;
  bool started_ = false;
  bool disposed_ = false;
};

}  // namespace QV

#define PZ_DI_CONTAINER_INSIDE
#include "platform/di/requests.h"
#include "platform/di/sources.h"
#include "platform/di/bind_builder.h"
#include "platform/di/factory.h"
#undef PZ_DI_CONTAINER_INSIDE

namespace QV {

template <class... Contracts>
BindBuilder<Contracts...> DiContainer::Bind() {
  return BindBuilder<Contracts...>(*this, NewStatement());
}

template <class C>
ConcreteBuilder<C> DiContainer::BindInterfacesTo() {
  static_assert(!detail::Described<C> || std::is_same_v<detail::DescribedAs<C>, C>,
                "give the class its own PZ_INJECTABLE with Interfaces<...>()");
  detail::Statement& st = NewStatement();
  for (const Injection::Interface& i : detail::DescriptionOf<C>().interfaces) st.contracts.push_back({i.type, i.cast});
  ScopeBuilder b(*this, st);
  if constexpr (detail::Constructible<C>) {
    auto s = std::make_shared<detail::NewSource<C>>();
    s->owner = this;
    st.source = std::move(s);
  }
  return ConcreteBuilder<C>(std::move(b));
}

template <class C>
ConcreteBuilder<C> DiContainer::BindInterfacesAndSelfTo() {
  ConcreteBuilder<C> b = BindInterfacesTo<C>();
  statements_.back()->contracts.insert(statements_.back()->contracts.begin(), {TypeOf<C>(), &detail::UpcastTo<C, C>});
  return b;
}

template <class T, class F>
FactoryBuilder<T, F> DiContainer::BindFactory() {
  return FactoryBuilder<T, F>(*this, NewStatement());
}

template <class T>
void DiContainer::Unbind(BindingId id) {
  map_.erase(Key{TypeOf<T>(), id});
}

template <class T>
bool DiContainer::HasBinding(BindingId id) const {
  const Key key{TypeOf<T>(), id};
  for (const DiContainer* c = this; c; c = c->parent_)
    if (auto it = c->map_.find(key); it != c->map_.end() && !it->second.empty()) return true;
  return false;
}

template <class I, class... A>
I& DiContainer::Install(A&&... args) {
  static_assert(std::is_base_of_v<Installer, I>, "Install<I> needs an Installer");
  I* installer = new I(std::forward<A>(args)...);
  detail::Internals::Own(*this, installer);
  Inject(installer);
  Install(static_cast<Installer&>(*installer));
  return *installer;
}

template <class T>
void DiContainer::QueueForInject(T* obj) {
  if (!obj) return;
  detail::FoundDescription found = detail::DescribeObject(obj);
  if (!found.description) return;
  std::shared_ptr<LifeToken> life;
  if constexpr (std::is_base_of_v<Object, T>) life = obj->life();
  Queue(detail::IdentityOf(obj), found, life);
}

template <class T>
T* DiContainer::Resolve(BindingId id) {
  InjectContext ctx{this, TypeOf<T>(), id};
  return detail::Requests::Pointer<T>(ctx);
}

template <class T>
T* DiContainer::TryResolve(BindingId id) {
  InjectContext ctx{this, TypeOf<T>(), id};
  ctx.optional = true;
  return detail::Requests::Pointer<T>(ctx);
}

template <class T>
std::vector<T*> DiContainer::ResolveAll(BindingId id) {
  InjectContext ctx{this, TypeOf<T>(), id};
  std::vector<detail::Entry> entries;
  CollectAll(ctx, entries);
  std::vector<T*> out;
  out.reserve(entries.size());
  for (const detail::Entry& e : entries)
    if (void* p = e.st->owner->Instance(*e.st, ctx, false)) out.push_back(static_cast<T*>(e.upcast(p)));
  return out;
}

template <class R>
R DiContainer::Get(Injection::Id ask) {
  Injection::InjectScope scope{this, nullptr, nullptr, nullptr, nullptr};
  if constexpr (detail::FieldKind<R>::kind == detail::RequestKind::Value) {
    std::optional<R> v;
    InjectContext ctx = scope.Request(TypeOf<R>(), ask);
    if (detail::Requests::Value<R>(ctx, v)) return std::move(*v);
    return R{};
  } else {
    R out{};
    detail::Requests::Fill(out, scope, ask);
    return out;
  }
}

template <class T>
void DiContainer::Inject(T* obj) {
  if (!obj) return;
  detail::FoundDescription found = detail::DescribeObject(obj);
  if (!found.description) return;
  const void* identity = detail::IdentityOf(obj);
  if (!queue_.empty()) MarkInjected(identity);
  std::shared_ptr<LifeToken> life;  // an object the container made keeps what it receives
  if (!found.life && (life = LifeOf(identity))) found.life = &life;
  RunInjection(found, nullptr, nullptr);
}

template <class T, class... A>
std::unique_ptr<T> DiContainer::Instantiate(A&&... args) {
  std::array<detail::ExtraArg, sizeof...(A)> items{
      detail::ExtraArg{TypeOf<std::decay_t<A>>(), const_cast<void*>(static_cast<const void*>(&args))}...};
  detail::ExtraArgs extras{items.data(), items.size()};
  detail::NewSource<T> source;
  source.owner = this;
  InjectContext ctx{this, TypeOf<T>()};
  return std::unique_ptr<T>(
      static_cast<T*>(detail::Internals::Make(*this, source, ctx, true, items.empty() ? nullptr : &extras)));
}

template <class C>
C* DiContainer::InstantiateComponent(GameObject* go) {
  detail::NewComponentSource<C> source(go, std::string(), nullptr);
  source.owner = this;
  InjectContext ctx{this, TypeOf<C>()};
  return static_cast<C*>(detail::Internals::Make(*this, source, ctx, false, nullptr));
}

template <class C>
C* DiContainer::InstantiateComponentOnNewObject(std::string name, Transform* parent) {
  detail::NewComponentSource<C> source(nullptr, std::move(name), parent);
  source.owner = this;
  InjectContext ctx{this, TypeOf<C>()};
  return static_cast<C*>(detail::Internals::Make(*this, source, ctx, false, nullptr));
}

}  // namespace QV
