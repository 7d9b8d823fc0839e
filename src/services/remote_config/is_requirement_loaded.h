#pragma once
// Asked by the loading scene each frame until it answers true: the app platform's
// dependency check has passed and the remote values are in place (fetched, cached or
// the shipped defaults), so the app-wide records can be resolved.
#include "platform/core/event.h"

namespace QV {

PZ_DELEGATE(IsRequirementLoaded, bool());

}  // namespace QV
