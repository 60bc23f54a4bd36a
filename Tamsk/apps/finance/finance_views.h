// The Finance app's views: the TVM form (Numeric view) with its soft keys
// Amort and Solve, the amortization table over it, and the Plot view's bars.
#pragma once

#include <cstdint>

class Cdialog;
class CApp;
struct TAppViewEntry;

namespace financeapp {

class CFinancePlot;

// Puts the hooks of the Plot (1) and Numeric (2) views into the app's table;
// the Numeric view, left and shown again, opens the table again when it was
// open (on its row), else the form on its field.
void InstallViews(TAppViewEntry *views);

// The open form, plot and table, or null.
Cdialog *CurrentForm();
CFinancePlot *CurrentPlot();
class CAmortView;
CAmortView *CurrentAmortView();

// The soft keys of the form: Amort (key 4) and Solve (key 6, fields 0-4).
void AmortKey();
void SolveKey();
// Closes the table back to the form.
void CloseAmortView();

// The app whose views these are (the current app when it is the Finance app).
CApp *FinanceApp();

} // namespace financeapp
