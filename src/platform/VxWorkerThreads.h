// Ending the process with its main thread alone.
#pragma once

// Waits until the pooled threads Qt starts for painting and image conversion
// have finished their work and left.  Qt's pool threads are detached: after
// the pool reports them done they may still be on their way out, and a tool
// that stops every thread at exit (the leak checker) must not meet one half
// gone.  Waits at most a few seconds; returns at once when there is no pool
// thread.
void VxFinishWorkerThreads();
