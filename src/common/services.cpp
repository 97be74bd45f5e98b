/*
 * Sends each request to the matching hook in one shared Services object, or to a plain fallback on
 * standard error or the standard library while that hook is empty. The hook is looked up at every
 * call, so one installed later takes effect from the next call on.
 */
#include "common/services.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>

#include "common/vb_error.h"

namespace vantaro {

Services& AppServices() {
  static Services s;
  return s;
}

void ReportUnexpectedError(const std::string& where, int number, const std::string& description) {
  auto& s = AppServices();
  if (s.reportUnexpectedError) {
    s.reportUnexpectedError(where, number, description.empty() ? ErrorDescription(number) : description);
    return;
  }
  // Only the fallback drops a cancel; an installed reporter receives it.
  if (number == kErrCancel) return;
  std::fprintf(stderr, "Unexpected error in %s: Error: %d  %s\n", where.c_str(), number,
               (description.empty() ? ErrorDescription(number) : description).c_str());
}

int MsgBox(const std::string& prompt, int style, const std::string& title) {
  auto& s = AppServices();
  if (s.msgBox) return s.msgBox(prompt, style, title);
  std::fprintf(stderr, "%s%s%s\n", title.c_str(), title.empty() ? "" : ": ", prompt.c_str());
  // The low three bits hold the button set: vbYesNo | vbExclamation is 52, and 52 & 7 gives 4, so
  // the answer is vbYes.
  switch (style & 7) {
    case vbYesNo:
    case vbYesNoCancel: return vbYes;
    case vbAbortRetryIgnore: return vbAbort;
    case vbRetryCancel: return vbCancel;
    default: return vbOK;
  }
}

namespace {
int gYieldDepth = 0;
}  // namespace

void DoEvents() {
  auto& s = AppServices();
  if (!s.doEvents) return;
  // Counted by a destructor so that the depth falls again even when an event throws.
  struct Depth {
    Depth() { ++gYieldDepth; }
    ~Depth() { --gYieldDepth; }
  } depth;
  s.doEvents();
}

void WaitForEvents() {
  DoEvents();
  std::this_thread::sleep_for(std::chrono::microseconds(500));
}

int YieldDepth() { return gYieldDepth; }

std::string AppPath() {
  auto& s = AppServices();
  if (s.appPath) return s.appPath();
  // With an error code the lookup does not throw; on failure the path is empty.
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

void ShowPathReadError(const std::string& folder) {
  auto& s = AppServices();
  if (s.showPathReadError) {
    s.showPathReadError(folder);
    return;
  }
  std::fprintf(stderr, "Cannot read the folder %s\n", folder.c_str());
}

double ClockMs() {
  auto& s = AppServices();
  if (s.clockMs) return s.clockMs();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace vantaro
