// The Inference app's 20 app functions: DoInference on the app's state,
// and the tests, intervals, chi-square tests and regression inference on
// their arguments, answered as lists. The parameter word of a Hyp or Conf
// function is its kind (0-5), of LinRegrTConfSlope / LinRegrTConfInt 0 / 1,
// of LinRegrTMeanResp / LinRegrTPredInt 0 / 1.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

namespace inference {

TVexaObj *DoInference(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *HypFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ConfFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *Chi2GOFFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *Chi2TwoWayFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *LinRegrTTestFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *LinRegrTConfFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *LinRegrTMeanRespFunction(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// The function group's descriptors, in catalogue order.
const TBuiltinDesc *InferenceFunctionTable(int *count);

} // namespace inference
