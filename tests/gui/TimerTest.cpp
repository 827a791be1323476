// TTimer against the fake platform's manual clock (ticks at exact multiples, stopping, restarting
// on a new interval, several timers in time order, handlers that stop or free timers), and one
// check that Qt's timers tick at all.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "kit/FakePlatform.h"
#include "orvex/platform/gui/Application.h"
#include "orvex/platform/gui/Platform.h"
#include "orvex/platform/gui/Timer.h"

namespace ox {
namespace {

class TimerFake : public ::testing::Test {
 protected:
  testkit::FakePlatformScope fake;
  std::vector<std::int64_t> ticks;
  std::function<void(TObject*)> Record() {
    return [this](TObject*) { ticks.push_back(fake->Now()); };
  }
};

TEST_F(TimerFake, TicksAtEachIntervalUntilDisabled) {
  TTimer timer;
  timer.SetInterval(60);
  timer.SetOnTimer(Record());
  fake->Advance(59);
  EXPECT_TRUE(ticks.empty());
  fake->Advance(131);  // to 190
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{60, 120, 180}));
  timer.SetEnabled(false);
  fake->Advance(1000);
  EXPECT_EQ(ticks.size(), 3u);
  EXPECT_FALSE(timer.Running());
  timer.SetEnabled(true);  // counts again from now (1190)
  fake->Advance(60);
  EXPECT_EQ(ticks.back(), 1250);
}

TEST_F(TimerFake, ChangingTheIntervalRestartsTheCount) {
  TTimer timer;
  timer.SetInterval(100);
  timer.SetOnTimer(Record());
  fake->Advance(90);
  timer.SetInterval(50);  // from 90: next at 140
  fake->Advance(110);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{140, 190}));
  timer.SetInterval(0);
  fake->Advance(500);
  EXPECT_EQ(ticks.size(), 2u);
}

TEST_F(TimerFake, NoHandlerNoTicking) {
  TTimer timer;
  timer.SetInterval(10);
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(fake->RunningTimers(), 0);
  timer.SetOnTimer(Record());
  EXPECT_TRUE(timer.Running());
  timer.SetOnTimer(nullptr);
  fake->Advance(100);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(TimerFake, SeveralTimersFireInTimeOrder) {
  std::vector<String> log;
  TTimer a, b;
  a.SetInterval(30);
  b.SetInterval(45);
  a.SetOnTimer([&](TObject*) { log.push_back("a" + std::to_string(fake->Now())); });
  b.SetOnTimer([&](TObject*) { log.push_back("b" + std::to_string(fake->Now())); });
  fake->Advance(100);
  EXPECT_EQ(log, (std::vector<String>{"a30", "b45", "a60", "a90", "b90"}));
}

TEST_F(TimerFake, HandlersMayStopOrFreeTimers) {
  auto other = std::make_unique<TTimer>();
  TTimer self;
  int selfTicks = 0, otherTicks = 0;
  self.SetInterval(10);
  other->SetInterval(10);
  // Started first, so due first at 10: stops itself and frees the other before it runs.
  self.SetOnTimer([&](TObject* sender) {
    ++selfTicks;
    static_cast<TTimer*>(sender)->SetEnabled(false);
    other.reset();
  });
  other->SetOnTimer([&](TObject*) { ++otherTicks; });
  fake->Advance(100);
  EXPECT_EQ(selfTicks, 1);
  EXPECT_EQ(otherTicks, 0);
  EXPECT_EQ(fake->RunningTimers(), 0);
}

TEST(TimerFakeLifetime, ATimerMayOutliveThePlatform) {
  auto timer = std::make_unique<TTimer>();
  int ticks = 0;
  {
    testkit::FakePlatformScope fake;
    timer->SetInterval(5);
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    fake->Advance(12);
    ASSERT_EQ(ticks, 2);
  }
  timer->SetInterval(7);  // the platform is gone: nothing to start, nothing to crash
  EXPECT_EQ(timer->Interval(), 7);
  // Its peer went with the old platform: a later platform's clock does not reach it.
  testkit::FakePlatformScope later;
  later->Advance(100);
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(later->RunningTimers(), 0);
  timer.reset();
  EXPECT_EQ(later->RunningTimers(), 0);
}

TEST(TimerQt, TicksFromTheEventLoop) {
  int ticks = 0;
  TTimer timer;
  timer.SetInterval(5);
  timer.SetOnTimer([&](TObject*) { ++ticks; });
  // Bounded by the number of passes; only the count is checked, never the timing.
  for (int i = 0; i < 2000 && ticks < 3; ++i) {
    Application().ProcessMessages();
    if (ticks < 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GE(ticks, 3);
}

}  // namespace
}  // namespace ox
