/*
 * Copies a pattern in one left-to-right pass, replacing placeholders with argument texts the
 * caller has already converted, and pads whole numbers.
 */
#include "platform/core/format.h"

#include <cstdlib>

namespace QV {

std::string TwoDigits(long long v) {
  std::string digits = std::to_string(std::llabs(v));
  if (digits.size() < 2) digits.insert(0, "0");
  return v < 0 ? "-" + digits : digits;
}

}  // namespace QV

namespace QV::detail {

std::string FormatPieces(std::string_view p, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(p.size() + 16);
  for (size_t i = 0; i < p.size(); ++i) {
    char c = p[i];
    // Doubled braces are tested before placeholders, so "{{0}}" comes out as "{0}" and not as the
    // argument.
    if (c == '{' && i + 1 < p.size() && p[i + 1] == '{') { out += '{'; ++i; continue; }
    if (c == '}' && i + 1 < p.size() && p[i + 1] == '}') { out += '}'; ++i; continue; }
    if (c == '{') {
      size_t close = p.find('}', i);
      if (close != std::string_view::npos) {
        size_t n = 0;
        bool digits = close > i + 1;
        for (size_t k = i + 1; k < close; ++k) {
          if (p[k] < '0' || p[k] > '9') { digits = false; break; }
          n = n * 10 + size_t(p[k] - '0');
        }
        // An empty, non-numeric or too large index falls through and its brace is copied as plain
        // text: "{2}" with one argument stays "{2}".
        if (digits && n < args.size()) {
          out += args[n];
          i = close;
          continue;
        }
      }
    }
    out += c;
  }
  return out;
}

}  // namespace QV::detail
