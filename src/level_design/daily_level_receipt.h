#pragma once
// A summary of the current daily level for the daily entry screen.
#include <string>
#include <utility>
#include <vector>

#include "level_design/sprite_set_to_key_binding.h"

namespace QV {
class IPizza;
}

namespace QV::Challenges::Daily {

class DailyLevelReceipt {
 public:
  // Each sort with its Sliced sprite and its number of hot spots, in the controller's order.
  using ContentMap = std::vector<std::pair<std::string, std::pair<SpriteRef, int>>>;
  DailyLevelReceipt() = default;
  DailyLevelReceipt(bool _isAvailable, Skin _skin, IPizza* _pizza, ContentMap _content)
      : IsAvailable(_isAvailable), Skin(std::move(_skin)), Pizza(_pizza), Content(std::move(_content)) {}
  bool IsAvailable = false;
  ::QV::Skin Skin;
  IPizza* Pizza = nullptr;
  ContentMap Content;
};

}  // namespace QV::Challenges::Daily
