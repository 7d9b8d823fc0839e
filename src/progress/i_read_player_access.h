#pragma once
// The two views of the player's record, and the observer that player widgets implement.
#include "progress/rank.h"

namespace QV {

class IReadPlayerAccess {
 public:
  virtual ~IReadPlayerAccess() = default;
  virtual int Sauses() const = 0;
  virtual const Rank& CurrentRank() const = 0;
  virtual int CurrentScore() const = 0;
  // The level being played; 1 outside a level.
  virtual int CurrentLevel() const = 0;
  virtual int MaxAchievedLevel() const = 0;
  virtual ExperiencingData GetRankProgress() const = 0;
};

class IReadWritePlayerAccess : public IReadPlayerAccess {
 public:
  // Every change, setters included, sets the record's entries in the store at once.
  virtual void SetSauses(int _value) = 0;
  virtual void SetCurrentLevel(int _value) = 0;
  virtual void SetMaxAchievedLevel(int _value) = 0;
  // Adds experience, then saves: the only way experience is gained.
  virtual void Write(int _scoreGain) = 0;
  // Promotes to _newRank and pays its reward, then saves.
  virtual void Write(const Rank& _newRank) = 0;
};

template <class T>
class IObserver {
 public:
  virtual ~IObserver() = default;
  virtual void ObservableChanged(const T& _observable) = 0;
};

}  // namespace QV
