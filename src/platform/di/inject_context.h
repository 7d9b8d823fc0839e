#pragma once
// What one request asks for and on whose behalf. Getters and conditions receive it.
#include <cstddef>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/di/binding_id.h"
#include "platform/di/type_id.h"

namespace QV {

class DiContainer;
struct LifeToken;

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
  // The class of the object being injected: its dynamic class once it exists, the class
  // being built before; nullptr for a direct request.
  const std::type_info* objectClass = nullptr;
  // Whose life a new object made for this request follows: the object being injected (or
  // built), when its end is known; nullptr for a direct request. Made on first use.
  std::shared_ptr<LifeToken>* objectLife = nullptr;

  // Whether the object being injected is a T or derives from it (interfaces included),
  // whichever class declares its injection.
  template <class T>
  bool InjectingInto() const {
    return objectClass && DerivesFrom(*objectClass, typeid(T));
  }
};

}  // namespace QV
