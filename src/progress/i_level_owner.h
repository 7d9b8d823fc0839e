#pragma once
// A scene's level owner: the level being played and its score, and the ways out.
namespace QV {

class ILevelStructure;

class ILevelOwner {
 public:
  virtual ~ILevelOwner() = default;
  virtual ILevelStructure* CurrentLevel() const = 0;
  virtual long long GainedScore() const = 0;
  virtual void AddScore(int _score) = 0;
  virtual void ExitLevel() = 0;
  virtual void RestartLevel() = 0;
  virtual void ResetPlayerProgress() = 0;
};

}  // namespace QV
