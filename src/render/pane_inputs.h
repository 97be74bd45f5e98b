#pragma once
// What the pane renderer reads and where it draws: a plain view of one chart's bars,
// properties, indicator series, signal table and value ranges (the chart window fills it
// from its engine state before each pane stage), the window side it draws into, and the
// renderer's own per-chart state (step counter, mouse fractions, multiplier notes).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/multiplier_note.h"
#include "common/ppv.h"
#include "common/price_series.h"
#include "common/signal_table.h"
#include "common/vb_error.h"
#include "layout/core/pane_table.h"
#include "platform/surface.h"

namespace vantaro {

// A read-only view of one series owned by the chart. It keeps the vector, not its buffer,
// so a series re-sized by a handler that ran during a yield is still read safely; every
// element read is bounds-checked (error 9, as an index outside the array).
template <class T>
class SeriesView {
 public:
  SeriesView() = default;
  SeriesView(const std::vector<T>& v) : v_(&v) {}  // NOLINT: binds to the chart's vector
  SeriesView(const std::vector<T>&&) = delete;
  T at(int64_t i) const {
    if (i < 0 || i >= static_cast<int64_t>(v_->size())) RaiseError(kErrSubscript);
    return (*v_)[static_cast<size_t>(i)];
  }
  // The upper bound of the array (size - 1); -1 when empty.
  int32_t UBound() const { return static_cast<int32_t>(v_->size()) - 1; }
  // Whether elements first..last lie in the array, and its elements for reading them so.
  bool Holds(int64_t first, int64_t last) const { return first >= 0 && last < static_cast<int64_t>(v_->size()); }
  const T* Data() const { return v_->data(); }

 private:
  static const std::vector<T>& Empty() {
    static const std::vector<T> e;
    return e;
  }
  const std::vector<T>* v_ = &Empty();
};

// The Fibonacci sets of the chart tool, shared by every chart: at most 10 sets of two bars,
// elements 1..FiboCount used, 0 meaning not picked.
struct FiboSets {
  int32_t FiboCount = 0;
  std::array<int32_t, 12> FiboPoint1{}, FiboPoint2{};
  bool FiboEnteringPoint1 = false, FiboEnteringPoint2 = false;
  // The state change of `EnterPoints.cmdAbort_Click`: entry flags cleared, the last set
  // dropped (its points stay as they are).
  void AbortEntering() {
    FiboEnteringPoint1 = FiboEnteringPoint2 = false;
    if (FiboCount > 0) --FiboCount;
  }
};

// The chart's data as the renderer reads it. Arrays are indexed as the chart holds them
// (bars 1..N, balance lines and gator 1..N+8, IWYMax/IWYMin by pane kind 1..6).
// A pane stage lets events run, and a handler may then scroll, reload or redraw the date
// strip: what such a handler replaces wholesale (the grid list, the value ranges) is copied
// here, and the rest is read through its owner with every read checked.
struct PaneRenderInputs {
  const PPV* ppv = nullptr;
  const PriceSeries* bars = nullptr;
  SeriesView<float> AO, AC, EO;                                    // 1..N
  SeriesView<float> BLLong, BLMedium, BLShort, AligUp, AligDn;     // 1..N+8, 0 = no value
  SeriesView<int32_t> FracUp, FracDn;                              // 1..PPVZoomEnd
  SeriesView<int32_t> BarColor;                                    // 1..N
  const SignalTable* signalTable = nullptr;
  std::array<float, 7> IWYMax{}, IWYMin{};                         // by kind, copied
  int32_t EOStartBar = 0, EOEndBar = 0;
  const PaneTable* panes = nullptr;
  int32_t LineWidthLevel = 1;
  // A copy of the chart's stored vertical-grid bars (the date strip's hand-over); empty = none.
  std::vector<int32_t> gridBars;
  // The shared Fibonacci sets; nullptr = none.
  FiboSets* fibo = nullptr;
};

// The window side of the renderer: the pane picture boxes, title bars, caption, the date
// strip's width, the stop request and the background picture holder.
class PaneHost {
 public:
  virtual ~PaneHost() = default;
  // InnerWindow(kind) for kinds 1..6; nullptr when the pane does not exist.
  virtual Surface* InnerWindow(int kind) = 0;
  virtual bool TitleBarVisible(int /*kind*/) const { return false; }
  virtual void SetCaption(const std::string& /*caption*/) {}
  virtual bool IsMinimised() const { return false; }
  // Width W0 of the date strip InnerWindow(0) in pixels.
  virtual int32_t DateStripWidthPixels() const = 0;
  // `AbortDrawing`, read after every yield (handlers set it while events run).
  virtual bool AbortDrawing() const = 0;
  // The picture in BGPic; nullptr or an empty picture when there is none.
  virtual const Picture* BackgroundPicture() const { return nullptr; }
  // `EnterPoints.cmdAbort_Click` (the window also unloads the prompt).
  virtual void EnterPointsAbort(FiboSets& sets) { sets.AbortEntering(); }
};

// How the renderer draws long series: by device columns where the items outnumber the pane's
// pixel columns (Auto), item by item through the surface's calls (Literal, the reference
// form), or by columns whatever their number (Columns). Both forms leave the same pixels.
enum class SeriesForm { Auto, Literal, Columns };

// What the renderer keeps per chart between calls.
struct PaneRenderState {
  SeriesForm seriesForm = SeriesForm::Auto;
  int32_t DrawStepCount = 0;
  float IWStartFraction = 0, IWEndFraction = 0;
  MultiplierNote LeftMultiplier, RightMultiplier;

  // Errors already reported, by procedure and pane kind, with their number: the same error
  // of the same procedure is reported once until that procedure next succeeds.
  std::map<std::pair<std::string, int>, int> reportedErrors;
  // The fraction denominator last warned about ("Unknown non-decimal format: "); the
  // warning opens once per value, not at every drawing.
  bool denominatorWarned = false;
  double warnedDenominator = 0;
};

}  // namespace vantaro
