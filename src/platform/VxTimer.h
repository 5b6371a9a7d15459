// A light timer driven by the event loop of the user-interface thread.  It
// fires every Interval milliseconds while enabled, or once per start when
// StopWhenFired is set.  OnTimer runs from the event loop, never concurrently
// with other code of the system.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;
class TVxTimer;

// Timer event: the timer is the sender.
using TVxTimerEvent = std::function<void(TVxTimer* Sender)>;

class TVxTimer {
 public:
  // Disabled, StopWhenFired off, with the given interval (milliseconds) and
  // handler.
  explicit TVxTimer(int32_t Interval = 1000, TVxTimerEvent OnTimer = {});
  // Stops the timer.  Safe also from inside its own OnTimer.
  ~TVxTimer();

  TVxTimer(const TVxTimer&) = delete;
  TVxTimer& operator=(const TVxTimer&) = delete;

  // Arms the timer, restarting its period when it is already running.
  // False when the interval is 0 (nothing changes) or the timer could not be
  // armed (it is then stopped and not Enabled).
  bool Start();
  // Disarms the timer; clears Enabled when asked.
  void Stop(bool ClearEnabled);

  bool Enabled() const { return FEnabled; }
  // True starts (or restarts) the timer, False stops it.
  void SetEnabled(bool Value);

  int32_t Interval() const { return FInterval; }
  // While Enabled, a non-zero interval restarts the timer and 0 stops it
  // without clearing Enabled, so that a later non-zero interval starts it
  // again.  A negative interval cannot be armed: Start then fails.
  void SetInterval(int32_t Value);

  // When set, the timer stops itself (clearing Enabled) each time it fires,
  // before OnTimer runs.
  bool StopWhenFired() const { return FStopWhenFired; }
  void SetStopWhenFired(bool Value) { FStopWhenFired = Value; }

  const TVxTimerEvent& OnTimer() const { return FOnTimer; }
  // Clearing the handler while Enabled stops the timer but keeps Enabled;
  // setting a handler never starts it.
  void SetOnTimer(TVxTimerEvent Handler);

 private:
  void Fire();

  std::unique_ptr<QTimer> FTimer;
  bool FEnabled = false;
  int32_t FInterval = 1000;
  bool FStopWhenFired = false;
  TVxTimerEvent FOnTimer;
  // Set while Fire runs, also put back when the handler raises; the
  // destructor marks it so that Fire does not touch a destroyed timer.
  bool* FDestroyed = nullptr;
};

// A one-shot call from the event loop: Start arms it (again, from the
// beginning, when it is already armed) and it calls its handler once Delay
// milliseconds later (0: as soon as the event loop runs), unless stopped or
// destroyed first.  Safe to destroy also from inside its own handler.
class TVxSingleShot {
 public:
  explicit TVxSingleShot(std::function<void()> Handler, int32_t Delay = 0);
  ~TVxSingleShot();
  TVxSingleShot(const TVxSingleShot&) = delete;
  TVxSingleShot& operator=(const TVxSingleShot&) = delete;

  // False when it could not be armed (no event loop on this thread).
  bool Start();
  void Stop();
  // Armed and not yet fired.
  bool Active() const;
  int32_t Delay() const { return FDelay; }

 private:
  void Fire();

  std::unique_ptr<QTimer> FTimer;
  std::function<void()> FHandler;
  int32_t FDelay;
  bool* FDestroyed = nullptr;
};
