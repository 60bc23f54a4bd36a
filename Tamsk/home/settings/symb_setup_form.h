// The apps' Symbolic Setup form: one page over the current app's overrides
// of the angle, the number format with its digits and the complex setting.
// Item 0 of each field, "System", leaves the setting to Home.
#pragma once

class Cdialog;
struct TAppViewEntry;

// Opens the form for the current app (its state loaded and marked
// changed); null without an app.
Cdialog *OpenSymbSetup();
// The shared Symbolic Setup view of the apps' view tables.
TAppViewEntry AppSymbSetupView();
