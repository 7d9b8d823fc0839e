#include "data/data_serialization_installer.h"

#include "daily/serialized_daily_data.h"
#include "data/serialization_storage.h"
#include "platform/di/di_container.h"
#include "services/remote_config/startup_steps.h"

namespace QV::Data {

namespace {
// The game's records, in the order the storage reads and writes them. A new record type
// joins here.
template <class... Records>
void BindRecords(DiContainer& c) {
  (c.Bind<ISerializableData>().FromResolve<Records>(), ...);
}
}  // namespace

void DataSerializationInstaller::InstallBindings(DiContainer& c) {
  BindRecords<Challenges::Daily::SerializedDailyData>(c);
  c.BindInterfacesAndSelfTo<SerializationStorage>().AsSingle();
  c.Bind<WriteAllDataFiles>()
      .FromMethod([](const InjectContext& ctx) {
        ISerializer* serializer = ctx.container->Resolve<ISerializer>();
        return WriteAllDataFiles([serializer] { serializer->Serialize(); });
      })
      .AsSingle();
}

}  // namespace QV::Data
