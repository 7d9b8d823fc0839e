#include "platform/di/binding_id.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace QV {

namespace {
// Interned strings live for the whole run; ids are few and made by code.
struct TextPool {
  std::mutex mutex;
  std::deque<std::string> texts;  // deque: references stay valid as it grows
  std::unordered_map<std::string_view, long long> index;
};
TextPool& Pool() {
  static TextPool pool;
  return pool;
}
}  // namespace

BindingId::BindingId(std::string_view text) : kind_(TextKind()) {
  TextPool& pool = Pool();
  std::lock_guard lock(pool.mutex);
  if (auto it = pool.index.find(text); it != pool.index.end()) {
    value_ = it->second;
    return;
  }
  value_ = static_cast<long long>(pool.texts.size());
  pool.texts.emplace_back(text);
  pool.index.emplace(pool.texts.back(), value_);
}

const std::string& BindingId::text() const {
  static const std::string none;
  if (!isText()) return none;
  TextPool& pool = Pool();
  std::lock_guard lock(pool.mutex);
  return pool.texts[static_cast<size_t>(value_)];
}

std::string BindingId::ToString() const {
  if (!kind_) return {};
  if (isText()) return text();
  std::string member = kind_->memberName ? kind_->memberName(value_) : std::to_string(value_);
  return kind_->name() + "::" + member;
}

}  // namespace QV
