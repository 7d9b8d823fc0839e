#include "platform/di/type_id.h"

#include <cxxabi.h>

#include <cstring>

#ifdef __EMSCRIPTEN__
// The browser build's C++ library (libc++abi) keeps the ABI's class descriptions out of
// its public header; their layout is the ABI's, so they are declared here as the ABI
// gives them (the library defines them).
namespace __cxxabiv1 {
class __class_type_info : public std::type_info {
 public:
  ~__class_type_info() override;
};
class __si_class_type_info : public __class_type_info {
 public:
  ~__si_class_type_info() override;
  const __class_type_info* __base_type;
};
struct __base_class_type_info {
  const __class_type_info* __base_type;
  long __offset_flags;
  enum __offset_flags_masks { __virtual_mask = 0x1, __public_mask = 0x2, __offset_shift = 8 };
};
class __vmi_class_type_info : public __class_type_info {
 public:
  ~__vmi_class_type_info() override;
  unsigned int __flags;
  unsigned int __base_count;
  __base_class_type_info __base_info[1];
};
}  // namespace __cxxabiv1
#endif

namespace QV {

namespace detail {
std::string NameFromSignature(const char* signature) {
  // g++ writes "... [with T = QV::Slingshot]" (or "; ..." after it).
  const char* start = std::strstr(signature, "T = ");
  if (!start) return signature;
  start += 4;
  std::string name;
  int depth = 0;
  for (const char* p = start; *p; ++p) {
    if (*p == '<' || *p == '(' || *p == '[') ++depth;
    if ((*p == ']' || *p == ';') && depth == 0) break;
    if (*p == '>' || *p == ')' || *p == ']') --depth;
    name += *p;
  }
  // The standard string reads better by its usual name.
  const std::string longString = "std::__cxx11::basic_string<char>";
  for (size_t at; (at = name.find(longString)) != std::string::npos;) name.replace(at, longString.size(), "std::string");
  return name;
}
}  // namespace detail

const std::string& TypeName(TypeId t) {
  static const std::string none = "(none)";
  return t ? t->name() : none;
}

}  // namespace QV

namespace QV {

// The Itanium C++ ABI (g++ and clang) describes each class's direct bases in its type_info:
// one public base at offset zero, or a list with flags.
bool DerivesFrom(const std::type_info& derived, const std::type_info& base) {
  if (derived == base) return true;
  if (auto* single = dynamic_cast<const abi::__si_class_type_info*>(&derived)) return DerivesFrom(*single->__base_type, base);
  if (auto* multiple = dynamic_cast<const abi::__vmi_class_type_info*>(&derived)) {
    for (unsigned i = 0; i < multiple->__base_count; ++i) {
      const abi::__base_class_type_info& b = multiple->__base_info[i];
      if ((b.__offset_flags & abi::__base_class_type_info::__public_mask) && DerivesFrom(*b.__base_type, base)) return true;
    }
  }
  return false;
}

}  // namespace QV
