// The Qt event loop: when posted handlers and timers run, and how Run and Quit end.
#include "platform/qt/qt_event_loop.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace varneth {
namespace {

using Order = std::vector<std::string>;

class QtEventLoopTest : public ::testing::Test {
 protected:
  // Pumps events for `ms` milliseconds of wall time.
  void PumpFor(int64_t ms) {
    const int64_t end = loop.NowMs() + ms;
    while (loop.NowMs() < end) {
      loop.ProcessEvents();
      loop.Sleep(1);
    }
  }

  // Pumps until `done` holds, for at most five seconds; returns whether it came to hold.
  template <typename Done>
  bool PumpUntil(Done done) {
    const int64_t end = loop.NowMs() + 5000;
    while (!done() && loop.NowMs() < end) {
      loop.ProcessEvents();
      loop.Sleep(1);
    }
    return done();
  }

  QtEventLoop loop;
};

TEST_F(QtEventLoopTest, SleepMovesTheClockAtLeastThatFar) {
  const int64_t start = loop.NowMs();
  loop.Sleep(30);
  EXPECT_GE(loop.NowMs() - start, 30);
}

TEST_F(QtEventLoopTest, PostedHandlerWaitsForTheNextPump) {
  bool ran = false;
  loop.Post([&] { ran = true; });
  loop.Sleep(20);
  EXPECT_FALSE(ran) << "sleeping must not run handlers";
  loop.ProcessEvents();
  EXPECT_TRUE(ran);
}

TEST_F(QtEventLoopTest, PostedHandlersRunOnceInPostingOrder) {
  Order order;
  for (const char* name : {"a", "b", "c"}) loop.Post([&order, name] { order.push_back(name); });
  loop.ProcessEvents();
  loop.ProcessEvents();
  EXPECT_EQ(order, (Order{"a", "b", "c"}));
}

TEST_F(QtEventLoopTest, AHandlerThatQueuesItselfAgainCannotHoldThePump) {
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    loop.Post(again);
  };
  loop.Post(again);
  loop.ProcessEvents();
  EXPECT_GE(runs, 1);
  EXPECT_LE(runs, 2);
  loop.ProcessEvents();
  EXPECT_GE(runs, 2);
}

TEST_F(QtEventLoopTest, AHandlerThatPumpsLetsTheQueuedHandlersRun) {
  // What a waiting command does: the click queued behind it runs inside its wait.
  Order order;
  loop.Post([&] {
    order.push_back("wait");
    loop.ProcessEvents();
    order.push_back("woke");
  });
  loop.Post([&] { order.push_back("click"); });
  loop.ProcessEvents();
  EXPECT_EQ(order, (Order{"wait", "click", "woke"}));
}

TEST_F(QtEventLoopTest, AHandlerThatPumpsLetsTimersTick) {
  int ticks = 0;
  auto timer = loop.MakeTimer([&] { ++ticks; });
  timer->SetInterval(5);
  timer->Start();
  bool ticked = false;
  loop.Post([&] { ticked = PumpUntil([&] { return ticks > 0; }); });
  loop.ProcessEvents();
  EXPECT_TRUE(ticked);
}

TEST_F(QtEventLoopTest, TimerFiresWhilePumpingButNotWhileSleeping) {
  int ticks = 0;
  auto timer = loop.MakeTimer([&] { ++ticks; });
  timer->SetInterval(20);
  timer->Start();
  EXPECT_TRUE(timer->IsActive());
  loop.Sleep(120);
  EXPECT_EQ(ticks, 0);
  loop.ProcessEvents();
  EXPECT_EQ(ticks, 1) << "the ticks that came due while sleeping are merged into one";
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
}

TEST_F(QtEventLoopTest, ATimerDoesNotTickInsideItsOwnTick) {
  // The handler pumps for longer than the interval: the ticks due meanwhile come after it.
  int ticks = 0, depth = 0, deepest = 0;
  auto timer = loop.MakeTimer([&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    if (ticks == 1) PumpFor(60);
    --depth;
  });
  timer->SetInterval(5);
  timer->Start();
  EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
  EXPECT_EQ(deepest, 1);
}

TEST_F(QtEventLoopTest, IntervalZeroKeepsAnActiveTimerSilent) {
  int ticks = 0;
  auto timer = loop.MakeTimer([&] { ++ticks; });
  timer->SetInterval(0);
  timer->Start();
  EXPECT_TRUE(timer->IsActive());
  EXPECT_EQ(timer->Interval(), 0);
  PumpFor(60);
  EXPECT_EQ(ticks, 0);

  // A positive interval wakes the active timer, and 0 silences it again without stopping it.
  timer->SetInterval(5);
  EXPECT_TRUE(PumpUntil([&] { return ticks > 0; }));
  timer->SetInterval(0);
  const int silencedAt = ticks;
  PumpFor(60);
  EXPECT_EQ(ticks, silencedAt);
  EXPECT_TRUE(timer->IsActive());
}

TEST_F(QtEventLoopTest, StopSilencesATimer) {
  int ticks = 0;
  auto timer = loop.MakeTimer([&] { ++ticks; });
  timer->SetInterval(5);
  timer->Start();
  ASSERT_TRUE(PumpUntil([&] { return ticks > 0; }));
  timer->Stop();
  EXPECT_FALSE(timer->IsActive());
  const int stoppedAt = ticks;
  PumpFor(60);
  EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(QtEventLoopTest, AHeldTimerStaysSilentAndTicksOnceAfterTheHold) {
  int ticks = 0;
  auto timer = loop.MakeTimer([&] { ++ticks; });
  timer->SetInterval(5);
  timer->Start();
  {
    TimerHold hold;
    PumpFor(60);
    EXPECT_EQ(ticks, 0);
  }
  ASSERT_TRUE(PumpUntil([&] { return ticks > 0; }));
  // Stopped during a hold, a timer owes nothing afterwards.
  ticks = 0;
  {
    TimerHold hold;
    PumpFor(30);
    timer->Stop();
  }
  PumpFor(30);
  EXPECT_EQ(ticks, 0);
}

// While a request waits, the window repaints, but neither the game's timers nor the handlers
// posted as input would be run: they come at the next full pump, in their order.
TEST_F(QtEventLoopTest, WhileARequestWaitsOnlyTheWindowsRunAndTheRestComesAfter) {
  class CountingWidget : public QWidget {
   public:
    int paints = 0;

   protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
  } widget;
  widget.resize(40, 30);
  widget.show();
  PumpFor(20);
  widget.paints = 0;

  Order order;
  int ticks = 0;
  auto timer = loop.MakeTimer([&] { ++ticks; });
  timer->SetInterval(5);
  timer->Start();
  loop.Post([&] { order.push_back("a"); });
  widget.update();
  for (int i = 0; i < 10; ++i) {
    loop.ProcessNonInputEvents();
    if (i == 3) loop.Post([&] { order.push_back("b"); });
    loop.Sleep(10);
  }
  EXPECT_GT(widget.paints, 0);
  EXPECT_EQ(ticks, 0);
  EXPECT_TRUE(order.empty());
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2 && ticks > 0; }));
  EXPECT_EQ(order, (Order{"a", "b"}));
}

// Closing the window while a request waits asks the loop to end, so the program closes through
// its normal shutdown once the request is over.
TEST_F(QtEventLoopTest, ACloseRequestWhileARequestWaitsIsTaken) {
  class ClosingWidget : public QWidget {
   public:
    explicit ClosingWidget(EventLoop& loop) : loop_(loop) {}

   protected:
    void closeEvent(QCloseEvent*) override { loop_.Quit(); }

   private:
    EventLoop& loop_;
  } widget(loop);
  widget.show();
  QCoreApplication::postEvent(&widget, new QCloseEvent);
  loop.ProcessNonInputEvents();
  EXPECT_TRUE(loop.QuitRequested());
}

TEST_F(QtEventLoopTest, SettingTheIntervalDoesNotStartAStoppedTimer) {
  int ticks = 0;
  auto timer = loop.MakeTimer([&] { ++ticks; });
  timer->SetInterval(5);
  EXPECT_EQ(timer->Interval(), 5);
  EXPECT_FALSE(timer->IsActive());
  PumpFor(60);
  EXPECT_EQ(ticks, 0);
}

TEST_F(QtEventLoopTest, TimerMayDestroyItselfInItsHandler) {
  int ticks = 0;
  std::unique_ptr<Timer> timer;
  timer = loop.MakeTimer([&] {
    ++ticks;
    timer.reset();
  });
  timer->SetInterval(5);
  timer->Start();
  PumpFor(60);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(timer, nullptr);
}

TEST_F(QtEventLoopTest, RunWithALimitRunsHandlersAndReturnsAfterIt) {
  bool ran = false;
  loop.Post([&] { ran = true; });
  const int64_t start = loop.NowMs();
  loop.Run(100);
  const int64_t took = loop.NowMs() - start;
  EXPECT_TRUE(ran);
  EXPECT_GE(took, 95);
  EXPECT_LT(took, 1500);
  EXPECT_FALSE(loop.QuitRequested());
}

TEST_F(QtEventLoopTest, QuitEndsRunAndStaysRequested) {
  auto timer = loop.MakeTimer([&] { loop.Quit(); });
  timer->SetInterval(20);
  timer->Start();
  int64_t start = loop.NowMs();
  loop.Run(10000);
  EXPECT_LT(loop.NowMs() - start, 5000);
  EXPECT_TRUE(loop.QuitRequested());

  // Once the program is closing, a later Run returns at once.
  start = loop.NowMs();
  loop.Run(2000);
  EXPECT_LT(loop.NowMs() - start, 1000);
  EXPECT_TRUE(loop.QuitRequested());
}

TEST_F(QtEventLoopTest, QuitEndsEveryNestedRun) {
  bool innerReturned = false;
  loop.Post([&] {
    loop.Post([&] { loop.Quit(); });
    loop.Run(10000);
    innerReturned = true;
  });
  const int64_t start = loop.NowMs();
  loop.Run(10000);
  EXPECT_TRUE(innerReturned);
  EXPECT_LT(loop.NowMs() - start, 5000);
}

TEST_F(QtEventLoopTest, HandlersStillQueuedWhenTheLoopGoesNeverRun) {
  bool ran = false;
  {
    QtEventLoop other;
    other.Post([&] { ran = true; });
  }
  loop.ProcessEvents();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace varneth
