#pragma once
// The indicator-properties dialog ZQProperties without its window: the controls that edit
// entries 61..119, loading them from the dialog's copy of the vector, Apply, and the keys
// each tab's "Set as default" writes into "Indicators".
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/ppv.h"
#include "common/settings.h"

namespace vantaro {

inline constexpr const char* kIndicatorsSection = "Indicators";
inline constexpr int kIndicatorTabs = 11;
// The hidden profit-line group of the "&Hits" tab has a default button of its own.
inline constexpr int kProfitLineGroup = 11;

enum class IndicatorPreview { None, Calls, Alligator, Fractals, BL, AO, AC, EO, OHLC, Vol, Hits, PL };

struct IndicatorTab {
  int tab;
  const char* caption;
  const char* defaultButton;  // "Set as default"
  IndicatorPreview preview;
  bool colourLabel;           // carries "Define Color:"
};
const std::vector<IndicatorTab>& IndicatorTabs();

struct IndicatorColourButton {
  const char* button;
  const char* caption;
  int entry;
  const char* field;
  int tab;
  IndicatorPreview preview;
  bool enablesApplyFirst;  // the "&Calls" buttons enable Apply before the chooser opens
  bool hidden;             // the profit-line button
};
// All 29, in the order of the dialog's tables.
const std::vector<IndicatorColourButton>& IndicatorColourButtons();

struct IndicatorCheck {
  const char* control;
  const char* caption;
  int entry;
  int tab;
};
// Every check box that feeds an entry ("Show Squats" among them), tab by tab in the dialog's order.
const std::vector<IndicatorCheck>& IndicatorChecks();

// The dialog's edited values: check boxes and colour fields by entry, the squat switch
// (entry 95, equal to its box) and the calls font.
struct IndicatorState {
  std::map<int, int> checks;       // entry -> 0 or 1 (61, 72, 75..77, 100..108, 115)
  std::map<int, int32_t> colours;  // entry -> RGB (62..65, 68..71, 73, 74, 78..80, 85..94, 96, 110, 116..119)
  int32_t squatEnabled = 0;        // entry 95
  std::string fontName;            // entry 66
  double fontSize = 0;             // entry 67
  bool fontNameRefused = false;    // the picture refused the stored name and kept its font
};

// Loads the state from the dialog's copy in the load's order. Raises the first conversion
// error (a text that is no number, a check value outside 0..2 as error 380); what was read
// before it stays in `state`. `fontAccepted` tells whether the calls picture took a font
// name; a refused name is ignored and the picture's current font (`pictureFont`) stays.
void LoadIndicatorState(const PPV& ppv, IndicatorState& state,
                        const std::function<bool(const std::string&)>& fontAccepted = {},
                        const std::string& pictureFont = "MS Sans Serif");
// Writes the edited entries into the copy in Apply's order: check boxes and colours as
// whole numbers, the font name as text, the size as a single-precision number.
void ApplyIndicatorState(const IndicatorState& state, PPV& ppv);

// The keys and texts a tab's "Set as default" writes, in order (tab 0..10, or
// kProfitLineGroup for the hidden profit-line button).
std::vector<std::pair<std::string, std::string>> IndicatorDefaults(int tab, const IndicatorState& state);
void WriteDefaults(SettingsStore& store, const char* section,
                   const std::vector<std::pair<std::string, std::string>>& keys);

// A single-precision value as decimal text with up to seven significant digits ("8.25").
std::string SingleText(double v);
// A number held as single precision: its seven-digit value.
double AsSingle(double v);
// The 16-bit check value of an entry: error 13 for a text that is no number, 380 outside 0..2.
int CheckValueOf(const Variant& v);

}  // namespace vantaro
