#pragma once
// Shared state of the module Globals that the shell owns: the line-break constants set by
// the splash window, and the frame tool bar's mode flags that the chart windows read.
#include <string>

namespace vantaro::Globals {

// Carriage return and line feed, and two of them; assigned once by InitLineBreaks.
inline std::string LineBreak;
inline std::string ParagraphBreak;
void InitLineBreaks();

// The tool bar's latches (true while latched) and the button carrying the hover border.
inline bool CrossHairsMode = false;   // button 5
inline bool ZoomBoxMode = false;      // button 4
inline bool DataWindowOpen = false;   // button 3
inline bool BrokerWindowOpen = false; // button 6
inline int CurrentToolButton = 0;     // 1..7, 0 for none

// Printing links between the chart's print command, the set-up dialog and the page.
inline bool ColorPrinting = false;
inline bool PrintSetupOpen = false;
inline bool PrintConfirmed = false;
inline std::string PrintStep;

}  // namespace vantaro::Globals

namespace vantaro::shell {

// Settings flags: "-1", "1" and "True" (any case) are set, "0" and "False" clear; any other
// number is set when not 0. A text that is no truth value raises error 13.
bool ReadFlag(const std::string& text);
// The form the tool-bar mode states are stored in: "-1" or "0".
inline const char* FlagText(bool on) { return on ? "-1" : "0"; }

}  // namespace vantaro::shell
