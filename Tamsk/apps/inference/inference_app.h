// The Inference app's class: its hooks, views, variable groups and app
// functions, installed over the app table's empty record.
#pragma once

// Installs the class and the default state block (app 4).
void InstallInferenceApp();
