#pragma once
// What the daily challenge controller offers its screens and the receipt.
#include <string>
#include <utility>
#include <vector>

namespace QV {
class ILevelStructure;
}

namespace QV::Challenges::Daily {

class IDailyController {
 public:
  virtual ~IDailyController() = default;
  virtual ILevelStructure* DailyLevel() const = 0;
  // Each sort of the daily level with its number of hot spots, in the controller's order.
  virtual const std::vector<std::pair<std::string, int>>& ings() const = 0;
  virtual bool IsAvailable() const = 0;
};

}  // namespace QV::Challenges::Daily
