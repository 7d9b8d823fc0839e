#pragma once
// What one request asks for and on whose behalf. Getters and conditions receive it.
#include <cstddef>
#include <vector>

#include "platform/di/binding_id.h"
#include "platform/di/type_id.h"

namespace QV {

class DiContainer;

namespace detail {
// Arguments given to a factory's Create: offered, by exact type and in order, to the
// requests of the object being made (and not to its dependencies' requests).
struct ExtraArg {
  TypeId type;
  void* value;
  bool used = false;
};
struct ExtraArgs {
  ExtraArg* items = nullptr;
  std::size_t count = 0;
  // The first unused argument of that type, now marked used; nullptr if none.
  void* Take(TypeId type) {
    for (std::size_t i = 0; i < count; ++i)
      if (!items[i].used && items[i].type == type) {
        items[i].used = true;
        return items[i].value;
      }
    return nullptr;
  }
};
}  // namespace detail

// Valid only during the request; do not keep it.
struct InjectContext {
  DiContainer* container = nullptr;      // where the request started; never null
  TypeId contract = nullptr;             // the type asked for
  BindingId id = {};                     // empty unless asked by id
  TypeId objectType = nullptr;           // the type being injected into; nullptr for a direct request
  void* objectInstance = nullptr;        // the object being injected; nullptr while it is constructed
  const InjectContext* parent = nullptr; // the request that led to this one; nullptr at the top
  bool optional = false;                 // finding nothing is allowed
  detail::ExtraArgs* extras = nullptr;   // factory arguments for this object's own requests
  const std::vector<TypeId>* objectBases = nullptr;  // objectType's described bases; may be null

  // Whether the object being injected is a t: its type, or a base it inherits its
  // description from.
  bool InjectingInto(TypeId t) const {
    if (objectType == t) return true;
    if (objectBases)
      for (TypeId b : *objectBases)
        if (b == t) return true;
    return false;
  }
};

}  // namespace QV
