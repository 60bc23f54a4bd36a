// The Spreadsheet's chart views: the Plot view shows the chart window over
// the screen, and the Plot Setup view a form with one page per chart of the
// sheet (kind, subtype, five series colours, name, data source and the two
// axis labels) whose "New" and "Delete" keys add and remove charts. Every
// change goes into the sheet's chart list at once.
#pragma once

struct TAppClass;
class Cdialog;

namespace spreadsheet {

// Gives the class its Plot (1) and Plot Setup (4) views.
void InstallChartViews(TAppClass &appClass);

// The open chart setup form, or null.
Cdialog *ChartSetupForm();
// The form's "New": a default chart at the shown page (its source the
// selection when one is active); "Delete": the shown chart goes. Both
// open the form again on the chart at that page. False (after the refusal
// feedback) when there is no form or the list is full.
bool NewChartFromSetup();
bool DeleteChartFromSetup();

} // namespace spreadsheet
