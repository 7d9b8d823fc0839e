#pragma once
// The container's inside: bindings, their sources and cached instances. Game code uses
// the builders of bind_builder.h instead.
#include <functional>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/di/binding_id.h"
#include "platform/di/inject_context.h"

namespace QV {

class DiContainer;

namespace detail {

enum class Scope {
  Transient,  // a new instance per request
  Cached,     // one instance per binding
  Single,     // one shared instance; bindings built by constructor share it per concrete type
};

// The instance of a non-transient binding. Scene objects may die first: a cell that
// watches a life token is empty once its object is destroyed.
struct Cell {
  void* instance = nullptr;
  std::weak_ptr<LifeToken> life;
  bool watched = false;

  bool has() const { return instance && (!watched || !life.expired()); }
  void Set(void* p, const std::shared_ptr<LifeToken>& token) {
    instance = p;
    watched = token != nullptr;
    life = token;
  }
  void Clear() { *this = Cell{}; }
};

class Source;

// How one Produce call is made.
struct Making {
  bool callerOwns = false;   // the caller takes ownership of a new plain object
  Cell* cell = nullptr;      // published before the new object is injected, so a field
                             // that asks for the same binding gets it
  ExtraArgs* extras = nullptr;  // factory arguments for the new object's own requests
  Source* source = nullptr;
  void Publish(void* p);
};

// Where a binding's instances come from. Typed subclasses are in sources.h.
class Source {
 public:
  virtual ~Source() = default;
  // The instance for this request, as a pointer to `concrete`; may be nullptr when a
  // getter yields nothing.
  virtual void* Produce(const InjectContext& ctx, Making& making) = 0;
  // For `makesValues` sources: emplaces a fresh value into a std::optional<concrete>.
  virtual void ProduceValue(const InjectContext&, void* /*optionalOut*/) {}
  // An instance that exists already, without making one (for teardown); or nullptr.
  virtual void* Peek() { return nullptr; }

  // Whether every Produce makes a new object (what a factory needs of its product).
  static constexpr bool kNewObject = false;

  DiContainer* owner = nullptr;  // the container of the binding
  TypeId concrete = nullptr;
  bool makesValues = false;  // value requests can skip the object path
  bool creates = false;      // Produce builds a new plain object (a caller may own it)
  bool keepsNew = false;     // a transient's object request makes something the container
                             // must keep for the asker (a plain object, a sub-container)
  bool fixed = false;        // always the same given instance (scope does not matter)
  bool building = false;     // inside Produce: coming back here is a circular dependency

  void (*initialize)(void*) = nullptr;
  void (*dispose)(void*) = nullptr;
  void (*lateDispose)(void*) = nullptr;
  const void* (*identity)(void*) = nullptr;                  // the most-derived address
  std::shared_ptr<LifeToken> (*life)(void*) = nullptr;      // scene objects
};

inline void Making::Publish(void* p) {
  if (cell && !cell->has()) cell->Set(p, p && source && source->life ? source->life(p) : nullptr);
}

struct Condition {
  enum class Kind { None, Into, NotInto, Predicate };
  Kind kind = Kind::None;
  std::vector<const std::type_info*> classes;  // Into, NotInto: any of these
  std::function<bool(const InjectContext&)> predicate;

  bool Matches(const InjectContext& ctx) const {
    switch (kind) {
      case Kind::None: return true;
      case Kind::Into: return ctx.objectClass && Reaches(*ctx.objectClass);
      case Kind::NotInto: return !ctx.objectClass || !Reaches(*ctx.objectClass);
      case Kind::Predicate: return predicate(ctx);
    }
    return false;
  }

 private:
  // Whether an object of that class is one of `classes`; a few classes ask each binding,
  // so the answers are kept.
  bool Reaches(const std::type_info& object) const {
    for (const auto& [seen, answer] : answers_)
      if (seen == &object) return answer;
    bool answer = false;
    for (const std::type_info* c : classes) answer = answer || DerivesFrom(object, *c);
    answers_.emplace_back(&object, answer);
    return answer;
  }
  mutable std::vector<std::pair<const std::type_info*, bool>> answers_;
};

using Upcast = void* (*)(void*);

// One binding statement. It may answer several contracts (Bind<IFoo, IBar>()).
struct Statement {
  DiContainer* owner = nullptr;
  std::vector<std::pair<TypeId, Upcast>> contracts;  // each with the cast from the concrete type
  BindingId id;
  Scope scope = Scope::Transient;
  Condition when;
  bool nonLazy = false;
  std::shared_ptr<Source> source;
  std::shared_ptr<Cell> cell;  // set at registration for non-transient scopes
  bool registered = false;
};

// A statement as seen under one contract.
struct Entry {
  Statement* st = nullptr;
  Upcast upcast = nullptr;
  explicit operator bool() const { return st != nullptr; }
};

template <class C, class I>
void* UpcastTo(void* p) {
  return static_cast<I*>(static_cast<C*>(p));
}

}  // namespace detail
}  // namespace QV
