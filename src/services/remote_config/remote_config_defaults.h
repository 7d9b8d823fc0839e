#pragma once
// The in-app values of every remote key (release and "_dev"), read for a key the active
// remote values lack, above all on a first start that could fetch nothing.
#include "platform/sdk/remote_config.h"

namespace QV {

Sdk::Values RemoteConfigDefaults();

}  // namespace QV
