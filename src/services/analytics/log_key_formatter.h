#pragma once
// An analytics event's key: two or three lower-case parts joined by "_", upper-cased.
// ("game", "level", "start") gives "GAME_LEVEL_START".
#include <optional>
#include <string>
#include <string_view>

namespace QV::Services::Analytics {

class LogKeyFormatter {
 public:
  LogKeyFormatter() = default;  // no key
  LogKeyFormatter(std::string_view _category, std::string_view _element);
  LogKeyFormatter(std::string_view _category, std::string_view _element, std::string_view _action);
  // May be absent.
  std::optional<std::string> Key;
};

}  // namespace QV::Services::Analytics
