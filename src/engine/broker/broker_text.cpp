/*
 * Writes the broker orders for one bar as plain text. BuildBrokerInstructions runs a Builder,
 * which appends the heading, then the long entries and exits, then the short ones, to text_, and
 * hands the result over at the end; an error on the way is caught and leaves the text empty.
 * entry_ is cleared for each side and set by its zone and stop steps, so the "No ... orders." line
 * has to come after those and before the exits. The sentence openings double as search keys for
 * the colouring in broker_format.cpp.
 */
#include "engine/broker/broker_text.h"

#include <array>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "common/price_text.h"
#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro {

namespace {

// Beyond this many steps a fractional line exit jumps close to the line before stepping;
// a whole-tick (decimal) exit always may, since its steps are exact in double precision.
constexpr double kMaxFractionalSteps = double{1 << 22};

template <class T>
T At(const std::vector<T>& v, int64_t i) {
  if (i < 0 || static_cast<uint64_t>(i) >= v.size()) RaiseError(kErrSubscript);
  return v[static_cast<size_t>(i)];
}

// The balance lines go through the same bounds check as the vectors: an index outside the data
// raises the subscript error and so ends the build.
float At(std::span<const float> v, int64_t i) {
  if (i < 0 || static_cast<uint64_t>(i) >= v.size()) RaiseError(kErrSubscript);
  return v[static_cast<size_t>(i)];
}

// INT32_MIN has no positive counterpart in 32 bits, so negating it must be stopped before it
// happens.
int32_t AbsL(int32_t v) {
  if (v == INT32_MIN) RaiseError(kErrOverflow);
  return v < 0 ? -v : v;
}

// The level list of one side: positions 1..5, position 5 always 0 and the end of every scan.
struct LevelList {
  std::array<int32_t, 6> level{};
  std::array<std::string, 6> name{};
  void Swap(int a, int b) {
    std::swap(level[a], level[b]);
    std::swap(name[a], name[b]);
  }
};

// Good for one Run, which moves text_ out. It keeps a reference to the input, which must stay
// alive until Run returns.
class Builder {
 public:
  Builder(const BrokerInput& in, int32_t cp) : in_(in), cp_(cp) {}

  void Run(BrokerInstructions& out) {
    const PPV& ppv = in_.ppv;
    const double zoomStart = ppv[PPVZoomStart].Number();
    const double zoomEnd = ppv[PPVZoomEnd].Number();
    if (cp_ < zoomStart || cp_ > zoomEnd) cp_ = CLng(zoomEnd);
    // Stored before any text is made, so a build that fails later still reports the bar it was
    // working on.
    out.bar = cp_;
    fractional_ = ppv[PPVNonDecimal].Number() != 0;

    Heading();
    if (in_.signals.at(CLng(zoomEnd), kSigComputed) != 0) {
      entry_ = false;
      LongZone();
      LongStops();
      if (!entry_) text_ += std::string("(") + "No Long orders." + ")" + kLineBreak;
      LongExits();
      if (ppv[PPVZQShortsInc].EqualsOne()) {
        entry_ = false;
        ShortZone();
        ShortStops();
        if (!entry_) text_ += std::string("(") + "No Short orders." + ")" + kLineBreak;
        ShortExits();
      }
    }
    while (!text_.empty() && (text_.back() == '\n' || text_.back() == '\r' || text_.back() == ' ')) text_.pop_back();
    // The blank keeps a closing ")" apart from the break. Without it the formatter would see
    // ")\r\n" after the last order and set a bullet on the empty line below.
    text_ += std::string(" ") + kParagraphBreak;

    out.longEntryColor = Colour(PPVZQHitsLEntryCol);
    out.longExitColor = Colour(PPVZQHitsLExitCol);
    out.shortEntryColor = Colour(PPVZQHitsSEntryCol);
    out.shortExitColor = Colour(PPVZQHitsSExitCol);
    out.text = std::move(text_);
    // Set last, after the colours have been read too, so an error in any step leaves it false.
    out.built = true;
  }

 private:
  // Int rounds down before CLng, which by itself would round to the nearest: 255.7 gives 255, not
  // 256.
  int32_t Colour(int index) const { return CLng(Int(in_.ppv[index].Number())); }
  bool On(int index) const { return in_.ppv[index].EqualsOne(); }
  std::string P(double value) const { return Globals::FormatNonDecimal(in_.ppv, value); }
  int32_t H(int32_t i) const { return At(in_.bars.H, i); }
  int32_t L(int32_t i) const { return At(in_.bars.L, i); }
  int32_t C(int32_t i) const { return At(in_.bars.C, i); }
  int32_t Cell(int col) const { return in_.signals.at(cp_, col); }
  int32_t GreenRed(int32_t a) const { return in_.greenRed(a); }
  // The sum is made in 64 bits so it can't overflow. At the last bar it still has an element to
  // read, as the lines run past the bars.
  float Green() const { return At(in_.blShort, int64_t{cp_} + 1); }
  float Red() const { return At(in_.blMedium, int64_t{cp_} + 1); }

  // The formatter counts on this layout: security, date, empty line, title-bar text, empty line.
  // Another break here would shift the centred lines and the first bullet.
  void Heading() {
    const PPV& ppv = in_.ppv;
    const double date = At(in_.bars.D, cp_);
    text_ += ppv[PPVSecurity].Text();
    const std::string symbol = ppv[PPVSymbol].Text();
    if (!symbol.empty()) text_ += " - " + symbol;
    text_ += kLineBreak;
    text_ += "Produced: " + FormatDate(date, "dddd, mmmm d, yyyy");
    const std::string period = ppv[PPVTimePeriod].Text();
    if (IEquals(period, "n") || IEquals(period, "h")) text_ += " at " + FormatDate(date, "hh:nn");
    text_ += kParagraphBreak;
    text_ += Trim(in_.titleBarString(cp_));
    text_ += kParagraphBreak;
  }

  // Needs the Zone+ cell at -1, two green bars in a row, a rising close and a close above blLong.
  // cp_ must be above 1 because the bar before is read. A close of 1250 with a tick of 5 asks for
  // 1255.
  void LongZone() {
    if (!On(PPVZQZInc) || cp_ <= 1 || Cell(kSigZonePlus) != -1) return;
    if (GreenRed(cp_ - 1) != 1 || GreenRed(cp_) != 1) return;
    // The line is widened to double because a 32-bit close turned into a float could be rounded:
    // 16777217 would become 16777216.
    if (!(C(cp_) > C(cp_ - 1)) || !(static_cast<double>(At(in_.blLong, cp_)) < C(cp_))) return;
    text_ += std::string("Place a buy stop to buy 1 unit on close") + " if close is " +
             P(AddL(C(cp_), in_.tickSize)) + " or higher. (Zone+)" + kLineBreak;
    entry_ = true;
  }

  void ShortZone() {
    if (!On(PPVZQZInc) || cp_ <= 1 || Cell(kSigZoneMinus) != -1) return;
    if (GreenRed(cp_ - 1) != -1 || GreenRed(cp_) != -1) return;
    if (!(C(cp_) < C(cp_ - 1)) || !(static_cast<double>(At(in_.blLong, cp_)) > C(cp_))) return;
    text_ += std::string("Place a sell stop to sell 1 unit on close") + " if close is " +
             P(SubL(C(cp_), in_.tickSize)) + " or lower. (Zone-)" + kLineBreak;
    entry_ = true;
  }

  // A negative cell counts as no stop here; the exits of the opposite side read those. The name is
  // left as it was, since a zero level is never printed.
  void Put(int pos, int col, const char* name) {
    const int32_t v = Cell(col);
    if (v > 0) {
      levels_.level[pos] = v;
      levels_.name[pos] = name;
    } else {
      levels_.level[pos] = 0;
    }
  }

  // Groups of equal levels, one sentence each, in list order.
  void Sentences(const char* verb, const char* unitsText, const char* direction) {
    auto& lv = levels_.level;
    // Expects the positive levels packed at the front with equal ones side by side, as both
    // callers arrange. A first level of zero means there is nothing to say.
    if (lv[1] <= 0) return;
    int k = 1;
    // Levels 1250, 1250, 1260, 0 give a sentence for 2 units at 1250 with both names, then one for
    // 1 unit at 1260, and stop at the zero.
    for (;;) {
      int count = 1;
      std::string group = Trim(levels_.name[k]);
      // The test for a positive level matters at k = 4: a zero there equals the closing zero at 5,
      // and k would run on past the end of the array.
      while (lv[k + 1] == lv[k] && lv[k] > 0) {
        ++k;
        ++count;
        group.append(" ").append(Trim(levels_.name[k]));
      }
      if (lv[k] > 0) {
        text_ += verb;
        if (count == 1) {
          text_ += std::string(" 1 unit ") + unitsText;
        } else {
          text_.append(" ").append(std::to_string(count)).append(" units ").append(unitsText);
        }
        text_ += P(lv[k]) + direction + group + ")" + kLineBreak;
        entry_ = true;
      }
      if (lv[k] == 0 || k == 4) break;
      ++k;
    }
  }

  void LongStops() {
    Put(1, kSigFPlus, "F+");
    Put(2, kSigBLPlus, "BL+");
    Put(3, kSigAOPlus, "AO+");
    Put(4, kSigACPlus, "AC+");
    auto& lv = levels_.level;
    // Falling order first, to push the zeros to the end; the second pass then puts the positive
    // levels in rising order. 1260, 0, 1250, 1250 becomes 1260, 1250, 1250, 0 and then 1250, 1250,
    // 1260, 0.
    for (int a = 1; a <= 3; ++a)
      for (int b = a + 1; b <= 4; ++b)
        if (lv[a] < lv[b]) levels_.Swap(a, b);
    for (int a = 1; a <= 3; ++a)
      for (int b = a + 1; b <= 4; ++b)
        if (lv[a] > 0 && lv[b] > 0 && lv[a] > lv[b]) levels_.Swap(a, b);
    Sentences("Place a buy stop to buy", "if price rises to ", " or higher. (");
  }

  void ShortStops() {
    levels_.level.fill(0);  // the names stay; only a positive level's name is read
    Put(1, kSigFMinus, "F-");
    Put(2, kSigBLMinus, "BL-");
    Put(3, kSigAOMinus, "AO-");
    Put(4, kSigACMinus, "AC-");
    auto& lv = levels_.level;
    for (int a = 1; a <= 3; ++a)
      for (int b = a + 1; b <= 4; ++b)
        if (lv[b] < lv[a]) levels_.Swap(a, b);
    // Rising order has put the zeros in front, so the list is shifted down until a positive level
    // leads, with position 5 feeding in zeros: 0, 0, 1230, 1240 becomes 1230, 1240, 0, 0. The last
    // level is the largest, so testing it first keeps the loop from running forever on four zeros.
    if (lv[4] > 0) {
      while (lv[1] == 0)
        for (int p = 1; p <= 4; ++p) {
          lv[p] = lv[p + 1];
          levels_.name[p] = levels_.name[p + 1];
        }
    }
    for (int a = 1; a <= 3; ++a)
      for (int b = a + 1; b <= 4; ++b)
        if (lv[a] > 0 && lv[b] > 0 && lv[a] < lv[b]) levels_.Swap(a, b);
    Sentences("Place a sell stop to sell", "if price falls to ", " or lower. (");
  }

  // Callers test cp_ > 6 first, so the earliest bar asked for is 3.
  bool AllBars(int32_t code) const {
    for (int32_t a = cp_ - 4; a <= cp_; ++a)
      if (GreenRed(a) != code) return false;
    return true;
  }

  void LongExits() {
    if (On(PPVZQPLVCautiousExitInc) && cp_ > 6 && AllBars(1)) {
      text_ += std::string("Long Five Consecutive Bars Exit Strategy") + ": Close all long positions if price falls to " +
               P(SubL(L(cp_), in_.tickSize)) + " or lower. (There have been 5 or more consecutive Green bars.)" +
               kLineBreak;
    }
    if (On(PPVZQPLCautiousExitInc)) {
      // Negative cells are the greyed signals, and the highest of their prices is taken; on a tie
      // the earlier name stays. A price not below the bar's low is replaced by one tick under it:
      // F- at -1240 and AO- at -1250 give 1250, and with a low of 1245 and a tick of 1 the order
      // is at 1244, still named AO-.
      const int32_t f = Cell(kSigFMinus), ao = Cell(kSigAOMinus), ac = Cell(kSigACMinus);
      if (f < 0 || ao < 0 || ac < 0) {
        int32_t v = 0;
        std::string name;
        if (f < 0) v = AbsL(f), name = "F-";
        if (ao < 0 && AbsL(ao) > v) v = AbsL(ao), name = "AO-";
        if (ac < 0 && AbsL(ac) > v) v = AbsL(ac), name = "AC-";
        if (v >= L(cp_)) v = SubL(L(cp_), in_.tickSize);
        if (v > 0) {
          text_ += std::string("Opposite Direction Long Exit Strategy") +
                   ": Close all long positions if price falls to " + P(v) +
                   " or lower.(Take the highest of any greyed sell signals, except BL-. ie. " + name + ")" + kLineBreak;
        }
      }
    }
    // Compared in single precision, like the lines and the stepping in LineExitPrice. Of the green
    // and red lines the higher one is used, and a high below it gives no sentence.
    const float high = static_cast<float>(H(cp_));
    if (On(PPVZQPLRConfidentExitInc)) {
      if (Green() > Red() && high >= Green()) {
        text_ += std::string("Green Line Long Exit Strategy") + ": Close all long positions on close if price falls to " +
                 P(LongLineExitPrice(H(cp_), Green(), in_.tickSize, fractional_)) +
                 " or lower. (Below the Green Balance Line)" + kLineBreak;
      } else if (Green() <= Red() && high >= Red()) {
        text_ += std::string("Green Line Long Exit Strategy") + ": Close all long positions on close if price falls to " +
                 P(LongLineExitPrice(H(cp_), Red(), in_.tickSize, fractional_)) +
                 " or lower. (Below the Green Balance Line. Take the Red Balance Line here because it is above the "
                 "Green Balance Line.)" +
                 kLineBreak;
      }
    }
    if (high >= Red()) {
      text_ += std::string("Red Line Long Exit Strategy") + ": Close all long positions on close if close is " +
               P(LongLineExitPrice(H(cp_), Red(), in_.tickSize, fractional_)) + " or lower. (Below the Red Balance Line.)" +
               kLineBreak;
    }
  }

  void ShortExits() {
    if (On(PPVZQPLVCautiousExitInc) && cp_ > 6 && AllBars(-1)) {
      text_ += std::string(" Short Five Consecutive Bars Exit Strategy") + ":  Close all short positions if price rises to " +
               P(AddL(H(cp_), in_.tickSize)) + " or higher. (There have been 5 or more consecutive Red bars.)" + kLineBreak;
    }
    if (On(PPVZQPLCautiousExitInc)) {
      const int32_t f = Cell(kSigFPlus), ao = Cell(kSigAOPlus), ac = Cell(kSigACPlus);
      if (f < 0 || ao < 0 || ac < 0) {
        int32_t v = 0;
        std::string name;
        if (f < 0) v = AbsL(f), name = "F+";
        // v == 0 means nothing has been picked yet; without that test a search for the lowest
        // price could never leave zero. AO+ at -1260 and AC+ at -1255 give 1255, and a high of
        // 1258 with a tick of 1 lifts it to 1259.
        if (ao < 0 && (AbsL(ao) < v || v == 0)) v = AbsL(ao), name = "AO+";
        if (ac < 0 && (AbsL(ac) < v || v == 0)) v = AbsL(ac), name = "AC+";
        if (H(cp_) >= v) v = AddL(H(cp_), in_.tickSize);
        if (v > 0) {
          text_ += std::string("Opposite Direction Short Exit Strategy") +
                   ": Close all short positions if price rises to " + P(v) +
                   " or higher.(Take the lowest of any greyed buy signals, except BL+. ie. " + name + ")" + kLineBreak;
        }
      }
    }
    const float low = static_cast<float>(L(cp_));
    if (On(PPVZQPLRConfidentExitInc)) {
      // Mirror of the long side: the lower of the two lines is used, red when they are equal.
      if (Green() >= Red() && low <= Red()) {
        text_ += std::string("Green Line Short Exit Strategy") +
                 ": Close all short positions on close if price rises to " +
                 P(ShortLineExitPrice(L(cp_), Red(), in_.tickSize, fractional_)) +
                 " or higher. (Above the Green Balance Line. Take the Red Balance Line here because it is below the "
                 "Green Balance Line.)" +
                 kLineBreak;
      } else if (Green() < Red() && low <= Green()) {
        text_ += std::string("Green Line Short Exit Strategy") +
                 ": Close all short positions on close if price rises to " +
                 P(ShortLineExitPrice(L(cp_), Green(), in_.tickSize, fractional_)) +
                 " or higher. (Above the Green Balance Line)" + kLineBreak;
      }
    }
    if (low <= Red()) {
      text_ += std::string("Red Line Short Exit Strategy") + ": Close all short positions on close if price rises to " +
               P(ShortLineExitPrice(L(cp_), Red(), in_.tickSize, fractional_)) + " or higher. (Above the Red Balance Line.)";
    }
  }

  const BrokerInput& in_;
  int32_t cp_;
  bool fractional_ = false;
  bool entry_ = false;
  LevelList levels_;
  std::string text_;
};

// One stepping loop for both sides: `dir` is -1 for a long exit (down to the line) and +1
// for a short exit (up to it).
double LineExitPrice(double start, float line, int32_t tick, bool fractional, int dir) {
  if (tick <= 0) return line;  // no step to take: the line itself
  const double t = tick;
  const double extra = 0.005 * t;
  auto beyond = [&](double x) {  // still on the far side of the line?
    const float xs = static_cast<float>(x);
    return dir < 0 ? xs > line : xs < line;
  };
  // A fractional step is the tick plus 0.005 of it, so n steps add both parts n times.
  auto jumped = [&](double n) { return fractional ? start + dir * (n * t) + dir * (n * extra) : start + dir * (n * t); };
  double x = start;
  const double gap = std::fabs(static_cast<double>(line) - start);
  const double steps = gap / (fractional ? t + extra : t);
  // A long jump saves stepping through a wide gap. Fractional steps are normally added one by one,
  // since repeated sums can round differently from one product. Stopping two steps short leaves
  // the final crossing to the loop below: from 1250 down to a line at 1243.4 with a tick of 1,
  // steps is 6.6, n is 4, x starts at 1246 and ends at 1243.
  if (!fractional || steps > kMaxFractionalSteps) {
    double n = std::floor(steps) - 2;
    if (n > 0) {
      while (n > 0 && !beyond(jumped(n))) n -= 1;  // back off to the far side of the line
      x = jumped(n);
    }
  }
  while (beyond(x)) {
    // Two separate additions, not one of 1.005 ticks, because the rounding of each becomes part of
    // the price. The same example with fractional steps ends near 1242.965 after seven of them.
    x += dir * t;
    if (fractional) x += dir * extra;
  }
  return x;
}

}  // namespace

double LongLineExitPrice(double start, float line, int32_t tick, bool fractional) {
  return LineExitPrice(start, line, tick, fractional, -1);
}

double ShortLineExitPrice(double start, float line, int32_t tick, bool fractional) {
  return LineExitPrice(start, line, tick, fractional, +1);
}

BrokerInstructions BuildBrokerInstructions(const BrokerInput& in, int32_t cp) {
  BrokerInstructions out;
  out.caption = kBrokerCaptionPrefix + in.ppv[PPVSecurity].Text();
  out.bar = cp;
  try {
    Builder(in, cp).Run(out);
  } catch (const VbError& e) {
    // This handler comes first so that a run-time error keeps its own number; other exceptions all
    // get the same one.
    out.errorNumber = e.number();
  } catch (const std::exception&) {  // a missing callback or the like: not built either
    out.errorNumber = kErrInvalidCall;
  }
  if (!out.built) out.text.clear();
  return out;
}

}  // namespace vantaro
