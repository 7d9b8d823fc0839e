#pragma once
// The optional id of a binding: none, a string, or a member of any enumeration.
// Two ids are equal when they are the same string, or the same member of the same
// enumeration. Ids are 16 bytes and cheap to copy and hash: strings are interned.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/di/type_id.h"

namespace QV {

class BindingId {
 public:
  BindingId() = default;
  BindingId(const char* text) : BindingId(std::string_view(text ? text : "")) {}
  BindingId(const std::string& text) : BindingId(std::string_view(text)) {}
  BindingId(std::string_view text);
  template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
  BindingId(E member) : kind_(TypeOf<E>()), value_(static_cast<long long>(member)) {}

  bool empty() const { return kind_ == nullptr; }
  bool isText() const { return kind_ == TextKind(); }
  // The string of a string id; empty for the others.
  const std::string& text() const;
  // The member, when this id is a member of E.
  template <class E>
  std::optional<E> As() const {
    if (kind_ != TypeOf<E>()) return std::nullopt;
    return static_cast<E>(value_);
  }
  // "" for none; the string; or the member as "QV::SCENE_TYPE::INIT".
  std::string ToString() const;

  size_t hash() const {
    auto k = reinterpret_cast<std::size_t>(kind_);
    return k ^ (static_cast<std::size_t>(value_) * 0x9e3779b97f4a7c15ull + (k << 6) + (k >> 2));
  }
  friend bool operator==(const BindingId&, const BindingId&) = default;

 private:
  static TypeId TextKind() { return TypeOf<std::string>(); }
  TypeId kind_ = nullptr;  // nullptr: no id; TextKind(): value_ indexes the string pool
  long long value_ = 0;
};

}  // namespace QV
