#include "VxTimer.h"

#include <QTimer>
#include <utility>

namespace {

// The flag a timer's destructor sets while the timer's handler runs:
// Link, the timer's own pointer to it, points at it from here to the end
// of the call and is then put back, also when the handler raises.  A timer
// the handler destroyed is not touched again; the call it was fired from,
// if any, is told.
class TFiring {
 public:
  explicit TFiring(bool*& Link) : FLink(Link), FOuter(Link) { FLink = &FDestroyed; }
  ~TFiring() {
    if (!FDestroyed)
      FLink = FOuter;
    else if (FOuter)
      *FOuter = true;
  }
  TFiring(const TFiring&) = delete;
  TFiring& operator=(const TFiring&) = delete;

 private:
  bool*& FLink;
  bool* const FOuter;
  bool FDestroyed = false;
};

}  // namespace

TVxTimer::TVxTimer(int32_t Interval, TVxTimerEvent OnTimer)
    : FTimer(std::make_unique<QTimer>()), FInterval(Interval) {
  // Each QTimer is armed on the thread's own event dispatcher; no shared
  // window or handler object is needed.
  FTimer->setSingleShot(false);
  FTimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { Fire(); });
  SetOnTimer(std::move(OnTimer));
}

TVxTimer::~TVxTimer() {
  if (FEnabled) Stop(true);
  FTimer->stop();
  FTimer->disconnect();
  if (FDestroyed) {
    // Destroyed from inside OnTimer: the QTimer is still delivering its
    // timeout, so it is deleted once control is back in the event loop.
    *FDestroyed = true;
    FTimer.release()->deleteLater();
  }
}

bool TVxTimer::Start() {
  if (FInterval == 0) return false;
  if (FEnabled) Stop(true);
  if (FInterval < 0) return false;
  FTimer->start(FInterval);
  // Arming fails without an event dispatcher on this thread.
  if (!FTimer->isActive()) return false;
  FEnabled = true;
  return true;
}

void TVxTimer::Stop(bool ClearEnabled) {
  if (ClearEnabled) FEnabled = false;
  FTimer->stop();
}

void TVxTimer::SetEnabled(bool Value) {
  if (Value)
    Start();
  else
    Stop(true);
}

void TVxTimer::SetInterval(int32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  if (!FEnabled) return;
  if (Value != 0)
    Start();
  else
    Stop(false);
}

void TVxTimer::SetOnTimer(TVxTimerEvent Handler) {
  FOnTimer = std::move(Handler);
  if (!FOnTimer && FEnabled) Stop(false);
}

void TVxTimer::Fire() {
  // Stopped but still Enabled (interval 0, handler cleared): a timeout that
  // was already queued is dropped.
  if (!FTimer->isActive()) return;
  if (FStopWhenFired) Stop(true);
  if (!FOnTimer) return;
  // The handler may reassign OnTimer or destroy this timer: run a copy and
  // touch nothing of the timer afterwards.
  TVxTimerEvent Handler = FOnTimer;
  TFiring Firing(FDestroyed);
  Handler(this);
}

// ---------------------------------------------------------------------------
// TVxSingleShot

TVxSingleShot::TVxSingleShot(std::function<void()> Handler, int32_t Delay)
    : FTimer(std::make_unique<QTimer>()),
      FHandler(std::move(Handler)),
      FDelay(Delay < 0 ? 0 : Delay) {
  FTimer->setSingleShot(true);
  FTimer->setInterval(FDelay);
  QObject::connect(FTimer.get(), &QTimer::timeout, FTimer.get(), [this] { Fire(); });
}

TVxSingleShot::~TVxSingleShot() {
  FTimer->stop();
  FTimer->disconnect();
  if (FDestroyed) {
    *FDestroyed = true;
    FTimer.release()->deleteLater();
  }
}

bool TVxSingleShot::Start() {
  FTimer->start();
  return FTimer->isActive();
}

void TVxSingleShot::Stop() { FTimer->stop(); }

bool TVxSingleShot::Active() const { return FTimer->isActive(); }

void TVxSingleShot::Fire() {
  if (!FHandler) return;
  std::function<void()> Handler = FHandler;
  TFiring Firing(FDestroyed);
  Handler();
}
