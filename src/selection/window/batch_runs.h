#pragma once
// "&Print" and "&Summary" of the Open window: the batch runs wired to the window, the charts
// and the broker-instructions window.
namespace vantaro {

// Sets LoadWindowNeighbours().printHighlighted and .summaryHighlighted, which enables the
// two buttons; the program calls it once at start-up, before the Open window is first shown.
void InstallBatchRuns();

// The click handlers, callable as the buttons call them.
void LoadWindow_BtnExtra1_Click();
void LoadWindow_BtnExtra2_Click();

}  // namespace vantaro
