#include "VxTimer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <memory>
#include <new>

namespace {

class VxTimerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QCoreApplication::instance()) return;
    static int Argc = 1;
    static char Arg0[] = "vx_core_tests";
    static char* Argv[] = {Arg0, nullptr};
    static QCoreApplication App(Argc, Argv);
  }

  // Runs the event loop for Ms milliseconds.
  static void Wait(int Ms) {
    QEventLoop Loop;
    QTimer::singleShot(Ms, &Loop, &QEventLoop::quit);
    Loop.exec();
  }

  // Runs the event loop until Done holds or TimeoutMs has passed.
  static bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs = 2000) {
    QDeadlineTimer Deadline(TimeoutMs);
    while (!Done() && !Deadline.hasExpired()) Wait(5);
    return Done();
  }
};

TEST_F(VxTimerTest, CreatedDisabled) {
  TVxTimer T;
  EXPECT_FALSE(T.Enabled());
  EXPECT_EQ(T.Interval(), 1000);
  EXPECT_FALSE(T.StopWhenFired());
  EXPECT_FALSE(static_cast<bool>(T.OnTimer()));
}

TEST_F(VxTimerTest, FiresRepeatedlyWithSenderUntilStopped) {
  int Fired = 0;
  TVxTimer* Seen = nullptr;
  TVxTimer T(10, [&](TVxTimer* Sender) {
    ++Fired;
    Seen = Sender;
  });
  EXPECT_TRUE(T.Start());
  EXPECT_TRUE(T.Enabled());
  ASSERT_TRUE(WaitUntil([&] { return Fired >= 2; }));
  EXPECT_EQ(Seen, &T);
  EXPECT_TRUE(T.Enabled());
  T.SetEnabled(false);
  EXPECT_FALSE(T.Enabled());
  const int AtStop = Fired;
  Wait(40);
  EXPECT_EQ(Fired, AtStop);
}

TEST_F(VxTimerTest, StopWhenFiredFiresOncePerStart) {
  int Fired = 0;
  bool EnabledInHandler = true;
  TVxTimer T(10);
  T.SetStopWhenFired(true);
  T.SetOnTimer([&](TVxTimer* Sender) {
    ++Fired;
    EnabledInHandler = Sender->Enabled();
  });
  T.SetEnabled(true);
  ASSERT_TRUE(WaitUntil([&] { return Fired >= 1; }));
  EXPECT_FALSE(EnabledInHandler);  // stopped before the handler ran
  Wait(50);
  EXPECT_EQ(Fired, 1);
  EXPECT_FALSE(T.Enabled());
  // Each start gives one more shot.
  EXPECT_TRUE(T.Start());
  ASSERT_TRUE(WaitUntil([&] { return Fired >= 2; }));
  Wait(50);
  EXPECT_EQ(Fired, 2);
}

TEST_F(VxTimerTest, ZeroIntervalStartFailsAndChangesNothing) {
  int Fired = 0;
  TVxTimer T(0, [&](TVxTimer*) { ++Fired; });
  EXPECT_FALSE(T.Start());
  EXPECT_FALSE(T.Enabled());
  T.SetEnabled(true);
  EXPECT_FALSE(T.Enabled());
  // A negative interval cannot be armed either.
  T.SetInterval(-5);
  EXPECT_FALSE(T.Start());
  EXPECT_FALSE(T.Enabled());
  Wait(20);
  EXPECT_EQ(Fired, 0);
}

TEST_F(VxTimerTest, ZeroIntervalPausesButKeepsEnabled) {
  int Fired = 0;
  TVxTimer T(10, [&](TVxTimer*) { ++Fired; });
  ASSERT_TRUE(T.Start());
  T.SetInterval(0);
  EXPECT_TRUE(T.Enabled());
  const int AtPause = Fired;
  Wait(40);
  EXPECT_EQ(Fired, AtPause);
  T.SetInterval(10);
  EXPECT_TRUE(T.Enabled());
  EXPECT_TRUE(WaitUntil([&] { return Fired > AtPause; }));
}

TEST_F(VxTimerTest, ClearingHandlerPausesAndSettingOneDoesNotStart) {
  int Fired = 0;
  TVxTimer T(10);
  ASSERT_TRUE(T.Start());  // no handler yet: fires into nothing
  T.SetOnTimer([&](TVxTimer*) { ++Fired; });
  ASSERT_TRUE(WaitUntil([&] { return Fired >= 1; }));
  T.SetOnTimer(nullptr);
  EXPECT_TRUE(T.Enabled());
  T.SetOnTimer([&](TVxTimer*) { ++Fired; });
  const int AtPause = Fired;
  Wait(40);
  EXPECT_EQ(Fired, AtPause);
  EXPECT_TRUE(T.Enabled());
  T.SetEnabled(true);  // an explicit start arms it again
  EXPECT_TRUE(WaitUntil([&] { return Fired > AtPause; }));
}

TEST_F(VxTimerTest, RestartBeginsANewPeriod) {
  const int Interval = 60;
  QElapsedTimer Clock;
  qint64 RestartedAt = -1;
  qint64 FiredAt = -1;
  TVxTimer T(Interval, [&](TVxTimer*) {
    if (FiredAt < 0) FiredAt = Clock.elapsed();
  });
  T.SetStopWhenFired(true);
  Clock.start();
  ASSERT_TRUE(T.Start());
  Wait(30);
  // A late wake-up may already have let the first period run out; the
  // restart is only meaningful while the timer has not fired.
  if (FiredAt >= 0) GTEST_SKIP() << "event loop woke too late to test the restart";
  RestartedAt = Clock.elapsed();
  ASSERT_TRUE(T.Start());
  ASSERT_TRUE(WaitUntil([&] { return FiredAt >= 0; }));
  // Allow a few milliseconds for clock granularity.
  EXPECT_GE(FiredAt - RestartedAt, Interval - 3);
}

TEST_F(VxTimerTest, DestroyedInsideItsOwnHandler) {
  int Fired = 0;
  auto T = std::make_unique<TVxTimer>(5);
  T->SetOnTimer([&](TVxTimer*) {
    ++Fired;
    T.reset();
  });
  ASSERT_TRUE(T->Start());
  ASSERT_TRUE(WaitUntil([&] { return Fired >= 1; }));
  Wait(30);
  EXPECT_EQ(Fired, 1);
  EXPECT_EQ(T, nullptr);
}

TEST_F(VxTimerTest, DestroyedWhileRunningNeverFires) {
  int Fired = 0;
  {
    TVxTimer T(5, [&](TVxTimer*) { ++Fired; });
    ASSERT_TRUE(T.Start());
  }
  Wait(30);
  EXPECT_EQ(Fired, 0);
  // Timers created afterwards work as before.
  TVxTimer Next(5, [&](TVxTimer*) { ++Fired; });
  ASSERT_TRUE(Next.Start());
  EXPECT_TRUE(WaitUntil([&] { return Fired >= 1; }));
}

// The one-shot call: once per start, from the event loop, a restart
// begins again, Stop and destruction cancel it.
TEST_F(VxTimerTest, SingleShotFiresOncePerStart) {
  int Fired = 0;
  TVxSingleShot S([&] { ++Fired; });
  EXPECT_FALSE(S.Active());
  EXPECT_EQ(S.Delay(), 0);
  ASSERT_TRUE(S.Start());
  EXPECT_TRUE(S.Active());
  EXPECT_EQ(Fired, 0);  // never from inside Start
  ASSERT_TRUE(WaitUntil([&] { return Fired >= 1; }));
  Wait(20);
  EXPECT_EQ(Fired, 1);
  EXPECT_FALSE(S.Active());
  // Started twice before the loop runs: still one call.
  S.Start();
  S.Start();
  ASSERT_TRUE(WaitUntil([&] { return Fired >= 2; }));
  Wait(20);
  EXPECT_EQ(Fired, 2);
}

TEST_F(VxTimerTest, SingleShotStoppedOrDestroyedNeverFires) {
  int Fired = 0;
  TVxSingleShot S([&] { ++Fired; }, 5);
  EXPECT_EQ(S.Delay(), 5);
  ASSERT_TRUE(S.Start());
  S.Stop();
  EXPECT_FALSE(S.Active());
  {
    TVxSingleShot Gone([&] { ++Fired; });
    ASSERT_TRUE(Gone.Start());
  }
  Wait(30);
  EXPECT_EQ(Fired, 0);
}

TEST_F(VxTimerTest, SingleShotDestroyedInsideItsOwnHandler) {
  int Fired = 0;
  std::unique_ptr<TVxSingleShot> S;
  S = std::make_unique<TVxSingleShot>([&] {
    ++Fired;
    S.reset();
  });
  ASSERT_TRUE(S->Start());
  ASSERT_TRUE(WaitUntil([&] { return Fired >= 1; }));
  Wait(20);
  EXPECT_EQ(Fired, 1);
  EXPECT_EQ(S, nullptr);
}

// A handler that raises (memory run out in a delayed regeneration, say)
// passes the error on to the event loop's caller and leaves the timer as
// it was: started again it fires, and it is destroyed, also from its
// handler, as ever.
TEST_F(VxTimerTest, AHandlerThatRaisesLeavesTheTimerWhole) {
  // Runs the event loop until the handler has raised once.
  auto RunUntilRaised = [] {
    QDeadlineTimer Deadline(2000);
    while (!Deadline.hasExpired()) {
      try {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      } catch (const std::bad_alloc&) {
        return true;
      }
    }
    return false;
  };
  int Fired = 0;
  bool Raise = true;
  auto T = std::make_unique<TVxTimer>(5, [&](TVxTimer*) {
    ++Fired;
    if (Raise) throw std::bad_alloc();
  });
  ASSERT_TRUE(T->Start());
  ASSERT_TRUE(RunUntilRaised());
  Raise = false;
  const int After = Fired;
  ASSERT_TRUE(T->Start());
  EXPECT_TRUE(WaitUntil([&] { return Fired > After; }));
  T.reset();

  std::unique_ptr<TVxSingleShot> S;
  S = std::make_unique<TVxSingleShot>([&] {
    ++Fired;
    if (Raise) throw std::bad_alloc();
    S.reset();
  });
  Raise = true;
  ASSERT_TRUE(S->Start());
  ASSERT_TRUE(RunUntilRaised());
  Raise = false;
  ASSERT_TRUE(S->Start());
  EXPECT_TRUE(WaitUntil([&] { return S == nullptr; }));
}

}  // namespace
