#pragma once
// The working context of one printed page, shared by the printer routines: the chart's view,
// the page surface, the page's own state and quantities, and the small helpers they share.
#include <cmath>
#include <cstdint>
#include <string>

#include <exception>
#include <vector>

#include "common/ppv.h"
#include "common/services.h"
#include "common/price_series.h"
#include "common/vb_error.h"
#include "platform/surface.h"
#include "print/print_view.h"
#include "render/render_context.h"
#include "shell/core/shell_globals.h"

namespace vantaro::print {

using render::Join;

// "Object variable or With block variable not set": a part of the view is missing.
inline constexpr int kErrNoObject = 91;

struct PageContext {
  const PrintView& v;
  Surface& p;
  PageState& st;
  PageMetrics m;

  const PPV& ppv() const {
    if (!v.in.ppv) RaiseError(kErrNoObject);
    return *v.in.ppv;
  }
  const PriceSeries& bars() const {
    if (!v.in.bars) RaiseError(kErrNoObject);
    return *v.in.bars;
  }
  double Num(int i) const { return ppv()[i].Number(); }
  bool IsOne(int i) const { return ppv()[i].EqualsOne(); }
  // A switch that "is set": a non-zero number or a true text.
  bool IsSet(int i) const { return ppv()[i].IsSet() || ppv()[i].ValOf() != 0; }
  OleColor Color(int i) const { return static_cast<OleColor>(ppv()[i].Long()) & 0xFFFFFFu; }
  std::string Text(int i) const { return ppv()[i].Text(); }
  static bool Colour() { return Globals::ColorPrinting; }
  // The colour of an element: its configured colour in colour printing, else black.
  OleColor Pick(int i) const { return Colour() ? Color(i) : vbBlack; }
  // Twips across in the current horizontal scale (scale width over the paper width).
  double TwX(double twips) const { return twips * p.ScaleWidth() / m.paperWidth; }
};

// Element i of a bar array, bounds-checked (error 9).
inline int32_t At(const std::vector<int32_t>& a, int64_t i) {
  if (i < 0 || i >= static_cast<int64_t>(a.size())) RaiseError(kErrSubscript);
  return a[static_cast<size_t>(i)];
}
inline double AtD(const std::vector<double>& a, int64_t i) {
  if (i < 0 || i >= static_cast<int64_t>(a.size())) RaiseError(kErrSubscript);
  return a[static_cast<size_t>(i)];
}

inline std::string Chr(int code) { return std::string(1, static_cast<char>(code)); }

// White (16777215) prints black.
inline OleColor NoWhite(OleColor c) { return (c & 0xFFFFFFu) == vbWhite ? vbBlack : c; }

// Runs a printer routine that traps its own errors: reported as `where` (once a page), then
// it ends.
template <class F>
bool TrappedRoutine(PageState& st, const char* where, F&& body) {
  CaughtError error;
  try {
    body();
    return true;
  } catch (const std::exception&) {
    error = CurrentError();
  }
  if (error.number != kErrCancel && st.reported.insert(where).second)
    ReportUnexpectedError(where, error.number, error.description);
  return false;
}

}  // namespace vantaro::print
