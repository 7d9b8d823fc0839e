#pragma once
// One way to name enumeration members (their names are stored keys and resource paths).
// Declare with PZ_ENUM(Name, EMPTY = 0, MATCHED = 1, ...): members may carry integer
// literals; the rest count up from the previous one.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace QV::detail {
// Parses "A = 0, B, C = 10" into (value, name) pairs.
std::vector<std::pair<long long, std::string>> ParseEnumMembers(std::string_view text);
}  // namespace QV::detail

namespace QV {
template <class E>
struct EnumInfo;  // specialised by PZ_ENUM

// The member's name, or its number as text when it has no name.
template <class E>
std::string EnumName(E e) {
  for (auto& [v, n] : EnumInfo<E>::Members())
    if (v == static_cast<long long>(e)) return n;
  return std::to_string(static_cast<long long>(e));
}
template <class E>
std::optional<E> EnumParse(std::string_view name) {
  for (auto& [v, n] : EnumInfo<E>::Members())
    if (n == name) return static_cast<E>(v);
  return std::nullopt;
}
template <class E>
std::vector<E> EnumValues() {
  std::vector<E> out;
  for (auto& [v, n] : EnumInfo<E>::Members()) out.push_back(static_cast<E>(v));
  return out;
}
}  // namespace QV

// Use at namespace scope; specialises QV::EnumInfo, so it closes and reopens nothing.
#define PZ_ENUM(Name, ...)                                                        \
  enum class Name { __VA_ARGS__ };                                                \
  inline const std::vector<std::pair<long long, std::string>>& Name##_members() { \
    static const auto m = ::QV::detail::ParseEnumMembers(#__VA_ARGS__);          \
    return m;                                                                     \
  }                                                                               \
  inline auto pz_enum_members(Name) { return &Name##_members; }

namespace QV {
template <class E>
struct EnumInfo {
  static const std::vector<std::pair<long long, std::string>>& Members() { return pz_enum_members(E{})(); }
};
}  // namespace QV
