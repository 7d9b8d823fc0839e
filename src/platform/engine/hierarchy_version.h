#pragma once
// A count of the changes to what the frame loop visits: objects made, moved, reordered,
// activated, deactivated or destroyed; components added, enabled, disabled or destroyed.
// The loop keeps its list of components while the count stays the same. Main thread only.
#include <cstdint>

namespace QV {

inline uint64_t g_hierarchyVersion = 0;
inline void MarkHierarchyChanged() { ++g_hierarchyVersion; }

}  // namespace QV
