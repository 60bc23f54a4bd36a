// Key codes the Home and CAS views handle by number: the plain keys, the
// shifted ones (KS...) and the alpha ones (KA...).
#pragma once

enum THomeKey : int {
    KUp = 2, KEsc = 4, KLeft = 7, KRight = 8, KDown = 12, KAbc = 18, KBksp = 19, KNeg = 27, KComma = 29,
    KEnter = 30, KOn = 46, KSUp = 53, KSEsc = 55, KSLeft = 58, KSRight = 59, KSView = 60, KSDown = 63,
    KSAbc = 69, KSBksp = 70, KSEnter = 81, KSMul = 91, KSMinus = 96, KSPlus = 101, KAUp = 104, KADown = 114,
};
