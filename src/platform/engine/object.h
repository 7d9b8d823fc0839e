#pragma once
// Base of scene objects and components: instance id, name and the life token that
// handles watch.
#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/engine/hierarchy_version.h"

namespace QV {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique among live objects.
  int GetInstanceID() const { return id_; }
  // False once destroyed; handles to a dead object are empty.
  bool alive() const { return life_ != nullptr; }
  const std::shared_ptr<LifeToken>& life() const { return life_; }

 protected:
  void ExpireLife() {
    life_.reset();
    MarkHierarchyChanged();
  }

 private:
  int id_;
  std::shared_ptr<LifeToken> life_;
};

// A handle to p (empty for nullptr or a dead object).
template <class T>
Handle<T> HandleOf(T* p) {
  return p && p->alive() ? Handle<T>(p, p->life()) : Handle<T>();
}

}  // namespace QV
