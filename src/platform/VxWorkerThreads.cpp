/*
 * Waits for Qt's global pool to finish its work, then on Linux polls the names of the process's
 * threads until no pooled one is left or five seconds of polling have passed.
 */
#include "VxWorkerThreads.h"

#include <QThreadPool>
#include <chrono>
#include <thread>

#ifdef __linux__
#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <string>
#endif

namespace {

#ifdef __linux__
// True while a thread of this process still carries the name Qt gives its
// pooled threads.
bool PoolThreadLeft() {
  DIR* Tasks = opendir("/proc/self/task");
  // An unreadable task folder counts as no thread left, which ends the polling.
  if (!Tasks) return false;
  bool Found = false;
  while (const dirent* Entry = readdir(Tasks)) {
    if (Entry->d_name[0] == '.') continue;
    const std::string Path = std::string("/proc/self/task/") + Entry->d_name + "/comm";
    FILE* Comm = std::fopen(Path.c_str(), "r");
    if (!Comm) continue;  // the thread has just gone
    char Name[64] = {};
    const bool Read = std::fgets(Name, sizeof Name, Comm) != nullptr;
    std::fclose(Comm);
    // Comparing exactly the 15 characters of the name ignores the newline that fgets keeps after
    // it.
    if (Read && std::strncmp(Name, "Thread (pooled)", 15) == 0) {
      Found = true;
      break;
    }
  }
  closedir(Tasks);
  return Found;
}
#endif

}  // namespace

void VxFinishWorkerThreads() {
  QThreadPool::globalInstance()->waitForDone();
#ifdef __linux__
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (PoolThreadLeft() && std::chrono::steady_clock::now() < Until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
#endif
}
