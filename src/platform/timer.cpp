/*
 * Runs interval timers on a replaceable engine. Changing a timer's interval or enabled state takes
 * it off its engine and, if it is running, arms it on the current one. The manual engine keeps its
 * own clock, which moves only as RunDue raises the timers that have come due.
 */
#include "platform/timer.h"

#include <algorithm>

#include "common/vb_error.h"
#include "platform/handler_trap.h"

namespace vantaro {

Timer::Timer(std::string name, int interval, bool enabled, std::string form)
    : name_(std::move(name)), form_(std::move(form)), interval_(interval), enabled_(enabled) {
  if (interval < 0 || interval > 65535) RaiseError(kErrInvalidProperty);
  Rearm();
}

Timer::~Timer() {
  if (engine_) engine_->Disarm(*this);
}

// Restarts the countdown even when the value set is unchanged.
void Timer::Rearm() {
  if (engine_) engine_->Disarm(*this);
  if (Running()) Timers().Arm(*this);
}

void Timer::SetInterval(int ms) {
  if (ms < 0 || ms > 65535) RaiseError(kErrInvalidProperty);
  interval_ = ms;
  Rearm();
}

void Timer::SetEnabled(bool on) {
  enabled_ = on;
  Rearm();
}

void Timer::Fire() {
  // A tick that arrives while the handler is still running, say through DoEvents, is dropped, not
  // queued.
  if (inHandler_ || !Running()) return;
  inHandler_ = true;
  ++ticks_;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{inHandler_};
  if (!onTimer) return;
  // Copied first: the handler may close the window and free this timer.
  const std::string form = form_, name = name_;
  RunHandler([&] { return form.empty() ? name + "_Timer" : HandlerText(form, name, "Timer"); }, onTimer);
}

namespace {
std::unique_ptr<TimerEngine>& CurrentEngine() {
  static std::unique_ptr<TimerEngine> engine = std::make_unique<ManualTimerEngine>();
  return engine;
}
}  // namespace

TimerEngine& Timers() { return *CurrentEngine(); }
// Returns the previous engine; timers armed on it are not moved to the new one until they are
// rearmed.
std::unique_ptr<TimerEngine> SetTimerEngine(std::unique_ptr<TimerEngine> engine) {
  if (!engine) engine = std::make_unique<ManualTimerEngine>();
  std::swap(CurrentEngine(), engine);
  return engine;
}

ManualTimerEngine::~ManualTimerEngine() {
  for (auto& s : slots_) SetArmed(*s.timer, nullptr);
}

void ManualTimerEngine::Arm(Timer& t) {
  Disarm(t);
  slots_.push_back({&t, now_ + t.Interval()});
  SetArmed(t, this);
}

void ManualTimerEngine::Disarm(Timer& t) {
  std::erase_if(slots_, [&](const Slot& s) { return s.timer == &t; });
  SetArmed(t, nullptr);
}

void ManualTimerEngine::RunDue(double upTo, bool eachOnce) {
  // Raises due timers in time order; a handler may arm, disarm or delete timers.
  std::vector<Timer*> fired;
  for (;;) {
    auto it = std::min_element(slots_.begin(), slots_.end(), [](const Slot& a, const Slot& b) { return a.due < b.due; });
    if (it == slots_.end() || it->due > upTo) break;
    Timer* t = it->timer;
    if (eachOnce && std::find(fired.begin(), fired.end(), t) != fired.end()) break;
    now_ = std::max(now_, it->due);
    // The next tick counts from this one, so a late timer never bursts.
    it->due = now_ + t->Interval();
    fired.push_back(t);
    // The handler may change slots_, so the iterator is not used after this call.
    t->Fire();
  }
  now_ = std::max(now_, upTo);
}

// Overdue timers go first, then the clock steps from tick to tick: a 10 ms timer armed at 0 ticks
// at 10 and 20 during Advance(25), is next due at 30, and the clock stops at 25.
void ManualTimerEngine::Advance(double ms) {
  RunDue(now_, true);
  RunDue(now_ + ms, false);
}

void ManualTimerEngine::DoEvents() {
  ++doEventsCount_;
  RunDue(now_, true);
  if (onDoEvents) onDoEvents();
}

}  // namespace vantaro
