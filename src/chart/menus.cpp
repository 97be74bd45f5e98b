// The chart window's menu bar and pop-ups, and the commands that only hand over to the
// frame, its tool bar or another window.
#include <string>

#include "chart/chart_registry.h"
#include "chart/chart_window.h"
#include "chart/core/reload_plan.h"
#include "chart/core/trapped.h"
#include "common/settings.h"
#include "common/vb.h"
#include "platform/dialogs.h"
#include "shell/core/globals_routines.h"
#include "shell/core/neighbours.h"
#include "shell/core/shell_globals.h"
#include "shell/error_window.h"
#include "shell/main_frame.h"

namespace vantaro {

namespace {

// Asked anew at each use, so no handler holds a pointer to a frame that has since been unloaded.
shell::MainFrame* TheFrame() { return shell::MainFrame::IfLoaded(); }

// Runs a frame command, or does nothing while no frame is loaded.
template <class F>
void OnFrame(F&& f) {
  if (shell::MainFrame* m = TheFrame()) f(*m);
}

// The notice after the layout was saved as the default; a save that did not reach the
// settings file says so in its place.
void Confirm(MdiForm& frame, const SettingsWriteCheck& written) {
  // The check is asked after the save, so a failed write shows the warning and skips the
  // confirmation.
  if (!written.Ok()) {
    Dialogs().MsgBox("The layout could not be saved as the default: the settings file cannot be written. Charts "
                     "opened later keep the old layout.",
                     vbOKOnly | vbExclamation, "Warning:");
    return;
  }
  // An installed port replaces the confirmation window completely.
  if (Chart::Ports().confirmation) {
    Chart::Ports().confirmation();
  } else {
    shell::ShowConfirmation(&frame);
  }
}

// A missing setting counts as off, and the case of the stored word does not matter.
bool ColorPrinterOn() { return IEquals(Settings().GetSetting("MainProperties", "ColorPrinter", "False"), "True"); }

}  // namespace

namespace {
// The chart's own commands behind the menus: the pane commands, the bottom tool bar and the
// radar switch. The windows of other subsystems are added by InstallChartMenuPorts.
Chart::MenuPorts DefaultMenuPorts() {
  Chart::MenuPorts p;
  // Commands are told apart by menu item name; a name not listed here is ignored.
  p.paneCommand = [](Chart& c, const std::string& command) {
    if (command == "MnuHIW") c.MnuHIW_Click();
    else if (command == "MnuMiw") c.MnuMiw_Click();
    else if (command == "MnuNormalize") c.MnuNormalize_Click();
    else if (command == "MnuAI") c.MnuAI_Click();
    else if (command == "MnuFAIW") c.MnuFAIW_Click();
  };
  p.bottomToolButton = [](Chart& c, int index) { c.BTBar_Click(index); };
  p.hideRadar = [](Chart& c) { c.MnuHideRadarChart_Click(); };
  p.toggleRadar = [](Chart& c) { c.MnuDisplayRadarChart_Click(); };
  return p;
}
}  // namespace

// One set of ports serves all charts and is built on the first call. It is returned by reference
// so that single entries can be replaced, and the menu handlers read it at the click, so a port
// installed later also works for menus already built.
Chart::MenuPorts& Chart::Ports() {
  static MenuPorts ports = DefaultMenuPorts();
  return ports;
}

// An installed port takes over the press entirely, and then neither CurrentToolButton nor the
// frame is touched here.
void Chart::PressFrameButton(int button) {
  if (Ports().pressToolButton) {
    Ports().pressToolButton(button);
    return;
  }
  // The frame's tool bar holds the mode state: its button is pressed as by the mouse.
  OnFrame([button](shell::MainFrame& m) {
    // The button number is set first, then the press and the click follow in the order a real
    // mouse gives them. The 1 stands for the left button.
    Globals::CurrentToolButton = button;
    m.toolbarbuttons_MouseDown(button, 1, 0, 0, 0);
    m.toolbarbuttons_Click(button);
  });
}

// The tab is stored as text, so the conversion can throw; the dialog then opens on tab 7 instead
// of failing.
void Chart::ShowIndicatorPropertiesFromSettings() {
  int tab = 7;
  try {
    tab = CInt(Variant(Settings().GetSetting("Indicators", "Tab", "7")).Number());
  } catch (...) {
    tab = 7;  // an unreadable stored tab opens the dialog's own first choice
  }
  if (Ports().showIndicatorProperties) Ports().showIndicatorProperties(*this, tab);
}

// Builds the whole menu tree of this chart and attaches the handlers. These receive the chart from
// the Command or Guarded wrapper as an argument. Item names matter beyond this method, because
// FindMenu and the pop-up code look items up by them.
void Chart::BuildChartMenus() {
  const auto on = [this](MenuItem& item, std::function<void(Chart&)> body) { item.onClick = Command(std::move(body)); };
  // Makes the handler of a pane command. Without a port only MnuFAIW still works, by resetting the
  // pane layout and resizing the form; the other commands then do nothing.
  const auto pane = [](const std::string& command) {
    return [command](Chart& c) {
      if (Ports().paneCommand) {
        Ports().paneCommand(c, command);
      } else if (command == "MnuFAIW") {
        // The default layout needs nothing but the pane table.
        c.core_.panes.ResetInnerWindowLayout();
        c.Form_Resize();
      }
    };
  };

  // The source file timer gets its handler here too, in the same wrapper as the menu openings.
  chkSourceFileTimer_.onTimer = Guarded([](Chart& c) { c.ChkSourceFileTimer_Timer(); });

  MenuItem& file = form_.AddMenu("mnuFile", "&File");
  // Opening the menu shows the stored colour-printing switch.
  file.onClick = Guarded([](Chart& c) {
    if (MenuItem* m = c.form_.FindMenu("mnucolprint")) m->SetChecked(ColorPrinterOn());
  });
  on(file.Add("MnuOpenEOD", "&Open..."), [](Chart&) { OnFrame([](shell::MainFrame& m) { m.MMnuOpenEOD_Click(); }); });
  on(file.Add("mnuFileExport", "&Export..."), [](Chart& c) { c.mnuFileExport_Click(); });
  file.Add("mnuFileSep1", "-");
  on(file.Add("mnuClose", "&Close"), [](Chart& c) { c.MnuClose_Click(); });
  on(file.Add("MnuCloseAll", "Close &All"), [](Chart& c) { c.MnuCloseAll_Click(); });
  file.Add("mnuPrintSep", "-");
  on(file.Add("mnuPrint", "Print ..."), [](Chart& c) { c.mnuPrint_Click(); });
  on(file.Add("mnucolprint", "Print in &Color"), [](Chart& c) {
    MenuItem* m = c.form_.FindMenu("mnucolprint");
    // The new state is written to the settings at once. The next opening of the File menu reads it
    // back from there, so the mark follows the stored value and not this click.
    m->SetChecked(!m->Checked());
    Settings().SaveSetting("MainProperties", "ColorPrinter", m->Checked() ? "True" : "False");
  });
  file.Add("mnuExitSep", "-");
  // Unloads the frame and with it the program's main window, unlike Close, which concerns the
  // chart.
  on(file.Add("MnuExit", "E&xit"), [](Chart& c) { c.frame_.Unload(vbFormCode); });

  MenuItem& edit = form_.AddMenu("MnuEdit", "&Edit");
  on(edit.Add("MnuchartProperties", "Set Chart &Properties..."), [](Chart& c) {
    if (Ports().showChartProperties) Ports().showChartProperties(c, 0);
  });
  on(edit.Add("MNUzqMIndicators", "Set &Indicator Properties..."), [](Chart& c) { c.ShowIndicatorPropertiesFromSettings(); });
  edit.Add("MnuEditSep1", "-");
  on(edit.Add("MnuMSLD", "&Save Layout as Default"), [](Chart& c) {
    // Must exist before the save starts, as Confirm asks it afterwards whether the settings were
    // written.
    SettingsWriteCheck written;
    c.core_.saveCHTProperties();
    Confirm(c.frame_, written);
  });
  on(edit.Add("MMnuSetTickSize", "Set &Tick Size..."), [](Chart& c) { c.MMnuSetTickSize_Click(); });
  on(edit.Add("mnuSelectTSVersion", "Set TradeStation &Data Version..."), [](Chart&) {
    if (shell::AppNeighbours().showTSOption) shell::AppNeighbours().showTSOption();
  });
  on(edit.Add("mnuNonDecimal", "Set N&on-Decimal..."), [](Chart& c) { c.mnuNonDecimal_Click(); });
  on(edit.Add("mnuSetLoadMultiplier", "Set &Load Multiplier..."), [](Chart& c) { c.mnuSetLoadMultiplier_Click(); });
  on(edit.Add("Mnuy2k", "Set &Y2k Time Slice..."), [](Chart&) { OnFrame([](shell::MainFrame& m) { m.MMnuy2k_Click(); }); });
  edit.Add("mnuSecurityDetails", "Set Security &Details...").SetVisible(false);

  MenuItem& view = form_.AddMenu("MnuView", "&View");
  // The marks are set each time the menu opens. The first three states are global and can be
  // changed from another chart or the tool bar; the radar state belongs to this chart.
  view.onClick = Guarded([](Chart& c) {
    const auto check = [&c](const char* name, bool on) {
      if (MenuItem* m = c.form_.FindMenu(name)) m->SetChecked(on);
    };
    check("MnuBrokerWindow", Globals::BrokerWindowOpen);
    check("MnuCrossHairs", Globals::CrossHairsMode);
    check("MnuDataWindow", Globals::DataWindowOpen);
    check("MnuDisplayRadarChart", c.core_.ppv[PPVShowRadar].IsSet());
  });
  on(view.Add("MnuFAIW", "&All InnerWindows"), pane("MnuFAIW"));
  // These items press the frame's tool bar buttons and set no check mark themselves. The mark
  // appears when the View menu is next opened.
  on(view.Add("MnuBrokerWindow", "&Broker Instructions Window"), [](Chart& c) { c.PressFrameButton(6); });
  on(view.Add("MnuCrossHairs", "Cross &Hairs"), [](Chart& c) { c.PressFrameButton(5); });
  on(view.Add("MnuDataWindow", "&Data Window"), [](Chart& c) { c.PressFrameButton(3); });
  on(view.Add("MnuNextFavoritesWindow", "&Next Favorites"), [](Chart& c) {
    if (Ports().bottomToolButton) Ports().bottomToolButton(c, 5);
  });
  on(view.Add("MnuDisplayRadarChart", "&Radar Chart"), [](Chart& c) {
    if (Ports().toggleRadar) Ports().toggleRadar(c);
  });
  on(view.Add("MnuShowTips", "&Tips Window"), [](Chart&) { OnFrame([](shell::MainFrame& m) { m.MMnuShowTips_Click(); }); });

  MenuItem& tools = form_.AddMenu("mnuTools", "&Tools");
  on(tools.Add("MnuResetAll", "&Restore Factory Defaults"), [](Chart&) { Globals::ResetAllDefaults(); });
  // Built but never offered: the items stay hidden.
  on(tools.Add("mnuOutAscii", "Output Data as ASCII"), [](Chart& c) { c.mnuOutAscii_Click(); });
  MenuItem& fibo = tools.Add("mnuToolsfibo", "&Fibonacci Lines");
  on(fibo.Add("mnuFiboSet", "&Set Points"), [](Chart& c) { c.mnuFiboSet_Click(); });
  on(fibo.Add("mnuFiboClear", "&Clear "), [](Chart& c) { c.mnuFiboClear_Click(); });
  MenuItem& zoom = tools.Add("mnuToolsZoom", "&Zoom");
  // The numbers are those of the bottom tool bar: 4 zooms in, 3 zooms out, 1 rescales and 2
  // resets. The date pop-up uses the same ones.
  for (auto [name, caption, button] : {std::tuple{"mnuZoomIn", "&In", 4}, std::tuple{"mnuZoomOut", "&Out", 3},
                                       std::tuple{"mnuZoomRescale", "&Rescale", 1}, std::tuple{"mnuZoomReset", "Rese&t", 2}})
    on(zoom.Add(name, caption), [button](Chart& c) {
      if (Ports().bottomToolButton) Ports().bottomToolButton(c, button);
    });
  on(tools.Add("mnuZoomBox", "&Zoom Box"), [](Chart& c) { c.PressFrameButton(4); });
  on(tools.Add("mnuColorExport", "Export Color Scheme"), [](Chart& c) { c.mnuColorExport_Click(); });
  on(tools.Add("mnuColorImport", "Import Color Scheme"), [](Chart& c) { c.mnuColorImport_Click(); });
  // Has to come after the items are added, since the result of FindMenu is used without a test for
  // null. A name in this list that matches no item would crash here. Hiding the two submenus hides
  // their items as well.
  for (const char* hidden : {"mnuOutAscii", "mnuToolsfibo", "mnuToolsZoom", "mnuZoomBox", "mnuColorExport", "mnuColorImport"})
    form_.FindMenu(hidden)->SetVisible(false);

  MenuItem& tour = form_.AddMenu("mnuGT", "&Guided Tour");
  for (int i = 1; i <= 8; ++i) {
    // The eight parts share one name and differ by index, 1 to 8. The ampersand makes the digit
    // the access key, as in "Part &3".
    MenuItem& part = tour.Add("mnuGTPart", "Part &" + std::to_string(i), i);
    on(part, [i](Chart&) { OnFrame([i](shell::MainFrame& m) { m.MmnuGTPart_Click(i); }); });
    // Each part takes the caption and visibility of the frame's item.
    if (shell::MainFrame* m = TheFrame())
      if (MenuItem* fp = m->form().FindMenu("MmnuGTPart", i)) {
        // Copied once, while the chart's menu is built; later changes to the frame's item do not
        // reach it. Without a frame or a matching item the plain caption stays.
        part.SetCaption(fp->Caption());
        part.SetVisible(fp->Visible());
      }
  }
  tour.Add("mnuGTSep", "-");
  on(tour.Add("mnuGTClose", "&Close"), [](Chart&) { OnFrame([](shell::MainFrame& m) { m.MmnuGTClose_Click(); }); });

  MenuItem& window = form_.AddMenu("MnuWindow", "&Window");
  // Makes the menu list the open chart windows below its own items.
  window.SetWindowList(true);
  // The number goes straight to the frame's Arrange: 0 cascades, 1 stacks, 2 makes columns, and 3,
  // used below, lines up the icons.
  for (auto [name, caption, how] : {std::tuple{"MnuCascade", "&Cascade", 0}, std::tuple{"MnuStack", "&Stack", 1},
                                    std::tuple{"MnuColumns", "Col&umns", 2}})
    on(window.Add(name, caption), [how](Chart& c) { c.frame_.Arrange(how); });
  window.Add("MnuWindowSep", "-");
  on(window.Add("MnuArrangeIcons", "&Arrange Icons"), [](Chart& c) { c.frame_.Arrange(3); });

  MenuItem& help = form_.AddMenu("mnuHelp", "&Help");
  on(help.Add("mnuHelpHelpOn", "&Using Help ..."), [](Chart&) {
    // The chart port comes first and the shell's own help second; with neither installed the click
    // has no effect.
    if (Ports().helpOnHelp) {
      Ports().helpOnHelp();
    } else if (shell::AppNeighbours().helpUsing) {
      shell::AppNeighbours().helpUsing();
    }
  });
  help.Add("mnuHelpSep1", "-");
  on(help.Add("mnuHelpContents", "&Contents"), [](Chart&) { OnFrame([](shell::MainFrame& m) { m.MMnuContents_Click(); }); });
  on(help.Add("mnuTSLink", "&TradeStation Link"), [](Chart&) { OnFrame([](shell::MainFrame& m) { m.MMnuTSLink_Click(); }); });
  help.Add("mnuHelpSep2", "-");
  on(help.Add("MnuAbout", "&About"), [](Chart&) { OnFrame([](shell::MainFrame& m) { m.MMnuAbout_Click(); }); });

  // ---- pop-ups: top-level holders hidden from the menu bar ----
  MenuItem& period = form_.AddMenu("MnuPUTimePeriod", "PUTimePeriod");
  // The position in kPeriods is also the item's index and the argument of MnuTimePeriod_Click, so
  // reordering the table changes what a click loads. Index 7 is left to the hidden "Other" item.
  for (int i = 0; i < 7; ++i)
    on(period.Add("MnuTimePeriod", reload::kPeriods[static_cast<size_t>(i)].caption, i),
       [i](Chart& c) { c.MnuTimePeriod_Click(i); });
  period.Add("MnuTimePeriod", "&Other...", 7).SetVisible(false);

  MenuItem& radar = form_.AddMenu("MnuPURadar", "PURadar");
  on(radar.Add("MnuHideRadarChart", "&Hide Radar Chart"), [](Chart& c) {
    if (Ports().hideRadar) Ports().hideRadar(c);
  });
  radar.Add("MnuRadarProperties", "&Chart Properties...").SetVisible(false);

  MenuItem& date = form_.AddMenu("MnuPUDate", "PUDate");
  // Adds one item of the date pop-up and runs its body inside Trapped under a common handler name.
  // The body is moved into the handler because it must outlive this method. The returned pointer
  // lets the caller hide the item.
  const auto dateItem = [&](int index, const char* caption, std::function<void(Chart&)> body) {
    MenuItem& item = date.Add("MnuPUDateList", caption, index);
    item.onClick = Command([body = std::move(body)](Chart& c) {
      detail::Trapped("Chart: MnuPUDateList_Click", [&] { body(c); });
    });
    return &item;
  };
  dateItem(0, "&Chart Properties...", [](Chart& c) {
    if (Ports().showChartProperties) Ports().showChartProperties(c, 0);
  });
  dateItem(1, "&Date Compression...", [](Chart&) {})->SetVisible(false);
  // The separator takes an index of its own, so the zoom items start at 3.
  dateItem(2, "-", [](Chart&) {});
  for (auto [index, caption, button] : {std::tuple{3, "Zoom &In", 4}, std::tuple{4, "Zoom &Out", 3},
                                        std::tuple{5, "Zoom &Rescale", 1}, std::tuple{6, "Zoom Rese&t", 2}})
    dateItem(index, caption, [button](Chart& c) {
      if (Ports().bottomToolButton) Ports().bottomToolButton(c, button);
    });

  MenuItem& pu = form_.AddMenu("MNUPUChart", "PUchart");
  // As the pop-up opens: the pane items by the number of visible panes, the broker items
  // while the broker window is open.
  pu.onClick = Guarded([](Chart& c) { c.MNUPUChart_Click(); });
  on(pu.Add("MNUPUChartList", "&Chart Properties..."), [](Chart& c) {
    detail::Trapped("Chart: MNUPUChartList_Click", [&] {
      // Passes -1 where the menu bar and the date pop-up pass tab 0.
      if (Ports().showChartProperties) Ports().showChartProperties(c, -1);
    });
  });
  on(pu.Add("MnuZQIndicators", "&Indicator Properties..."), [](Chart& c) {
    detail::Trapped("Chart: MnuZQIndicators_Click", [&] { c.ShowIndicatorPropertiesFromSettings(); });
  });
  on(pu.Add("puNonDecimal", "N&on-Decimal..."), [](Chart& c) { c.puNonDecimal_Click(); });
  pu.Add("MnuPUSep1", "-");
  // The three pane items send their own names as the command. The handler acts on the chart only;
  // the clicked pane was noted in ClickedIW before the pop-up opened.
  on(pu.Add("MnuHIW", "&Minimise This InnerWindow"), pane("MnuHIW"));
  on(pu.Add("MnuMiw", "Ma&ximize This InnerWindow"), pane("MnuMiw"));
  on(pu.Add("MnuNormalize", "&Restore This InnerWindow"), pane("MnuNormalize"));
  // Sends MnuFAIW and not its own name, so it does the same as "All InnerWindows" in the View menu
  // and also works without a port.
  on(pu.Add("MnuAI", "&Display All InnerWindows"), pane("MnuFAIW"));
  on(pu.Add("MNUPUSaveLayout", "&Save Layout as Default"), [](Chart& c) {
    detail::Trapped("Chart: MNUPUSaveLayout_Click", [&] {
      // Follows the same order as the Edit menu item: check, save, confirm, here with errors
      // trapped.
      SettingsWriteCheck written;
      c.core_.saveCHTProperties();
      Confirm(c.frame_, written);
    });
  });
  pu.Add("MnuPUSep2", "-");
  on(pu.Add("MnuZQSetTickSize", "Set &Tick Size..."), [](Chart& c) { c.MnuZQSetTickSize_Click(); });
  pu.Add("MnuPUSep3", "-");
  on(pu.Add("MnuBIWCopy", "Copy &Broker Window to Clipboard"), [](Chart& c) { c.mnuBIWCopy_Click(); });
  on(pu.Add("MnuBIWPrint", "&Print Broker Window"), [](Chart&) {
    // The port gets only a command name and no chart, so the broker commands do not depend on
    // which chart was clicked.
    if (Ports().brokerWindow) Ports().brokerWindow("mnuPrintRTF");
  });
  on(pu.Add("MnuBIWFont", "&Select Broker Window Font"), [](Chart& c) { c.mnuBIWFont_Click(); });
  pu.Add("MnuPUSep4", "-").SetVisible(false);
  on(pu.Add("MnuZQSetBegElliottCount", "Set this Point as Beginning of Wave &1"),
     [](Chart& c) { c.MnuZQSetBegElliottCount_Click(); });
  on(pu.Add("MnuZQSetEndElliottCount", "Set this Point as End of Wave &3"),
     [](Chart& c) { c.MnuZQSetEndElliottCount_Click(); });

  MenuItem& vertical = form_.AddMenu("MnuPUVertical", "PUVertical");
  // The item index and the tab differ: item 0 opens tab 4 and item 1 opens tab 0.
  for (auto [index, caption, tab] : {std::tuple{0, "&Y-Axis Properties...", 4}, std::tuple{1, "&Chart Properties...", 0}})
    on(vertical.Add("MnuVertical", caption, index), [tab](Chart& c) {
      detail::Trapped("Chart: MnuVertical_Click", [&] {
        if (Ports().showChartProperties) Ports().showChartProperties(c, tab);
      });
    });
  on(vertical.Add("MnuPUZQProperties", "&Indicator Properties..."), [](Chart& c) {
    // Hands over -1 and does not read the stored tab, unlike the indicator items in the Edit menu
    // and the chart pop-up.
    if (Ports().showIndicatorProperties) Ports().showIndicatorProperties(c, -1);
  });

  MenuItem& demo = form_.AddMenu("mnuDemonstration", "&Demonstration");
  // Hidden holders stay off the menu bar but can still be found by name and shown with PopupMenu,
  // as the right-click code in InnerWindow_MouseDown does. Renaming one here without changing it
  // there would make that right click do nothing.
  for (MenuItem* holder : {&demo, &period, &radar, &date, &pu, &vertical}) holder->SetVisible(false);
}

// ---- the public menu handlers ----

void Chart::mnuBIWCopy_Click() {
  // Has no effect until a broker window port is installed; the name tells the port which command
  // to run.
  if (Ports().brokerWindow) Ports().brokerWindow("MnuClipboard");
}

void Chart::mnuBIWFont_Click() {
  if (Ports().brokerWindow) Ports().brokerWindow("MnuFont");
}

}  // namespace vantaro
