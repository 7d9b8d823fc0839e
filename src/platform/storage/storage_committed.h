#pragma once
// Stored data that has just become durable: the key-value store calls Committed after
// each committed save, the atomic file writes after each file put in place. A host whose
// files live in memory until it copies them out (the browser build, over the browser's
// own storage) sets a hook here and copies them then; elsewhere there is none.
namespace QV::Storage {

// Replaces the hook; null removes it. The hook runs on the thread that wrote and must
// return quickly (it may only start the copy). Any thread.
void SetCommittedHook(void (*hook)());
// Calls the hook, if there is one. Any thread.
void Committed();

}  // namespace QV::Storage
