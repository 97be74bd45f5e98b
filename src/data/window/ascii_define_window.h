#pragma once
// The dialogs of the price data access: the text-layout editor ASCIIDefine ("Define ASCII
// File Formats") with its prompt InputForm, and the TeleChart 2000 version 4 notice. Their
// logic is window-free (data/ascii_define.h, data/tc2000_object.h); these wire it to controls.
#include <string>

namespace vantaro {

class Form;

namespace Globals {
// The answer of InputForm: the accepted text, or "Cancel".
inline std::string InputFormResult;
}  // namespace Globals

// Shows ASCIIDefine modally above `owner` (the Open window) and returns when it closed,
// saved or cancelled. The caller reloads its layouts afterwards.
void ShowASCIIDefine(Form* owner = nullptr);
// Shows InputForm modally; leaves and returns Globals::InputFormResult.
std::string ShowInputForm(Form* owner = nullptr);
// Shows the notice TC2000 modally; true when "Do not display this message again" was ticked.
bool ShowTC2000Notice(Form* owner = nullptr);
// Installs the TeleChart notice for the list builder. The program hands the editor to the
// Open window's "Define ASCII" command itself: the windows above reach down to this one.
void InstallDataWindows();

}  // namespace vantaro
