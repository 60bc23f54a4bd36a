// The Import form of the Numeric view: the sample statistics (mean, sample
// deviation, count) of a data column of a Statistics 1Var or 2Var app, one
// sample or two, copied into the test or interval's inputs on OK.
#pragma once

#include "Tamsk/apps/inference/inference_compute.h"
#include "Tamsk/ui/forms/input_form.h"

#include <vector>

namespace inference {

// Opens the form of the type (0, 1, 4, 5); without a source the refusal
// feedback, and the Numeric view shown again.
void OpenImportForm(int type);
void CloseImportForm();
Cdialog *CurrentImportForm();

// The import form's sources and scratch while it is open.
const std::vector<TImportSource> &ImportSources();
const TBcdReal *ImportScratch();

} // namespace inference
