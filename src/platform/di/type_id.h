#pragma once
// Type identity for the container: one static address per type, so lookups compare
// pointers. The readable name is made only for messages.
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/enum_name.h"

namespace QV {

struct TypeInfo {
  // The qualified name, e.g. "QV::Slingshot"; made on first use.
  const std::string& (*name)();
  // For enumerations, a member's name ("HIGHLIGHT_ENABLED", or its number when the
  // enumeration was not declared with PZ_ENUM); nullptr for other types.
  std::string (*memberName)(long long value);
};
// Never null for a real type; compares equal exactly for the same type.
using TypeId = const TypeInfo*;

namespace detail {
// Turns the compiler's function signature into the type name it carries.
std::string NameFromSignature(const char* signature);

// Works for incomplete types too: contracts are often only declared.
template <class T>
const std::string& TypeNameOf() {
  static const std::string name = NameFromSignature(__PRETTY_FUNCTION__);
  return name;
}

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { pz_enum_members(E{}); };

template <class E>
std::string EnumMemberName(long long value) {
  if constexpr (NamedEnum<E>) return EnumName(static_cast<E>(value));
  else return std::to_string(value);
}

template <class T>
constexpr auto MemberNameFn() {
  if constexpr (std::is_enum_v<T>) return &EnumMemberName<T>;
  else return static_cast<std::string (*)(long long)>(nullptr);
}

template <class T>
inline constexpr TypeInfo kTypeInfo{&TypeNameOf<T>, MemberNameFn<T>()};
}  // namespace detail

template <class T>
constexpr TypeId TypeOf() {
  return &detail::kTypeInfo<std::remove_cv_t<T>>;
}

// "(none)" for a null id.
const std::string& TypeName(TypeId t);

// Whether a `derived` object is a `base`: the same class, or one that inherits it publicly,
// directly or through other classes (interfaces included). Read from the classes' run-time
// type information, so it needs neither object nor description.
bool DerivesFrom(const std::type_info& derived, const std::type_info& base);

}  // namespace QV
