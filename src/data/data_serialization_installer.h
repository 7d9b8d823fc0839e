#pragma once
// App-wide: gathers every serialisable record of the game into one SerializationStorage,
// and lets the pause write all data files through it (WriteAllDataFiles). Each record must
// be bound under its own type elsewhere (the daily record by the daily installer).
#include "platform/di/installer.h"

namespace QV::Data {

class DataSerializationInstaller final : public Installer {
 public:
  void InstallBindings(DiContainer& c) override;
};

}  // namespace QV::Data
