#pragma once
// Window timers as the classic programs have them, and the event pump. A timer ticks every
// Interval milliseconds while Enabled and Interval > 0 (Interval 0 means stopped); a tick
// raises one Timer event, and a timer that could not tick for a while (the program was
// busy) raises one event, not a burst to catch up. A handler still running is not entered
// again by its own timer. The engine behind them is injectable: the program uses Qt's,
// tests step time with ManualTimerEngine.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantaro {

class TimerEngine;

class Timer {
 public:
  // `form` names the window the timer belongs to in error reports ("Chart: RedrawTimer_Timer").
  explicit Timer(std::string name = "Timer1", int interval = 0, bool enabled = true, std::string form = "");
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  const std::string& Name() const { return name_; }
  int Interval() const { return interval_; }
  // 0 stops the timer; error 380 outside 0..65535. A change restarts the countdown.
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  // Enabling restarts the countdown; disabling stops it.
  void SetEnabled(bool on);
  // Is a tick due at all (Enabled and Interval > 0)?
  bool Running() const { return enabled_ && interval_ > 0; }
  // The Timer event.
  std::function<void()> onTimer;
  // Raised by the engine; ignores the tick while a handler of this timer still runs. The
  // handler runs inside the layer's trap: an error is reported and the timer goes on.
  void Fire();
  int64_t TickCount() const { return ticks_; }

 private:
  void Rearm();
  std::string name_;
  std::string form_;
  int interval_;
  bool enabled_;
  bool inHandler_ = false;
  int64_t ticks_ = 0;
  TimerEngine* engine_ = nullptr;  // where the timer is armed
  friend class TimerEngine;
};

class TimerEngine {
 public:
  virtual ~TimerEngine() = default;
  // Starts (or restarts) the countdown of a running timer.
  virtual void Arm(Timer& t) = 0;
  virtual void Disarm(Timer& t) = 0;
  // Lets pending window events run once (timers that are due included).
  virtual void DoEvents() = 0;
  // Milliseconds since some start.
  virtual double NowMs() const = 0;

 protected:
  static void SetArmed(Timer& t, TimerEngine* e) { t.engine_ = e; }
};

// The installed engine (a manual one until the program installs Qt's).
TimerEngine& Timers();
std::unique_ptr<TimerEngine> SetTimerEngine(std::unique_ptr<TimerEngine> engine);

// Test time: nothing happens until the test moves the clock.
class ManualTimerEngine : public TimerEngine {
 public:
  ~ManualTimerEngine() override;
  void Arm(Timer& t) override;
  void Disarm(Timer& t) override;
  // Idle time passes: every tick that falls due is raised in time order.
  void Advance(double ms);
  // Busy time passes: no events; overdue timers tick once at the next DoEvents or Advance.
  void Stall(double ms) { now_ += ms; }
  // Raises each overdue timer once, then runs the extra hook.
  void DoEvents() override;
  double NowMs() const override { return now_; }
  int doEventsCount() const { return doEventsCount_; }
  // Called by every DoEvents (tests simulate a click arriving while a loop waits).
  std::function<void()> onDoEvents;

 private:
  struct Slot {
    Timer* timer;
    double due;
  };
  void RunDue(double upTo, bool eachOnce);
  std::vector<Slot> slots_;
  double now_ = 0;
  int doEventsCount_ = 0;
};

}  // namespace vantaro
