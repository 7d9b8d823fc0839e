/*
 * Turns bindings into instances and keeps track of how long those instances live. A statement made
 * by NewStatement is filed by Register under its contract and id; FindOne and CollectAll pick
 * entries from there, and Instance returns the cached object or has the source make one through
 * Make. RunInjection fills an object, then releases what earlier injections gave it. Start
 * resolves, flushes the queue and initializes, in that order, and Dispose undoes it in reverse.
 * The waiting count, the list of queue holders and the serial are shared by all containers, so
 * their updates must stay paired.
 */
#include "platform/di/di_container.h"

#include <algorithm>
#include <exception>

#include "platform/core/log.h"

namespace QV {

namespace {
// Containers with objects waiting in their queue, and how many wait in all: while none
// waits, handing out an instance costs one test.
std::vector<DiContainer*>& QueueHolders() {
  // A container is listed here while its queue has entries: Queue adds it when the queue stops
  // being empty, and DropQueue takes it out.
  static std::vector<DiContainer*> holders;
  return holders;
}
// Counts the entries not yet done over all queues: 3 in one container and 2 in another make 5. A
// decrement without its done flag, or the reverse, would make Instance skip objects that still
// wait.
size_t g_waiting = 0;
// Orders what every container keeps, so a new injection tells the earlier gifts apart.
uint64_t g_keptSerial = 0;

// Records an object by its identity (its most-derived address); false if seen before.
bool FirstTime(std::vector<const void*>& seen, const void* identity) {
  if (std::find(seen.begin(), seen.end(), identity) != seen.end()) return false;
  seen.push_back(identity);
  return true;
}

// Clears the flag on an exception too; otherwise a source that failed once would be reported as
// circular at its next request.
struct BuildingFlag {
  explicit BuildingFlag(detail::Source& s) : source(s) { source.building = true; }
  ~BuildingFlag() { source.building = false; }
  detail::Source& source;
};
}  // namespace

DiContainer::DiContainer(DiContainer* parent) : parent_(parent) {}

DiContainer::~DiContainer() {
  // An exception that left a destructor would end the program. By the time Dispose raises one, it
  // has already gone through its remaining steps.
  try {
    Dispose();
  } catch (const InjectionError&) {
    // Logged where it was raised.
  } catch (const std::exception& e) {
    Debug::LogError(std::string("DiContainer :: teardown :: ") + e.what());
  }
}

DiContainer& DiContainer::CreateSubContainer() {
  children_.push_back(std::make_unique<DiContainer>(this));
  return *children_.back();
}

Scene* DiContainer::scene() const {
  for (const DiContainer* c = this; c; c = c->parent_)
    if (c->scene_) return c->scene_;
  Engine* e = Engine::Current();
  return e ? &e->activeScene() : nullptr;
}

// ---- Bindings

detail::Statement& DiContainer::NewStatement() {
  assert(!disposed_ && "binding into a disposed container");
  // Held by pointer because map_ entries and running loops keep the statement's address while
  // statements_ grows.
  statements_.push_back(std::make_unique<detail::Statement>());
  statements_.back()->owner = this;
  return *statements_.back();
}

void DiContainer::Register(detail::Statement& st) {
  // A second set of entries for the same statement would tie with the first and make FindOne
  // report an ambiguity.
  if (st.registered) return;
  bool complete = st.source && !st.contracts.empty();
  for (auto& c : st.contracts) complete = complete && c.second;
  if (!complete) {
    std::string name = st.contracts.empty() ? std::string("?") : TypeName(st.contracts.front().first);
    Debug::LogError("DiContainer :: binding of '" + name + "' has no source; ignored");
    assert(false && "a binding needs a source (To<...>() or From...())");
    return;
  }
  // The key is the concrete type, not the contract or id. Bind IFoo to Foo and IBar to Foo, both
  // single: the second statement drops its own source for the first's and shares its cell, so both
  // give the same Foo.
  if (st.scope == detail::Scope::Single && st.source->creates) {
    auto& shared = singles_[st.source->concrete];
    if (!shared.first) shared = {st.source, std::make_shared<detail::Cell>()};
    else st.source = shared.first;
    st.cell = shared.second;
  } else if (st.scope != detail::Scope::Transient || st.source->fixed) {
    // A cell of its own, used by this statement alone. A transient statement whose source is not
    // fixed gets no cell, which Instance reads as "make a new one".
    st.cell = std::make_shared<detail::Cell>();
  }
  for (auto& [type, cast] : st.contracts) map_[Key{type, st.id}].push_back(detail::Entry{&st, cast});
  st.registered = true;
}

// ---- Lookup

detail::Entry DiContainer::FindOne(const InjectContext& ctx) const {
  // The walk starts at ctx.container, which need not be this container.
  const Key key{ctx.contract, ctx.id};
  for (const DiContainer* c = ctx.container; c; c = c->parent_) {
    if (c->map_.empty()) continue;
    auto it = c->map_.find(key);
    if (it == c->map_.end()) continue;
    const detail::Entry* best = nullptr;
    bool bestConditional = false;
    int ties = 0;
    for (const detail::Entry& e : it->second) {
      const detail::Condition& when = e.st->when;
      if (!when.Matches(ctx)) continue;
      bool conditional = when.kind != detail::Condition::Kind::None;
      // Example: plain A, conditional B, plain C, all matching. A is taken, B replaces it and
      // resets ties to 1, and C is passed over because it is plain. A second matching conditional
      // entry would raise ties to 2 and fail.
      if (!best || (conditional && !bestConditional)) {
        best = &e;
        bestConditional = conditional;
        ties = 1;
      } else if (conditional == bestConditional) {
        ++ties;
      }
    }
    // A container that has the key but whose conditions all reject the request does not stop the
    // walk; its parent is asked next.
    if (best) {
      if (ties > 1) detail::FailAmbiguous(ctx, ties);
      return *best;
    }
  }
  return {};
}

void DiContainer::CollectAll(const InjectContext& ctx, std::vector<detail::Entry>& out) const {
  const Key key{ctx.contract, ctx.id};
  // Unlike FindOne, conditional entries get no preference and several matches are no error.
  // Matches are appended, so what out already holds stays.
  for (const DiContainer* c = ctx.container; c; c = c->parent_) {
    auto it = c->map_.find(key);
    if (it == c->map_.end()) continue;
    for (const detail::Entry& e : it->second)
      if (e.st->when.Matches(ctx)) out.push_back(e);
  }
}

// ---- Instances

void* DiContainer::Make(detail::Source& src, const InjectContext& ctx, detail::Making& making) {
  // Must come before the flag is set: a nested BuildingFlag would clear the outer one's mark on
  // its way out. Finding the mark here means the source was asked for again from inside its own
  // Produce, as when Foo's constructor needs Bar and Bar's needs Foo.
  if (src.building) detail::FailCircular(ctx);
  BuildingFlag flag(src);
  return src.Produce(ctx, making);
}

void* DiContainer::Instance(detail::Statement& st, const InjectContext& ctx, bool callerOwns) {
  detail::Source& src = *st.source;
  detail::Cell* cell = st.cell.get();
  // A filled cell answers before Make and its cycle check.
  if (cell && cell->has()) {
    void* p = cell->instance;
    // A cached object may still be waiting for injection in some container's queue, and the asker
    // must receive it filled.
    if (g_waiting) InjectIfQueued(src, p);
    return p;
  }
  // Keep dereferences ctx.objectLife without testing it, so a new object that would have to be
  // kept is refused here when there is no life to tie it to.
  if (!cell && !callerOwns && src.keepsNew && !ctx.objectLife) detail::FailUnowned(ctx);
  detail::Making making{callerOwns, cell, nullptr, &src};
  void* p = Make(src, ctx, making);
  if (cell) making.Publish(p);
  if (g_waiting && p) InjectIfQueued(src, p);
  return p;
}

// The statement's cell is neither read nor filled: the value is produced anew into the caller's
// std::optional for each request.
void DiContainer::InstanceValue(detail::Statement& st, const InjectContext& ctx, void* optionalOut) {
  detail::Source& src = *st.source;
  if (src.building) detail::FailCircular(ctx);
  BuildingFlag flag(src);
  src.ProduceValue(ctx, optionalOut);
}

// Resolves with no asking object, using the first contract, which Register guarantees exists. The
// pointer is the source's own, not cast to the contract, as identity and the lifecycle hooks
// expect.
void* DiContainer::Root(detail::Statement& st) {
  InjectContext ctx{this, st.contracts.front().first, st.id};
  return Instance(st, ctx, false);
}

// ---- What the container keeps

void DiContainer::Keep(Owned o, const InjectContext& ctx) {
  // A reference into the object's own slot, so a token made here is the one its later requests
  // find. The entry holds it weakly, and so does not prolong the object's life.
  std::shared_ptr<LifeToken>& keeper = *ctx.objectLife;
  if (!keeper) keeper = std::make_shared<LifeToken>();
  o.keeper = keeper;
  o.serial = ++g_keptSerial;
  kept_.push_back(std::move(o));
  // The threshold follows what survives, to keep sweeps rare: with 64 kept and 50 left after the
  // sweep, the next comes at 100; with 20 left, it is again 64.
  if (kept_.size() >= nextSweep_) {
    ReleaseOrphans();
    nextSweep_ = std::max<size_t>(64, 2 * kept_.size());
  }
}

// obj is compared with the stored pointer as it is, not by identity as in LifeOf. Without a match
// nothing changes.
void DiContainer::SetLife(void* obj, std::shared_ptr<LifeToken> life) {
  for (auto* list : {&kept_, &owned_})
    for (auto it = list->rbegin(); it != list->rend(); ++it)
      if (it->object == obj) {
        it->life = std::move(life);
        return;
      }
}

std::shared_ptr<LifeToken> DiContainer::LifeOf(const void* identity) {
  // The binding's own objects first: few, and the usual ones to be injected again.
  for (DiContainer* c = this; c; c = c->parent_)
    for (auto* list : {&c->owned_, &c->kept_})
      for (auto it = list->rbegin(); it != list->rend(); ++it)
        if (it->identity(it->object) == identity) {
          if (!it->life) it->life = std::make_shared<LifeToken>();
          return it->life;
        }
  // Inject then runs without a life, so a request in it for a transient that needs keeping fails
  // in Instance.
  return nullptr;
}

void DiContainer::Release(Owned& o) {
  // Both hooks are optional; destroy is required. The life token lasts through these calls, so
  // what this object keeps does not count as orphaned while they run.
  if (o.dispose) o.dispose(o.object);
  if (o.lateDispose) o.lateDispose(o.object);
  o.destroy(o.object);
  o.life.reset();  // what it kept becomes an orphan in turn
}

std::vector<DiContainer::Owned> DiContainer::TakeKept(const std::function<bool(const Owned&)>& take) {
  std::vector<Owned> taken;
  // Closes the gaps in place. Taking B and D from A B C D: A stays, C moves to slot 1, live ends
  // at 2 and the tail is erased.
  size_t live = 0;
  for (size_t i = 0; i < kept_.size(); ++i) {
    if (take(kept_[i])) taken.push_back(std::move(kept_[i]));
    else if (live++ != i) kept_[live - 1] = std::move(kept_[i]);
  }
  kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(live), kept_.end());
  return taken;
}

void DiContainer::ReleaseTaken(std::vector<Owned>& taken, const char* what) {
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    try {
      Release(*it);
    } catch (const InjectionError&) {
      // Logged where it was raised; what asked for the release goes on.
    } catch (const std::exception& e) {
      Debug::LogError(std::string("DiContainer :: ") + what + " :: " + e.what());
    }
  }
}

void DiContainer::ReleaseOrphans() {
  // Releasing runs Dispose, which may ask this container for more: take the orphans out first.
  for (;;) {
    // Each round can create new orphans. If A kept B and B kept C, the rounds take A, then B, then
    // C, and a fourth finds none and returns.
    auto orphans = TakeKept([](const Owned& o) { return o.keeper.expired(); });
    if (orphans.empty()) return;
    ReleaseTaken(orphans, "releasing a transient");
  }
}

void DiContainer::ReleaseEarlier(const std::shared_ptr<LifeToken>& keeper, uint64_t serial) {
  // Two pointers share a token when neither orders before the other. This compares the weak
  // pointer without locking it.
  auto same = [&keeper](const std::weak_ptr<LifeToken>& k) { return !k.owner_before(keeper) && !keeper.owner_before(k); };
  for (DiContainer* c = this; c; c = c->parent_) {
    auto earlier = c->TakeKept([&](const Owned& o) { return o.serial <= serial && same(o.keeper); });
    if (earlier.empty()) continue;
    ReleaseTaken(earlier, "releasing a replaced transient");
    c->ReleaseOrphans();  // what the released ones kept in turn
  }
}

// ---- Installing, start-up and teardown

void DiContainer::Install(Installer& installer) { installer.InstallBindings(*this); }

void DiContainer::Start() {
  if (started_ || disposed_) return;
  // Set first, so that a Start called from a constructor or an Initialize returns at once.
  started_ = true;
  // Index loops: resolving may add statements or queued objects.
  for (size_t i = 0; i < statements_.size(); ++i) {
    detail::Statement& st = *statements_[i];
    if (st.registered && st.nonLazy) Root(st);
  }
  FlushQueue();
  // Once per object, however many bindings or interfaces reach it.
  std::vector<const void*> done;
  for (size_t i = 0; i < statements_.size(); ++i) {
    detail::Statement& st = *statements_[i];
    // Without a cell there is no lasting instance to initialize; Root would only make another one.
    if (!st.registered || !st.source->initialize || !st.cell) continue;
    void* p = Root(st);
    if (!p || !FirstTime(done, st.source->identity(p))) continue;
    st.source->initialize(p);
  }
}

void DiContainer::Dispose() {
  if (disposed_) return;
  // Set first, so that a hook that calls Dispose again returns at once.
  disposed_ = true;
  // Teardown goes on past a failure, so that what later objects save is saved; the first
  // failure is raised at the end.
  std::exception_ptr failure;
  auto guarded = [&failure](auto&& step) {
    try {
      step();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  };
  // Children go first, while the objects they may have received from this container still exist.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) guarded([&] { (*it)->Dispose(); });
  // Objects still waiting are dropped without injection. This also removes the container from the
  // shared list, which must not point to it once it is gone.
  DropQueue();
  // Each object once, latest binding first.
  auto call = [&](void (*detail::Source::*hook)(void*)) {
    std::vector<const void*> done;
    for (auto it = statements_.rbegin(); it != statements_.rend(); ++it) {
      detail::Statement& st = **it;
      if (!st.registered || !(st.source.get()->*hook) || !st.cell) continue;
      // Teardown creates nothing: a binding that was not resolved has an empty cell and is
      // skipped. A fixed source is peeked instead, so an instance bound but not requested still
      // gets its hooks.
      void* p = st.cell->has() ? st.cell->instance : (st.source->fixed ? st.source->Peek() : nullptr);
      if (!p || !FirstTime(done, st.source->identity(p))) continue;
      guarded([&] { (st.source.get()->*hook)(p); });
    }
  };
  // The transients still kept for their objects, latest first, after the bindings'.
  auto callKept = [&](void (*Owned::*hook)(void*)) {
    for (size_t i = kept_.size(); i-- > 0;) {  // a hook may make more
      // Copied before the call, since a hook that makes more can reallocate kept_.
      void (*fn)(void*) = kept_[i].*hook;
      void* object = kept_[i].object;
      if (fn) guarded([&] { fn(object); });
    }
  };
  // Every Dispose pass comes before LateDispose, and deletion follows both, so a hook can still
  // reach the container's other objects.
  call(&detail::Source::dispose);
  callKept(&Owned::dispose);
  call(&detail::Source::lateDispose);
  callKept(&Owned::lateDispose);
  children_.clear();
  // Emptied before the objects are deleted, so that no cell leads to a freed one.
  for (auto& st : statements_)
    if (st->cell) st->cell->Clear();
  for (auto* list : {&kept_, &owned_})
    while (!list->empty()) {
      // Taken off the list before its destructor runs, which may reach back into this container.
      Owned o = std::move(list->back());
      list->pop_back();
      guarded([&] { o.destroy(o.object); });
    }
  if (failure) std::rethrow_exception(failure);
}

// ---- The inject queue

void DiContainer::Queue(const void* key, detail::FoundDescription found, const std::shared_ptr<LifeToken>& life) {
  if (queue_.empty()) QueueHolders().push_back(this);
  // An empty weak pointer looks the same as an expired one. The watched flag tells an object that
  // had no life to follow from one that has ended.
  queue_.push_back(Pending{key, found, life, life != nullptr, false});
  ++g_waiting;
}

void DiContainer::MarkInjected(const void* key) {
  for (Pending& p : queue_)
    if (!p.done && p.key == key) {
      // Marked rather than erased, because loops further up the call chain may be indexing the
      // queue.
      p.done = true;
      --g_waiting;
    }
}

void DiContainer::InjectQueued(size_t index) {
  // A copy, as injection may queue more and reallocate queue_. The entry is marked done before the
  // run, so a request that leads back to this object does not inject it twice.
  Pending item = queue_[index];
  queue_[index].done = true;
  --g_waiting;
  // The object ended while it waited, so found.self no longer points to anything.
  if (item.watched && item.life.expired()) return;
  RunInjection(item.found, nullptr, nullptr);
}

void DiContainer::InjectIfQueued(detail::Source& src, void* p) {
  const void* key = src.identity ? src.identity(p) : p;
  auto& holders = QueueHolders();
  // The object may wait in a different container from the one handing it out, so all holders are
  // searched. Sizes are read again on each pass because an injection can change these lists.
  for (size_t h = 0; h < holders.size(); ++h) {
    DiContainer* c = holders[h];
    for (size_t i = 0; i < c->queue_.size(); ++i)
      if (!c->queue_[i].done && c->queue_[i].key == key) c->InjectQueued(i);
  }
}

void DiContainer::FlushQueue() {
  // Objects queued during the flush are reached too, since the size is read again each time.
  for (size_t i = 0; i < queue_.size(); ++i)
    if (!queue_[i].done) InjectQueued(i);
  DropQueue();
}

void DiContainer::DropQueue() {
  if (queue_.empty()) return;
  // Entries dropped unserved must be taken off the shared count, or it would stay above zero with
  // nothing waiting.
  for (const Pending& p : queue_)
    if (!p.done) --g_waiting;
  queue_.clear();
  auto& holders = QueueHolders();
  holders.erase(std::remove(holders.begin(), holders.end(), this), holders.end());
}

// ---- Injection

void DiContainer::RunInjection(const detail::FoundDescription& found, const InjectContext* parent,
                               detail::ExtraArgs* extras) {
  Injection::InjectScope scope{this, found.description->type, found.self, parent, extras,
                               found.description->classOf(found.self), found.life};
  // If the serial stands at 7, gifts of this run get 8 and up, and those up to 7 are released
  // after it. Should Run throw, the release is skipped and the earlier gifts stay.
  const uint64_t before = g_keptSerial;
  found.description->Run(found.self, scope);
  // The object now holds what this injection gave it; what earlier ones gave goes.
  if (found.life && *found.life) ReleaseEarlier(*found.life, before);
}

void DiContainer::InjectGameObject(GameObject* go) {
  if (!go) return;
  detail::Internals::InjectTree(*this, go, nullptr, nullptr, nullptr);
}

GameObject* DiContainer::InstantiateTemplate(const Template& t, Transform* parent) {
  InjectContext ctx{this, nullptr};
  // Declared before the instance is made, so its destructor, which ends the build, runs after the
  // tree is injected or, on failure, discarded.
  detail::BuildScope build;
  GameObject* root = detail::Internals::NewInstance(*this, t, parent, ctx);
  try {
    detail::Internals::InjectTree(*this, root, nullptr, nullptr, nullptr);
  } catch (...) {
    detail::DiscardObject(root);
    throw;
  }
  return root;
}

namespace detail {

// Destructors are noexcept by default; this one must let an error from EndBuild reach the caller.
BuildScope::~BuildScope() noexcept(false) {
  if (!engine_) return;
  // Compares counts instead of testing for zero: a scope opened during unwinding starts at 1 and
  // may still end normally at 1. A higher count means this scope is itself being unwound, where a
  // second exception would end the program.
  if (std::uncaught_exceptions() == errorsBefore_) {
    engine_->EndBuild();
    return;
  }
  try {
    engine_->EndBuild();
  } catch (const std::exception& e) {
    Debug::LogError(std::string("DiContainer :: while an error was on its way out: ") + e.what());
  }
}

void DiscardObject(GameObject* go) {
  if (go && go->alive()) DestroyImmediate(go);
}

void DiscardComponent(Component* c) {
  if (!c || !c->alive()) return;
  Destroy(c);
  c->TeardownDestroy();  // not awake yet: no OnDestroy; it will not wake either
}

void Internals::InjectTree(DiContainer& c, GameObject* root, Component* extrasFor, const InjectContext* parent,
                           ExtraArgs* extras) {
  // A copy: injection may add components or children.
  std::vector<Component*> components = root->GetComponents<Component>();
  for (Component* comp : components) {
    FoundDescription found = DescribeComponent(comp);
    if (!found.description) continue;
    // Otherwise Start would inject the component a second time from the queue.
    if (!c.queue_.empty()) c.MarkInjected(IdentityOf(comp));
    c.RunInjection(found, parent, comp == extrasFor ? extras : nullptr);
  }
  // Listed after this object's own components are injected, so children they add are included;
  // those added while a sibling is injected are not.
  std::vector<GameObject*> children;
  for (int i = 0; i < root->transform().childCount(); ++i) children.push_back(root->transform().GetChild(i)->gameObject());
  for (GameObject* child : children) InjectTree(c, child, extrasFor, parent, extras);
}

GameObject* Internals::NewInstance(DiContainer& c, const Template& t, Transform* parent, const InjectContext& ctx) {
  Engine* engine = Engine::Current();
  if (!engine) Fail(ctx, "No engine to instantiate template '" + t.name + "'");
  GameObject* root = Instantiate(t, parent);
  // The app-wide container's instances outlive scene loads like the container does.
  if (!parent && c.scene() == &engine->persistentScene()) DontDestroyOnLoad(root);
  return root;
}

std::string Internals::ShortName(TypeId t) {
  const std::string& full = TypeName(t);
  // Stops the search at the template arguments, whose own "::" must not count. For
  // "QV::Factory<QV::Piece>", cut is 11, the last "::" before it is at 2, and the result is
  // "Factory<QV::Piece>".
  size_t cut = full.find('<');
  size_t colon = full.rfind("::", cut);
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

}  // namespace detail

}  // namespace QV
