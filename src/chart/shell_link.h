#pragma once
// Connects the chart windows to the program's frame `Main`: the frame charts open in, its
// status bar, and the active chart as the frame's tool bar reaches it.
#include <optional>
#include <string>

namespace vantaro {

// Call once before the program runs (app/main.cpp, before RunShell). `fixtures` (from
// FixtureOption, else the variable VANTARO_OPEN_FIXTURE) opens charts of generated series
// as soon as the frame is shown.
void InstallChartsInShell(const std::optional<std::string>& fixtures = std::nullopt);

}  // namespace vantaro
