/*
 * Joins the parts with underscores and upper-cases the whole once, at construction. An empty part
 * still leaves its underscore: ("game", "") gives "GAME_".
 */
#include "services/analytics/log_key_formatter.h"

#include <cctype>

namespace QV::Services::Analytics {

namespace {
std::string Upper(std::string s) {
  // The cast is needed because std::toupper is undefined for negative values other than EOF, and a
  // plain char may be negative for non-ASCII bytes.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

LogKeyFormatter::LogKeyFormatter(std::string_view _category, std::string_view _element)
    : Key(Upper(std::string(_category) + "_" + std::string(_element))) {}

LogKeyFormatter::LogKeyFormatter(std::string_view _category, std::string_view _element, std::string_view _action)
    : Key(Upper(std::string(_category) + "_" + std::string(_element) + "_" + std::string(_action))) {}

}  // namespace QV::Services::Analytics
