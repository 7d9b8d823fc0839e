/*
 * Answers requests by finding a binding through the context's container and asking the container
 * that owns the binding for the instance. Fill picks the route at compile time from the field's
 * type: a raw pointer shares the instance, a unique_ptr takes over a new one, a vector gathers
 * matches, and anything else receives a value. Pointer and Value try the extra arguments before
 * looking for a binding. Instances travel as void*, so each passes through its entry's upcast
 * before being cast to the contract.
 */
#pragma once
// How each kind of request is answered (see di_container.h). Part of the container.
#ifndef PZ_DI_CONTAINER_INSIDE
#error "include platform/di/di_container.h"
#endif
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace QV {
class Component;

namespace detail {

enum class RequestKind { Pointer, Value, Vector, Owned };

template <class F>
struct FieldKind {
  static constexpr RequestKind kind = RequestKind::Value;
  using Contract = F;
};
// Const is dropped from the pointee, so const IFoo* and IFoo* ask for the same contract.
template <class T>
struct FieldKind<T*> {
  static constexpr RequestKind kind = RequestKind::Pointer;
  using Contract = std::remove_const_t<T>;
};
template <class E, class A>
struct FieldKind<std::vector<E, A>> {
  static constexpr RequestKind kind = RequestKind::Vector;
  using Contract = std::vector<E, A>;
};
// Matches only the default deleter; a unique_ptr with a custom one counts as a plain value.
template <class T>
struct FieldKind<std::unique_ptr<T>> {
  static constexpr RequestKind kind = RequestKind::Owned;
  using Contract = T;
};

// An element of an array request: an object pointer or a value (a vector is a value here).
template <class E>
struct ElementKind {
  static constexpr bool pointer = false;
  using Contract = E;
};
template <class T>
struct ElementKind<T*> {
  static constexpr bool pointer = true;
  using Contract = std::remove_const_t<T>;
};

// For a polymorphic type this is the address of the most derived object, so pointers to two
// different bases of one object compare equal.
template <class T>
const void* IdentityOf(T* p) {
  if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(p);
  else return p;
}

// The description to inject obj with, and obj as its described type.
template <class T>
FoundDescription DescribeObject(T* obj) {
  using Plain = std::remove_const_t<T>;
  Plain* p = const_cast<Plain*>(obj);
  if constexpr (std::is_base_of_v<Component, Plain>) {
    FoundDescription f = DescribeComponent(p);
    if (f.description) return f;
  } else if constexpr (std::is_polymorphic_v<Plain>) {
    // The runtime type is paired with the most derived address, so a description found for Derived
    // gets a Derived pointer even when T is a base.
    FoundDescription f = DescribeExact(typeid(*p), dynamic_cast<void*>(p));
    if (f.description) return f;
  }
  const Injection::Description& d = DescriptionOf<Plain>();
  if (d.empty()) return {};
  // The cast may shift the address: the description expects the class that declares it, which can
  // be a base of Plain.
  return {&d, static_cast<DescribedAs<Plain>*>(p)};
}

struct Requests {
  template <class T>
  static T* Pointer(const InjectContext& ctx) {
    if (ctx.extras)
      if (void* x = ctx.extras->Take(TypeOf<T*>())) return *static_cast<T**>(x);
    Entry e = ctx.container->FindOne(ctx);
    if (!e) {
      if (ctx.optional) return nullptr;
      FailMissing(ctx);
    }
    void* p = e.st->owner->Instance(*e.st, ctx, false);
    return static_cast<T*>(e.upcast(p));
  }

  // False when nothing was found (optional) or the binding yielded nothing.
  template <class V>
  static bool Value(const InjectContext& ctx, std::optional<V>& out) {
    if (ctx.extras)
      if (void* x = ctx.extras->Take(TypeOf<V>())) {
        out.emplace(*static_cast<V*>(x));
        return true;
      }
    Entry e = ctx.container->FindOne(ctx);
    if (!e) {
      if (ctx.optional) return false;
      FailMissing(ctx);
    }
    return ValueFrom(e, ctx, out);
  }

  template <class V>
  static bool ValueFrom(const Entry& e, const InjectContext& ctx, std::optional<V>& out) {
    Statement& st = *e.st;
    Source& src = *st.source;
    // A transient getter or constructor makes the value straight into out.
    if (src.makesValues && st.scope == Scope::Transient && src.concrete == TypeOf<V>()) {
      // The source writes into out through a void*, so its concrete type must be exactly V. With V
      // = Base and concrete = Derived, the code goes on to the copy below, which takes only the
      // Base part.
      st.owner->InstanceValue(st, ctx, &out);
      return out.has_value();
    }
    void* p = st.owner->Instance(st, ctx, false);
    if (!p) return false;
    // Decided at compile time so that move-only types still compile; they can be delivered by the
    // direct route above, and fail here at run time otherwise.
    if constexpr (std::is_copy_constructible_v<V>) {
      out.emplace(*static_cast<V*>(e.upcast(p)));
      return true;
    } else {
      Fail(ctx, TypeName(TypeOf<V>()) + " cannot be copied: ask for a pointer");
    }
  }

  template <class E, class A>
  static void Vector(const InjectContext& ctx, std::vector<E, A>& out) {
    InjectContext whole = ctx;
    whole.contract = TypeOf<std::vector<E, A>>();
    // A binding of the whole vector type wins, and then no single elements are gathered.
    if (Entry e = ctx.container->FindOne(whole)) {
      std::optional<std::vector<E, A>> v;
      if (ValueFrom(e, whole, v)) out = std::move(*v);
      else out.clear();
      return;
    }
    using K = ElementKind<E>;
    InjectContext one = ctx;
    one.contract = TypeOf<typename K::Contract>();
    std::vector<Entry> entries;
    // Finding no elements is not an error even for a required request: the result is an empty
    // vector.
    ctx.container->CollectAll(one, entries);
    out.clear();
    out.reserve(entries.size());
    for (const Entry& e : entries) {
      if constexpr (K::pointer) {
        // Null instances are skipped, so the result can be shorter than the list of entries.
        if (void* p = e.st->owner->Instance(*e.st, one, false)) out.push_back(static_cast<E>(e.upcast(p)));
      } else {
        std::optional<E> v;
        if (ValueFrom(e, one, v)) out.push_back(std::move(*v));
      }
    }
  }

  template <class T>
  static std::unique_ptr<T> Owned(const InjectContext& ctx) {
    Entry e = ctx.container->FindOne(ctx);
    if (!e) {
      if (ctx.optional) return nullptr;
      FailMissing(ctx);
    }
    Statement& st = *e.st;
    // The unique_ptr will delete the object, so it must be new and belong to nobody else; a shared
    // or merely referenced instance would be destroyed under its other users.
    if (st.scope != Scope::Transient || !st.source->creates)
      Fail(ctx, "Cannot hand over " + DescribeRequest(ctx) +
                    ": only a transient binding built by constructor makes objects for their asker");
    // Deleting a Derived through a T* needs a virtual destructor. Without one, only a binding
    // whose concrete type is T itself is accepted.
    if constexpr (!std::has_virtual_destructor_v<T>) {
      if (st.source->concrete != TypeOf<T>())
        Fail(ctx, "Cannot hand over " + DescribeRequest(ctx) + " as " + TypeName(st.source->concrete) +
                      ": it has no virtual destructor");
    }
    return std::unique_ptr<T>(static_cast<T*>(e.upcast(st.owner->Instance(st, ctx, true))));
  }

  // Resolves a field (or a held argument) of type F. An optional pointer that finds nothing
  // becomes nullptr; an optional value that finds nothing keeps its value.
  template <class F>
  static void Fill(F& target, const Injection::InjectScope& scope, const Injection::Id& ask) {
    using K = FieldKind<F>;
    InjectContext ctx = scope.Request(TypeOf<typename K::Contract>(), ask);
    if constexpr (K::kind == RequestKind::Pointer) {
      target = Pointer<typename K::Contract>(ctx);
    } else if constexpr (K::kind == RequestKind::Value) {
      std::optional<F> v;
      if (Value<F>(ctx, v)) target = std::move(*v);
    } else if constexpr (K::kind == RequestKind::Vector) {
      // Unlike an optional value, a vector field is always replaced, so its default contents do
      // not survive an empty result.
      Vector(ctx, target);
    } else {
      target = Owned<typename K::Contract>(ctx);
    }
  }
};

}  // namespace detail
}  // namespace QV
