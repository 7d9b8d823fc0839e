/*
 * Interfaces through which a level offers its table, layout solver and extra mode. A level is also
 * a score interest, so code that needs just the reward can take the smaller type.
 */
#pragma once
#include "level_design/level_enums.h"

namespace QV {

class ITable;

namespace LevelDesign {
class ILayoutSolver;
class IExtraMode;
}

// Points a matched spot is worth.
class IScoreInterest {
 public:
  virtual ~IScoreInterest() = default;
  virtual int Reward() const = 0;
};

// One level.
class ILevelStructure : public IScoreInterest {
 public:
  virtual LEVEL_SEMANTIC Semantic() const = 0;
  virtual ITable* Table() const = 0;
  virtual LevelDesign::ILayoutSolver* Solver() const = 0;
  virtual void LoadSolver() = 0;
  virtual LevelDesign::IExtraMode* ResolveExtra() = 0;
};

}  // namespace QV
