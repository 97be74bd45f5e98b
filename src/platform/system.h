#pragma once
// Small services of the desktop: the system beep and the clipboard.
#include <string>

namespace vantaro {

void Beep();

// The clipboard in plain text and rich text.
void ClipboardClear();
void ClipboardSetText(const std::string& text);
// Puts a text as rich text and the plain form beside it, as one clipboard entry.
void ClipboardSetTextAndRtf(const std::string& text, const std::string& rtf);
std::string ClipboardGetText();
std::string ClipboardGetRtf();

}  // namespace vantaro
