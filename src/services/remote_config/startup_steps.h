#pragma once
// The steps of start-up that other subsystems own. The requirements installer looks each
// up optionally, so start-up goes on (and the requirements get ready) without it; binding
// one in the app-wide container is all it takes to join in.
#include "platform/core/event.h"
#include "services/analytics/log_key_formatter.h"

namespace QV {

// Resolves the ad provider so it is created and prepared. Called once the remote values
// are active, on the main thread (through the main-thread work queue).
PZ_DELEGATE(CreateAdsProvider, void());

// Log the start-up event and the first-launch event under the key parts given ("game",
// "ads" and "first", "open"). Looked up on the main thread when the fetch starts; called
// on the fetch's worker thread, right after the remote values are activated.
PZ_DELEGATE(LogStartupAnalyticsEvent, void(const Services::Analytics::LogKeyFormatter& _keyFormatter));
PZ_DELEGATE(LogFirstLaunchAnalyticsEvent, void(const Services::Analytics::LogKeyFormatter& _keyFormatter));

// Write all data files now (the data serializer). Called when the application pauses.
PZ_DELEGATE(WriteAllDataFiles, void());

}  // namespace QV
