/*
 * Moves chart settings between the settings store and the property vector, and makes the decisions
 * that follow from them. Two row tables give each entry's index and default; they are joined once
 * into a keyed table, which the reader walks from top to bottom, so a later default can use an
 * entry read earlier. The two Decide functions change nothing themselves: they return a result for
 * the caller to act on. Saving covers the pane layout and the radar switch only, not the keyed
 * entries.
 */
#include "chart/core/chart_properties.h"

#include "common/files.h"
#include "common/services.h"
#include "common/settings.h"
#include "common/vb.h"
#include "common/vb_error.h"

namespace vantaro {

namespace {

struct Row {
  int index;
  const char* defaultText;
};

// Entries 18 to 60 of section "CHTProperties".
constexpr Row kChartRows[] = {
    {18, "True"}, {19, "8"}, {20, "1"}, {21, "1"}, {22, "0"}, {23, "0"}, {24, "1"},
    {27, "0"}, {28, "0"}, {29, "MS Sans Serif"}, {30, "MS Sans Serif"}, {31, "10"}, {32, "10"},
    {33, "0"}, {34, "16777215"}, {35, "MS Sans Serif"}, {36, "10"},
    {37, "1"}, {38, "14737632"}, {39, "1"}, {40, "14737632"},
    {47, "16777215"}, {48, ""}, {49, "0"},
    {51, "1"}, {52, ""}, {53, "MS Sans Serif"}, {54, "8"}, {55, "1"}, {56, "0"}, {57, "1"},
    {59, "1"}, {60, "2"},
};

// Entries 61 to 119 of section "Indicators".
constexpr Row kIndicatorRows[] = {
    {61, "1"}, {62, "2410753"}, {63, "0"}, {64, "255"}, {65, "12632256"}, {66, "MS Sans Serif"},
    {67, "10"}, {68, "65280"}, {69, "255"}, {70, "65280"}, {71, "255"}, {72, "1"},
    {73, "2410753"}, {74, "255"}, {75, "1"}, {76, "1"}, {77, "1"}, {78, "65280"}, {79, "255"},
    {80, "16711680"}, {85, "65280"}, {86, "255"}, {87, "65280"}, {88, "255"}, {89, "65280"},
    {90, "16711680"}, {91, "65280"}, {92, "8421504"}, {93, "255"}, {94, "16711680"}, {95, "0"},
    {96, "16711680"}, {100, "1"}, {101, "1"}, {102, "1"}, {103, "1"}, {104, "1"}, {105, "1"},
    {106, "0"}, {107, "0"}, {108, "0"}, {110, "16711680"}, {115, "1"}, {116, "2410753"},
    {117, "16711680"}, {118, "255"}, {119, "16711935"},
};

// Keys of the chart section up to entry 49 drop the leading "PPV"; entry 49 is spelled as
// the chart reads it (keys match without regard to case).
std::string KeyOf(int index) {
  if (index == PPVGeneralBackShowImage) return "GeneralBackshowimage";
  const std::string name = PPVName(index);
  return index <= 49 ? name.substr(3) : name;
}

// Any number other than 0 counts as true, so -1 and 2 both do.
bool ReadsAsTrue(const Variant& v) { return v.Number() != 0; }

// Lets the conversion itself be the test: text on which Long raises a VbError is not a number. The
// reader applies it to an entry's default, not to the stored value, so the default alone fixes how
// the entry is read.
bool IsNumberText(const std::string& text) {
  try {
    (void)Variant(text).Long();
    return true;
  } catch (const VbError&) {
    return false;
  }
}

}  // namespace

// Built on the first call and shared afterwards, so callers may keep the reference. Chart rows go
// in before indicator rows, and that is the reading order.
const std::vector<PropertyDefault>& PropertyDefaults() {
  static const std::vector<PropertyDefault> table = [] {
    std::vector<PropertyDefault> t;
    for (const Row& r : kChartRows) t.push_back({r.index, kChartSection, KeyOf(r.index), r.defaultText});
    for (const Row& r : kIndicatorRows) t.push_back({r.index, kIndicatorSection, KeyOf(r.index), r.defaultText});
    return t;
  }();
  return table;
}

void ReadChartDefaultProperties(PPV& ppv, const SettingsStore& store) {
  ppv[PPVInnerWindowCount] = static_cast<int>(GetInnerWindowKinds());
  for (const PropertyDefault& d : PropertyDefaults()) {
    std::string def = d.defaultText;
    if (d.index == PPVGeneralBackImage) def = JoinPath(AppPath(), "VQTheme.gif");
    // The row of the left scale colour stands earlier in the table, so its stored value is already
    // in the vector here. Moving that row below this one would hand over whatever the vector held
    // before.
    if (d.index == PPVIWTitleColor) def = ppv[PPVLeftScaleForeColor].Text();
    // Colours, sizes and switches (every entry whose default is a number) come as numbers:
    // a damaged one is told once and its default used, not failed at each use.
    ppv[d.index] = IsNumberText(def) ? GetNumericSetting(store, d.section, d.key, def) : store.GetSetting(d.section, d.key, def);
    // Done straight after the entry is stored: a stored -1 becomes 1, while 0 stays as it was
    // read.
    if ((d.index == PPVShowVerticalGrid || d.index == PPVShowHorizontalGrid) && ReadsAsTrue(ppv[d.index]))
      ppv[d.index] = 1;
  }
}

const std::vector<int>& PutPPVComparedEntries() {
  static const std::vector<int> entries = {91, 92, 93, 94, 95, 100, 101, 102, 103, 104, 105, 106, 107, 108};
  return entries;
}

// Neither vector is modified. If entry 91 goes from 65280 to 255 and the other compared entries
// keep their numbers, changed holds just 91 and the signals are to be recomputed.
PutPPVDecision DecidePutPPV(const PPV& current, const PPV& incoming) {
  PutPPVDecision d;
  for (int i : PutPPVComparedEntries()) {
    if (Val(incoming[i].Text()) != Val(current[i].Text())) d.changed.push_back(i);
  }
  d.recomputeSignals = !d.changed.empty();
  return d;
}

// Every early return hands back the initial result, show false with an empty path, so the caller
// has one form of "no picture" to handle.
BackgroundPicture DecideBackgroundPicture(const PPV& ppv) {
  BackgroundPicture b;
  if (!ppv[PPVGeneralBackShowImage].IsSet()) return b;
  const std::string path = ppv[PPVGeneralBackImage].Text();
  if (path.empty()) return b;
  const auto slash = path.find_last_of(kPathSeparator);
  // With "/" as separator, "pics/a.gif" gives folder "pics", a bare "a.gif" gives ".", and
  // "/a.gif" keeps one character so that the folder is the root and not an empty string.
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path that ends in the separator names a folder and leaves no file to look for.
  if (name.empty()) return b;
  // The folder test is needed as well, because the name found on disk may belong to a directory,
  // which cannot be loaded as a picture.
  if (auto found = FindNoCase(folder, name); found && FileExists(*found) && !FolderExists(*found)) {
    b.show = true;
    b.path = *found;
  }
  return b;
}

void SaveCHTProperties(const PPV& ppv, const PaneTable& panes, SettingsStore& store) {
  const int32_t n = ppv[PPVInnerWindowCount].Long();
  store.SaveSetting(kChartSection, "CHTInnerWindowCount", ppv[PPVInnerWindowCount].Text());
  for (int32_t i = 1; i <= n; ++i) {
    // The count comes from the property vector and the arrays from the pane table, so the two are
    // checked against each other before indexing. With a count of 3 and 2 panes, panes 1 and 2 are
    // written, then the subscript error leaves the function before "ShowRadar".
    if (i > panes.Count()) RaiseError(kErrSubscript);
    const auto at = static_cast<size_t>(i);
    store.SaveSetting(kChartSection, LayoutKey("IWHeight", i), FormatShare(panes.IWHeight[at]));
    store.SaveSetting(kChartSection, LayoutKey("IWDisplayOrder", i), std::to_string(panes.IWDisplayOrder[at]));
    store.SaveSetting(kChartSection, LayoutKey("IWVisible", i), std::to_string(panes.IWVisible[at]));
  }
  store.SaveSetting(kChartSection, "ShowRadar", ppv[PPVShowRadar].Text());
}

WindowState ReadWindowStateSetting(const SettingsStore& store) {
  try {
    // The default "2" makes a missing setting open the chart maximised. The 16-bit conversion
    // raises an error for a number such as 70000, which ends in the handler below as the normal
    // state.
    const int16_t state = CInt(Variant(store.GetSetting(kChartSection, "Windowstate", "2")).Number());
    // A minimised chart opens maximised; a value that is no window state is skipped.
    if (state == 1 || state == 2) return WindowState::Maximised;
    return WindowState::Normal;
  } catch (const VbError&) {
    return WindowState::Normal;
  }
}

}  // namespace vantaro
