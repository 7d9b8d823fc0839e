/*
 * Splits the text of an enum's member list at commas and pairs each name with its value, counting
 * up as the language does.
 */
#include "platform/core/enum_name.h"

#include <cctype>
#include <cstdlib>

namespace QV::detail {

static std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::vector<std::pair<long long, std::string>> ParseEnumMembers(std::string_view text) {
  std::vector<std::pair<long long, std::string>> out;
  long long next = 0;
  while (!text.empty()) {
    size_t comma = text.find(',');
    std::string_view item = Trim(text.substr(0, comma));
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    // A trailing comma leaves an empty item, which must not use up a value.
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string name(Trim(item.substr(0, eq)));
    // Base 0 also accepts hex and octal literals. "A, B = 10, C" gives 0, 10, 11.
    if (eq != std::string_view::npos) next = std::strtoll(std::string(Trim(item.substr(eq + 1))).c_str(), nullptr, 0);
    out.emplace_back(next, name);
    ++next;
  }
  return out;
}

}  // namespace QV::detail
