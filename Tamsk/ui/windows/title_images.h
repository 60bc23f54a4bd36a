// The fixed images of the title bar: the three 280 x 18 band gradients
// (blue, dark grey, orange), the 7 x 16 battery and the 5 x 9 plug.
#pragma once

#include "Tamsk/ui/drawing/bitmap.h"

const TBitmap *TitleBandImage(int which);   // 0 blue, 1 dark grey, 2 orange
const TBitmap *BatteryImage();
const TBitmap *PlugImage();
