#include "platform/di/type_id.h"

#include <cstring>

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
