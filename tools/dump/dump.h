#pragma once
// vantaro-dump: a developer tool that runs the price-data pipeline from the command line.
// Every command is one function taking its arguments (after the command name) and returning
// the exit code; errors go to standard error.
#include <string>
#include <vector>

#include "common/file_list.h"
#include "common/ppv.h"
#include "common/price_series.h"

namespace vantaro::dump {

using Args = std::vector<std::string>;

int CmdList(const Args& args);
int CmdLoad(const Args& args);
int CmdEngine(const Args& args);
int CmdRequest(const Args& args);

// The program's folder ($VANTARO_HOME, else the XDG data home) and its settings file
// ($VANTARO_CONFIG, else the XDG config home), as the program itself uses them.
void UseProgramFolderAndSettings();
// Installs the console services and the Open-window hooks for a folder.
void InstallConsole(const std::string& folder);
// The Open window's choices that change a listing.
struct ListOptions {
  int omegaVersion = 0;  // the answer to the TradeStation version question: 35, 40, 0 none
  bool dates = false;    // "Retrieve Date Range"
};
// Lists a folder as the Open window does (LoadDIR); returns false with a message when the
// folder does not exist.
bool ListFolder(const std::string& folder, FileList& list, const ListOptions& options);

// The load options of the Open window that the tool offers.
struct LoadOptions {
  std::string period = "d";  // n, h, d, w, m, q, yyyy
  int periods = 1;           // base periods per bar
  int count = 0;             // 0 "Load all."; otherwise "Load" N periods
};
// The load request the Open window makes of a file-list row.
PPV RequestFromRow(const FileListRow& row, const LoadOptions& options);
// LoadFile then SelectData as the Open window calls them; false with the Open window's
// message when fewer than two bars are left.
bool LoadRequest(PPV& request, PriceSeries& series);

// Parses "FOLDER ROW [load options]", lists the folder and loads the row; false (with the
// message printed and exitCode set) when that fails.
bool LoadRowFromArgs(const Args& args, const char* usage, PPV& request, PriceSeries& s, int& exitCode);

// "yyyy-mm-dd", or "yyyy-mm-dd hh:mm" when withTime.
std::string FormatBarDate(double date, bool withTime);
// A stored price divided by the divisor, at most six decimals, no trailing zeros.
std::string FormatPrice(int32_t value, double divisor);

}  // namespace vantaro::dump
