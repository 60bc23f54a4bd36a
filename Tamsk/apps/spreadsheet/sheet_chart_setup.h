// The Spreadsheet's chart window and chart setup form. No view of the app
// opens them (its Plot and Plot Setup views have none): the chart window
// draws the current chart over the screen, and the setup form has one page
// per chart of the sheet (kind, subtype, five series colours, name, data
// source and the two axis labels) whose "New" and "Delete" keys add and
// remove charts. Every change goes into the sheet's chart list at once.
#pragma once

class Cdialog;

namespace spreadsheet {

// The chart window over the screen, below a title of the app's name, on
// the sheet's current chart; closing takes both away.
void OpenChartWindow();
void CloseChartWindow();
// The setup form on the sheet's current chart (a sheet without charts gets
// one); closing makes the page shown last the current chart.
void OpenChartSetup();
void CloseChartSetup();

// The open chart setup form, or null.
Cdialog *ChartSetupForm();
// The form's "New": a default chart at the shown page (its source the
// selection when one is active); "Delete": the shown chart goes. Both
// open the form again on the chart at that page. False (after the refusal
// feedback) when there is no form or the list is full.
bool NewChartFromSetup();
bool DeleteChartFromSetup();

} // namespace spreadsheet
