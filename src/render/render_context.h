#pragma once
// The working context of one pane stage, shared by the drawing procedures: the inputs, the
// window side and the per-chart state, with the yielding rule and the error trap.
#include <cmath>
#include <exception>
#include <new>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/services.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "render/pane_inputs.h"

namespace vantaro::render {

// PPV reads: every entry is converted where it is used.
inline double Num(const PPV& ppv, int i) { return ppv[i].Number(); }
inline int32_t Lng(const PPV& ppv, int i) { return ppv[i].Long(); }
inline bool IsOne(const PPV& ppv, int i) { return ppv[i].EqualsOne(); }
// "true": converts to a nonzero number or reads as true.
inline bool IsTrue(const PPV& ppv, int i) { return ppv[i].IsSet() || ppv[i].ValOf() != 0; }
inline OleColor Color(const PPV& ppv, int i) { return static_cast<OleColor>(ppv[i].Long()); }
inline std::string Text(const PPV& ppv, int i) { return ppv[i].Text(); }
// Text pieces joined in one buffer.
inline std::string Join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s.append(p.data(), p.size());
  return s;
}
// One character of the symbol font (or any single-byte code).
inline std::string Chr(int code) { return std::string(1, static_cast<char>(code)); }

// "Object variable or With block variable not set": a missing input.
inline constexpr int kErrObjectNotSet = 91;

struct Context {
  const PaneRenderInputs& in;
  PaneHost& host;
  PaneRenderState& state;
  // The pane kind being drawn (0 outside a pane): errors are remembered per pane.
  int kind = 0;

  const PPV& ppv() const {
    if (!in.ppv) RaiseError(kErrObjectNotSet);
    return *in.ppv;
  }
  const PriceSeries& bars() const {
    if (!in.bars) RaiseError(kErrObjectNotSet);
    return *in.bars;
  }
  bool Abort() const { return host.AbortDrawing(); }
  // Lets pending events run; true when a handler asked the drawing to stop.
  bool Pump() const {
    DoEvents();
    return host.AbortDrawing();
  }
  // One drawing step of the yielding rule; true when the drawing is to stop.
  bool Step() {
    if (++state.DrawStepCount > 25) {
      state.DrawStepCount = 0;
      return Pump();
    }
    return false;
  }
};

// Reports an error once per procedure, pane kind and number until the procedure succeeds.
void ReportOnce(PaneRenderState& state, const std::string& where, int kind, int number,
                const std::string& description);
void ClearReported(PaneRenderState& state, const std::string& where, int kind);

// Runs a procedure with its own error trap; false when it failed (after the report).
template <class F>
bool Trapped(PaneRenderState& state, const char* where, int kind, F&& body) {
  try {
    body();
    ClearReported(state, where, kind);
    return true;
  } catch (const VbError& e) {
    ReportOnce(state, where, kind, e.number(), e.description());
  } catch (const std::bad_alloc&) {
    ReportOnce(state, where, kind, kErrOutOfMemory, ErrorDescription(kErrOutOfMemory));
  } catch (const std::exception& e) {
    ReportOnce(state, where, kind, kErrInvalidCall, e.what());
  }
  return false;
}

// Element i of a bar array (1..N), bounds-checked.
inline int32_t BarAt(const std::vector<int32_t>& a, int64_t i) {
  if (i < 0 || i >= static_cast<int64_t>(a.size())) RaiseError(kErrSubscript);
  return a[static_cast<size_t>(i)];
}

}  // namespace vantaro::render
