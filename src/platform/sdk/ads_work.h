#pragma once
// Whether an ad network stand-in has work waiting on its wall clock (a load, a network's
// start-up). Headless frames outrun those delays by far, so a headless host slows down
// while there is some, or no ad would ever be ready. Any thread.
namespace QV::Sdk {

bool AdWorkPending();

}  // namespace QV::Sdk
