#pragma once
// A scene's level owner: the level being played and its score, and the ways out.
#include <functional>

namespace QV {

class ILevelStructure;

class ILevelOwner {
 public:
  virtual ~ILevelOwner() = default;
  virtual int GainedScore() const = 0;
  virtual ILevelStructure* CurrentLevel() const = 0;
  virtual void AddScore(int _amount) = 0;
  virtual void ExitLevel() = 0;
  virtual void RestartLevel() = 0;
  // Leaves the level being played, then calls _callback (may be empty).
  virtual void ResetPlayerProgress(std::function<void()> _callback) = 0;
};

}  // namespace QV
