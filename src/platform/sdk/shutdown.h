#pragma once
// The SDK stand-ins' worker threads, told to stop ahead of their joins.
//
// Each owner joins its threads when it is destroyed, one owner after another; a thread
// needs a wake-up and a scheduling slot to end, so joined in turn they cost the exit one
// wake-up each. SignalShutdown tells every live owner's threads to stop at once, without
// waiting, so that they end side by side and the joins later find them gone. What an
// owner still holds is handled by its destructor as before (queued analytics lines are
// written, ad jobs not begun are dropped).
namespace QV::Sdk {

// Main thread, once the last frame is done.
void SignalShutdown();

// A thread owner SignalShutdown reaches: enlisted for its whole life.
class StopSignalled {
 public:
  virtual void SignalStop() = 0;

 protected:
  StopSignalled();
  ~StopSignalled() { Delist(); }
  // First in the owner's destructor, so that no signal reaches it half destroyed.
  void Delist();
  StopSignalled(const StopSignalled&) = delete;
  StopSignalled& operator=(const StopSignalled&) = delete;
};

}  // namespace QV::Sdk
