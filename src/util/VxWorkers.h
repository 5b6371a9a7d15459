// Work split over the processors for the time of one call: a task in
// parts, the first on the calling thread and each other one on a thread of
// its own, all ended before the call returns.  Nothing outlives the call and
// no part may touch what another part writes.
#pragma once

#include <cstdint>
#include <functional>

// The processors this process may run on (its affinity mask), at least 1
// and at most Max; or the count set with VxSetWorkerCount.
int32_t VxWorkerCount(int32_t Max = 8);
// Makes VxWorkerCount answer Count (at most its Max) whatever the
// processors; 0 goes back to the processors.
void VxSetWorkerCount(int32_t Count);

// Runs Task(0) .. Task(Parts - 1) at the same time and returns once all
// have ended.  A part whose thread cannot be started runs on the calling
// thread after its own part.  The first exception of a part is raised again
// once every part has ended.
void VxRunParts(int32_t Parts, const std::function<void(int32_t Part)>& Task);
