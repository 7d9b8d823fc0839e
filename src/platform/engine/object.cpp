/*
 * Gives each new object the next id from an atomic counter and a fresh life token.
 */
#include "platform/engine/object.h"

#include <atomic>

namespace QV {

static std::atomic<int> g_nextId{1};

Object::Object() : id_(g_nextId++), life_(std::make_shared<LifeToken>()) {}
Object::~Object() = default;

}  // namespace QV
