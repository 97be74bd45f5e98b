// LoadRoutines.SelectData: ordering, range cut, cleaning, spike filter, volume range,
// period compression, last-N cut, divisor and multiplier, high/low clamps.
#include "data/select_data.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <numeric>

#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"
#include "data/load_routines.h"

namespace vantaro::LoadRoutines {

namespace {

constexpr int32_t kVolumeLimit = 2147484;  // 2147483647 / 1000, rounded
constexpr double kEightDigits = 99999999.0;

int64_t FloorDiv(int64_t x, int64_t y) { return x >= 0 ? x / y : -((-x + y - 1) / y); }

// Whole day and second of the day of a date value, rounded to the second as the date
// functions do (negative values keep a forward time fraction).
struct DaySecond {
  int64_t day;
  int64_t second;
};
DaySecond SplitDaySecond(double date) {
  // Daily bars are whole days: no rounding needed.
  if (date >= 0 && date < 1e8) {
    const auto day = static_cast<int64_t>(date);
    if (static_cast<double>(day) == date) return {day, 0};
  }
  // Far outside the calendar: refuse instead of converting garbage into integers.
  if (!(std::fabs(date) < 1e8)) RaiseError(kErrOverflow);
  double linear = date;
  if (date < 0) {
    const double day = std::trunc(date);
    linear = day + std::fabs(date - day);
  }
  double day = std::floor(linear);
  double secs = std::round((linear - day) * 86400.0);
  if (secs >= 86400.0) {
    day += 1;
    secs -= 86400.0;
  }
  return {static_cast<int64_t>(day), static_cast<int64_t>(secs)};
}

inline int64_t PeriodIndexOf(PeriodUnit unit, double date) {
  const DaySecond ds = SplitDaySecond(date);
  switch (unit) {
    case PeriodUnit::Second: return ds.day * 86400 + ds.second;
    case PeriodUnit::Minute: return FloorDiv(ds.day * 86400 + ds.second, 60);
    case PeriodUnit::Hour: return FloorDiv(ds.day * 86400 + ds.second, 3600);
    case PeriodUnit::Day: return ds.day;
    // Day 1 (31 December 1899) was a Sunday: weeks run Sunday to Saturday.
    case PeriodUnit::Week: return FloorDiv(ds.day - 1, 7);
    case PeriodUnit::Month:
    case PeriodUnit::Quarter:
    case PeriodUnit::Year: {
      const DateParts p = SplitDate(date);
      if (unit == PeriodUnit::Year) return p.year;
      if (unit == PeriodUnit::Quarter) return int64_t{p.year} * 4 + (p.month - 1) / 3;
      return int64_t{p.year} * 12 + p.month;
    }
  }
  return 0;
}

// Empty, an empty text, 0, or the zero date in any form ("30-Dec-1899" from a list column).
bool IsNoDate(const Variant& v) {
  if (v.IsEmpty()) return true;
  if (v.IsText()) {
    const std::string t = Trim(v.Text());
    if (t.empty() || (IsNumeric(t) && CDbl(t) == 0)) return true;
    return v.IsDateLike() && v.DateSerial() == 0;
  }
  return v.Number() == 0;
}

struct Arrays {
  std::vector<double>& D;
  std::vector<int32_t>&O, &H, &L, &C, &V;
  void Copy(int32_t to, int32_t from) {
    D[to] = D[from];
    O[to] = O[from];
    H[to] = H[from];
    L[to] = L[from];
    C[to] = C[from];
    V[to] = V[from];
  }
};

// Orders bars 1..n by date; bars of the same date keep their file order.
void SortByDate(PriceSeries& s, int32_t n) {
  std::vector<int32_t> perm(static_cast<size_t>(n));
  std::iota(perm.begin(), perm.end(), 1);
  std::stable_sort(perm.begin(), perm.end(), [&](int32_t a, int32_t b) { return s.D[a] < s.D[b]; });
  auto apply = [&](auto& arr) {
    auto copy = arr;
    for (int32_t i = 0; i < n; ++i) arr[static_cast<size_t>(i) + 1] = copy[static_cast<size_t>(perm[i])];
  };
  apply(s.D);
  apply(s.O);
  apply(s.H);
  apply(s.L);
  apply(s.C);
  apply(s.V);
}

// Divides by k, halves to the even neighbour; exact, so eight-digit prices keep their last digit.
template <int32_t K>
void DivideAll(std::vector<int32_t>& x, int32_t n) {
  int32_t* p = x.data();
  for (int32_t b = 1; b <= n; ++b) {
    const int32_t v = p[b];
    int32_t q = v / K;
    const int32_t rem = v - q * K;
    const int32_t twice = 2 * (rem < 0 ? -rem : rem);  // |rem| < K <= 1000000: no overflow
    if (twice > K || (twice == K && (q & 1))) q += v < 0 ? -1 : 1;
    p[b] = q;
  }
}

void DivideAllBy(std::vector<int32_t>& x, int32_t n, int64_t k) {
  switch (k) {
    case 10: return DivideAll<10>(x, n);
    case 100: return DivideAll<100>(x, n);
    case 1000: return DivideAll<1000>(x, n);
    case 10000: return DivideAll<10000>(x, n);
    case 100000: return DivideAll<100000>(x, n);
    case 1000000: return DivideAll<1000000>(x, n);
    default: break;
  }
  for (int32_t b = 1; b <= n; ++b) {
    const int64_t v = x[b];
    int64_t q = v / k;
    const int64_t rem = v - q * k;
    const int64_t twice = 2 * (rem < 0 ? -rem : rem);
    if (twice > k || (twice == k && (q % 2 != 0))) q += v < 0 ? -1 : 1;
    x[b] = static_cast<int32_t>(q);
  }
}

// Scales every price of bars 1..n by m / k. With no multiplier the division is exact
// integer arithmetic; otherwise double precision, rounded half to even.
void ScaleAll(std::vector<int32_t>& x, int32_t n, float m, int64_t k) {
  if (m == 1.0f) return DivideAllBy(x, n, k);
  const double md = m, kd = static_cast<double>(k);
  for (int32_t b = 1; b <= n; ++b) x[b] = CLng(md * static_cast<double>(x[b]) / kd);
}

void SelectDataSteps(PPV& ppv, PriceSeries& s) {
  const int32_t n = s.UBoundC();
  const auto size = static_cast<size_t>(n) + 1;
  if (s.D.size() < size || s.O.size() < size || s.H.size() < size || s.L.size() < size || s.V.size() < size)
    RaiseError(kErrSubscript);
  // 1. The security's fraction setting replaces what the reader put into entry 16.
  ppv[PPVNonDecimal] = Variant(Settings().GetSetting("NonDecimal", ppv[PPVSecurity].Text(), "0"));
  if (n < 1) {
    s.Clear();
    return;
  }
  Arrays a{s.D, s.O, s.H, s.L, s.C, s.V};
  auto& D = s.D;
  auto& O = s.O;
  auto& H = s.H;
  auto& L = s.L;
  auto& C = s.C;
  auto& V = s.V;

  // 2-4. Working values.
  const int32_t wanted = CLng(ppv[PPVLoadPeriods].ValOf());
  const bool tsl = IEquals(ppv[PPVFormat].Text(), "TSL");
  double first = (tsl || IsNoDate(ppv[PPVStartDate])) ? D[1] : ppv[PPVStartDate].DateSerial();
  double last = (tsl || IsNoDate(ppv[PPVEndDate])) ? D[n] : ppv[PPVEndDate].DateSerial();
  const PeriodUnit unit = PeriodUnitOf(ppv[PPVTimePeriod].Text());
  const int32_t periods = CLng(ppv[PPVNumberofPeriods].ValOf());

  // 5-6. Ordering by date, only when a date goes back by at least one unit.
  bool disorder = false;
  for (int64_t prev = PeriodIndexOf(unit, D[0]), i = 1; i <= n; ++i) {
    const int64_t cur = PeriodIndexOf(unit, D[i]);
    if (cur < prev) {
      disorder = true;
      break;
    }
    prev = cur;
  }
  if (disorder) {
    SortByDate(s, n);
    DoEvents();
  }

  // 7. Range limits, compared to the minute.
  auto minute = [](double d) { return PeriodIndexOf(PeriodUnit::Minute, d); };
  if (minute(last) < minute(first)) first = D[1];
  if (minute(D[n]) < minute(first)) first = D[1];
  if (minute(D[1]) >= minute(last)) last = D[n];
  int32_t startIndex = 1;
  if (minute(D[1]) < minute(first)) {
    const int64_t mf = minute(first);
    for (int32_t i = 1; i <= n; ++i) {
      if (minute(D[i]) >= mf) {
        startIndex = i;
        break;
      }
    }
  }
  if (minute(D[1]) >= minute(last)) {
    MsgBox("Last Load Date is BEFORE beginning of data", vbOKOnly, "Date Error");
    s.Clear();
    return;
  }
  int32_t endIndex = n;
  if (minute(D[n]) >= minute(last)) {
    const int64_t lastDay = PeriodIndexOf(PeriodUnit::Day, last);
    for (int32_t i = 1; i <= n; ++i) {
      if (PeriodIndexOf(PeriodUnit::Day, D[i]) > lastDay) {
        endIndex = i - 1;
        break;
      }
    }
  }

  // 8. Compaction: a missing open takes the close; bars without high, low or close go.
  int32_t w = startIndex;
  for (int32_t i = startIndex; i <= endIndex; ++i) {
    if (O[i] == 0) O[i] = C[i];
    if (H[i] != 0 && L[i] != 0 && C[i] != 0) {
      if (w != i) a.Copy(w, i);
      ++w;
    }
  }
  endIndex = w - 1;

  // 9. Spike threshold over the whole arrays, accumulated in single precision.
  float sum = 0;
  for (int32_t i = 2; i <= n; ++i) {
    const int64_t d = static_cast<int64_t>(C[i]) - C[i - 1];
    sum = static_cast<float>(static_cast<double>(sum) + static_cast<double>(d < 0 ? -d : d));
  }
  // A single bar has no neighbours and no spikes: no threshold (and no 0 / 0).
  const float threshold =
      n > 1 ? static_cast<float>(200.0 * static_cast<double>(sum) / static_cast<double>(n - 1)) : 0.0f;

  // 10. Spike filter: a single price far from both neighbours that agree takes the previous one.
  // For whole numbers x: x > t exactly when x > floor(t), and x < t when x < ceil(t).
  const auto above = static_cast<int64_t>(std::floor(static_cast<double>(threshold)));
  const auto below = static_cast<int64_t>(std::ceil(static_cast<double>(threshold)));
  auto absDiff = [](int64_t a, int64_t b) { return a > b ? a - b : b - a; };
  for (std::vector<int32_t>* xp : {&O, &H, &L, &C}) {
    int32_t* X = xp->data();
    for (int32_t i = startIndex + 1; i <= endIndex - 1; ++i) {
      if (absDiff(X[i - 1], X[i]) > above && absDiff(X[i + 1], X[i]) > above && absDiff(X[i - 1], X[i + 1]) < below)
        X[i] = X[i - 1];
    }
  }

  // 11. Volumes into range: tenths until none is above the limit.
  if (startIndex <= endIndex) {
    int32_t maxV = *std::max_element(V.begin() + startIndex, V.begin() + endIndex + 1);
    while (maxV > kVolumeLimit) {
      DivideVolumeBy10(V, startIndex, endIndex);
      maxV /= 10;
    }
  }

  // 12. Compression: every group is anchored at its first bar and carries the date of its last.
  int32_t j = 1;
  int32_t i = startIndex;
  int64_t anchor = PeriodIndexOf(unit, D[i]);
  do {
    double nd = D[i];
    int32_t no = O[i], nh = H[i], nl = L[i], nc = C[i], nv = V[i];
    int32_t g = 1;
    int64_t next = 0;
    bool haveNext = false;
    while (i + g <= endIndex) {
      next = PeriodIndexOf(unit, D[i + g]);
      haveNext = true;
      if (next - anchor >= periods) break;
      const int32_t b = i + g;
      nd = D[b];
      nh = std::max(nh, H[b]);
      nl = std::min(nl, L[b]);
      nc = C[b];
      nv = AddL(nv, V[b]);
      haveNext = false;
      ++g;
    }
    D[j] = nd;
    O[j] = no;
    H[j] = nh;
    L[j] = nl;
    C[j] = nc;
    V[j] = nv;
    ++j;
    i += g;
    if (i <= endIndex) anchor = haveNext ? next : PeriodIndexOf(unit, D[i]);
  } while (i <= endIndex);
  endIndex = j - 1;

  // 13. Keep the last `wanted` bars.
  if (wanted > 0 && endIndex > wanted) {
    const int32_t from = endIndex - wanted + 1;
    for (int32_t t = 0; t < wanted; ++t) a.Copy(1 + t, from + t);
    endIndex = wanted;
  }

  // 14-15. Cut the arrays; the date one bar period before the first bar.
  s.Resize(endIndex);
  const int32_t nn = endIndex;
  D[0] = DateAdd(PeriodInterval(unit), -static_cast<double>(periods), D[1]);

  // 16. Scale by source.
  ScaleChoice sc;
  const std::string tag = ppv[PPVFormat].Text();
  if (IEquals(tag, "CSI")) {
    sc = CSIScale(CLng(ppv[PPVRL].ValOf()));
  } else if (IEquals(tag, "KVS")) {
    sc = {1, CLng(ppv[PPVPriceDivisor].ValOf())};
  } else {
    sc = DetectDivisor(O, H, L, C, nn);
  }

  // 17. The security's load multiplier.
  float m = CSng(Val(Settings().GetSetting("LoadMultiplier", ppv[PPVSecurity].Text() + "-" + ppv[PPVSymbol].Text(), "1")));
  if (!(m > 0)) m = 1;

  // 18. Eight-digit limit: fewer decimals while the highest high, or the deepest price below
  // zero of a back-adjusted series, would need more digits.
  int32_t maxH = 0;
  double deepest = 0;
  double top = 0, bottom = 0;  // the extreme prices, for the 32-bit test of the multiplier
  for (int32_t b = 1; b <= nn; ++b) {
    maxH = std::max(maxH, H[b]);
    for (const std::vector<int32_t>* xp : {&O, &H, &L, &C}) {
      const double x = (*xp)[b];
      if (x < 0) deepest = std::max(deepest, -x);
      top = std::max(top, x);
      bottom = std::min(bottom, x);
    }
  }
  const double widest = std::max(static_cast<double>(maxH), deepest);
  int64_t k = sc.k;
  int32_t divisor = sc.divisor;
  const auto lowerDivisor = [&] {
    k = sc.k;
    divisor = sc.divisor;
    for (;;) {
      const double hMax = widest > 0 ? static_cast<double>(m) * widest / static_cast<double>(k) : 0.0;
      if (hMax > kEightDigits && divisor >= 10) {
        divisor = CLng(divisor / 10.0);
        k *= 10;
      } else {
        break;
      }
    }
  };
  lowerDivisor();
  // A multiplier that carries the prices beyond 32 bits would fail every load of the security,
  // and its setting is reached only from a chart of it: the prices are loaded without it.
  const double factor = static_cast<double>(m) / static_cast<double>(k);
  if (m != 1.0f && (top * factor >= 2147483647.5 || bottom * factor < -2147483648.5)) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(m));
    MsgBox("The prices of " + Trim(ppv[PPVSecurity].Text()) + " multiplied by its load multiplier of " +
               FormatNumber(std::strtod(text, nullptr)) +
               " are too large to be charted, so they are loaded without it. Set a smaller load multiplier "
               "from the chart's Edit menu.",
           vbOKOnly, "Warning:");
    m = 1;
    lowerDivisor();
  }
  ppv[PPVPriceDivisor] = Variant(divisor);

  // 19. Apply the factor m / k.
  if (!(m == 1.0f && k == 1)) {
    for (std::vector<int32_t>* xp : {&O, &H, &L, &C}) ScaleAll(*xp, nn, m, k);
  }

  // 20. High and low enclose open and close.
  for (int32_t b = 1; b <= nn; ++b) {
    if (H[b] < L[b]) L[b] = H[b];
    if (H[b] < O[b]) H[b] = O[b];
    if (H[b] < C[b]) H[b] = C[b];
    if (O[b] < L[b]) L[b] = O[b];
    if (C[b] < L[b]) L[b] = C[b];
  }
}

void FailSelectData(PriceSeries& s, int number, const std::string& description) {
  s.Clear();
  MsgBox("Unexpected error in \"Select Data\".", vbOKOnly, "");
  ReportUnexpectedError("LoadRoutines: SelectData", number, description);
}

}  // namespace

void DivideVolumeBy10(std::vector<int32_t>& v, const int32_t& first, const int32_t& last) {
  const int64_t lo = std::max<int64_t>(first, 0);
  const int64_t hi = std::min<int64_t>(last, static_cast<int64_t>(v.size()) - 1);
  for (int64_t i = lo; i <= hi; ++i) v[static_cast<size_t>(i)] /= 10;
}

PeriodUnit PeriodUnitOf(std::string_view code) {
  const std::string c = LCase(code);
  if (c == "n") return PeriodUnit::Minute;
  if (c == "h") return PeriodUnit::Hour;
  if (c == "d" || c == "y") return PeriodUnit::Day;
  if (c == "w" || c == "ww") return PeriodUnit::Week;
  if (c == "m") return PeriodUnit::Month;
  if (c == "q") return PeriodUnit::Quarter;
  if (c == "yyyy") return PeriodUnit::Year;
  if (c == "s") return PeriodUnit::Second;
  RaiseError(kErrInvalidCall);
}

std::string_view PeriodInterval(PeriodUnit unit) {
  switch (unit) {
    case PeriodUnit::Second: return "s";
    case PeriodUnit::Minute: return "n";
    case PeriodUnit::Hour: return "h";
    case PeriodUnit::Day: return "d";
    case PeriodUnit::Week: return "ww";
    case PeriodUnit::Month: return "m";
    case PeriodUnit::Quarter: return "q";
    case PeriodUnit::Year: return "yyyy";
  }
  return "d";
}

int64_t PeriodIndex(PeriodUnit unit, double date) { return PeriodIndexOf(unit, date); }

ScaleChoice DetectDivisor(const std::vector<int32_t>& o, const std::vector<int32_t>& h,
                          const std::vector<int32_t>& l, const std::vector<int32_t>& c, int32_t n) {
  // Bits: 1 units, 2 tens, 4 hundreds, 8 thousands, of the last four characters of the text.
  static const std::array<uint8_t, 10000> kLastFour = [] {
    std::array<uint8_t, 10000> t{};
    for (int a = 0; a < 10000; ++a)
      t[static_cast<size_t>(a)] = static_cast<uint8_t>((a % 10 ? 1 : 0) | ((a / 10) % 10 ? 2 : 0) |
                                                       ((a / 100) % 10 ? 4 : 0) | ((a / 1000) % 10 ? 8 : 0));
    return t;
  }();
  unsigned used = 0;
  auto mark = [&](int32_t v) {
    const int64_t x = v;
    if (x >= 1000) {
      used |= kLastFour[static_cast<size_t>(x % 10000)];
    } else if (x <= -1000) {
      used |= kLastFour[static_cast<size_t>((-x) % 10000)];
    } else if (x <= -100) {
      used |= 8u | kLastFour[static_cast<size_t>(-x)];  // "-abc": the sign stands in the thousands place
    } else {
      used |= 1;  // shorter than four characters: blank in the units position
    }
  };
  const int32_t last = std::min<int32_t>(n, static_cast<int32_t>(std::min({o.size(), h.size(), l.size(), c.size()})) - 1);
  for (int32_t i = 1; i <= last && !(used & 1); ++i) {
    mark(o[i]);
    mark(h[i]);
    mark(l[i]);
    mark(c[i]);
  }
  if (used & 1) return {1, 10000};
  if (used & 2) return {10, 1000};
  if (used & 4) return {100, 100};
  if (used & 8) return {1000, 10};
  return {10000, 1};
}

ScaleChoice CSIScale(int32_t code) {
  switch (code) {
    case -4: return {1, 1000000};
    case -3: return {1, 100000};
    case -2: return {1, 10000};
    case -1: return {1, 1000};
    // The reader keeps the file's whole number for these codes: its divisor is the code's.
    case 0: return {1, 1};
    case 1: return {1, 10};
    case 2: return {1, 100};
    case 3: return {1, 1000};
    case 4: return {1, 10000};
    case 5: return {1, 100000};
    case 6: return {1, 1000000};
    default: return {1, 10000000};
  }
}

void SelectData(PPV& ppv, PriceSeries& s) {
  try {
    SelectDataSteps(ppv, s);
  } catch (const VbError& e) {
    FailSelectData(s, e.number(), e.description());
  } catch (const std::bad_alloc&) {
    FailSelectData(s, kErrOutOfMemory, ErrorDescription(kErrOutOfMemory));
  }
}

}  // namespace vantaro::LoadRoutines
