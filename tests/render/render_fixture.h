/*
 * Lets a test run the drawing code without a real window and then read back what was drawn, asked
 * and reported. RecordingHost hands its surfaces to the renderer, and Ops and Lines filter their
 * records in drawing order. ServicesScope swaps the global services for recording ones and puts
 * the old ones back when it ends, so it must be alive before drawing starts and until drawing is
 * done. Flags holds the redraw requests that go in with each call.
 */
#pragma once
// A recording window for the renderer's tests: six recording surfaces as the panes, the
// date strip's width, the stop request and scripted services (events, messages, errors).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/services.h"
#include "platform/pixel_surface.h"
#include "render/fibonacci_lines.h"
#include "render/pane_renderer.h"
#include "render/titles.h"
#include "sample_chart.h"

namespace vantaro::testing {

class RecordingHost : public PaneHost {
 public:
  explicit RecordingHost(int w0 = 540, int paneHeight = 300, int scaleRoom = 52) : w0_(w0) {
    // Index 0 gets a surface too, so pane kinds index directly; InnerWindow hands out just 1 to 6.
    // The room added lies beyond the date strip's width.
    for (auto& p : panes) p = std::make_unique<RecordingSurface>(w0 + scaleRoom, paneHeight);
  }
  Surface* InnerWindow(int kind) override {
    return kind >= 1 && kind <= 6 ? panes[static_cast<size_t>(kind)].get() : nullptr;
  }
  bool TitleBarVisible(int kind) const override { return titleBars[static_cast<size_t>(kind)]; }
  void SetCaption(const std::string& c) override { captions.push_back(c); }
  bool IsMinimised() const override { return minimised; }
  int32_t DateStripWidthPixels() const override { return w0_; }
  bool AbortDrawing() const override { return abort; }
  // Not null even without a picture: an empty Picture stands for none.
  const Picture* BackgroundPicture() const override { return &picture; }
  void EnterPointsAbort(FiboSets& s) override {
    ++promptAborts;
    s.AbortEntering();
  }
  RecordingSurface& pane(int k) { return *panes[static_cast<size_t>(k)]; }

  std::array<std::unique_ptr<RecordingSurface>, 7> panes;
  std::array<bool, 7> titleBars{};
  std::vector<std::string> captions;
  bool minimised = false;
  bool abort = false;
  Picture picture;
  int promptAborts = 0;

 private:
  int w0_;
};

// Installs recording services for one test and restores the previous ones.
class ServicesScope {
 public:
  // The installed functions capture this object, so they must not be called after it is gone; the
  // destructor's restore ensures that.
  ServicesScope() : saved_(AppServices()) {
    AppServices().doEvents = [this] {
      ++pumps;
      // The count is raised first, so the hook sees 1 at the first pump.
      if (onPump) onPump(pumps);
    };
    AppServices().msgBox = [this](const std::string& prompt, int, const std::string& title) {
      messages.push_back(title + "|" + prompt);
      return static_cast<int>(vbOK);
    };
    AppServices().reportUnexpectedError = [this](const std::string& where, int number, const std::string&) {
      errors.push_back(where + "|" + std::to_string(number));
    };
  }
  ~ServicesScope() { AppServices() = saved_; }
  int pumps = 0;
  std::function<void(int)> onPump;
  std::vector<std::string> messages, errors;

 private:
  Services saved_;
};

struct Flags {
  std::vector<bool> redraw = std::vector<bool>(7, false), repaint = std::vector<bool>(7, false);
  // The view points into this object, which must outlive its use.
  PaneFlags view() { return {&redraw, &repaint}; }
};

// Records of one operation (and colour, when given).
inline std::vector<DrawRecord> Ops(const RecordingSurface& s, const std::string& op) {
  std::vector<DrawRecord> out;
  for (const auto& r : s.records())
    if (r.op == op) out.push_back(r);
  return out;
}
inline std::vector<DrawRecord> Lines(const RecordingSurface& s, OleColor rgb) {
  std::vector<DrawRecord> out;
  for (const auto& r : s.records())
    if (r.op == "Line" && r.rgb == rgb) out.push_back(r);
  return out;
}

}  // namespace vantaro::testing
