#include "restoration/sause_consumer.h"

#include "platform/di/di_container.h"

namespace QV {

void SauseConsumer::Consume() {
  // Saved with the record's next save.
  observable->SetSauses(observable->Sauses() - 1);
  for (IObserver<IReadPlayerAccess>* o : observers) container->Inject(o);
  restorationFacade->CallSuccess();
  if (audioPlayer) audioPlayer->PlaySingle(clip, 1.0f);
}

}  // namespace QV
