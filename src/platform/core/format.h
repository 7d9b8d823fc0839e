#pragma once
// Positional formatting for log lines: Format("Lock Balance :: {0}", 3).
// "{n}" takes the n-th argument; "{{" and "}}" are literal braces.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace QV {

namespace detail {
std::string FormatPieces(std::string_view pattern, const std::vector<std::string>& args);
template <class T>
std::string ToText(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return v ? "True" : "False";
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return std::string(std::string_view(v));
  } else {
    std::ostringstream s;
    s << v;
    return s.str();
  }
}
}  // namespace detail

// At least two digits, as "{0:00}" writes a whole number: 7 "07", 123 "123", -5 "-05".
std::string TwoDigits(long long v);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return detail::FormatPieces(pattern, {detail::ToText(args)...});
}

}  // namespace QV
