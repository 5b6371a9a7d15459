// Work split over the processors for the time of one call: a task in
// parts, the first on the calling thread and the others on threads the
// process keeps for such calls, all ended before the call returns.  No part
// may touch what another part writes.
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
// have ended.  A part no thread is free for (or can be started for) runs on
// the calling thread after its own part; a call made from a part, or while
// another thread's call runs, starts threads of its own.  The first exception of a part is raised
// again once every part has ended.
void VxRunParts(int32_t Parts, const std::function<void(int32_t Part)>& Task);
