// The Inference app's Symbolic view: one form page of choose fields that
// picks the method, the test or interval type, the alternative hypothesis,
// the chi-square kind, the expected-data kind and the regression kind.
#pragma once

struct TAppViewEntry;

// Puts the Symbolic view's hooks on view 0 of the app's view table.
void InstallInferenceSymbolicView(TAppViewEntry *views);
