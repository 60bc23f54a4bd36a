// The drawing built-ins on G0-G9: one handler per pair of names, the plain
// name taking plot coordinates and the _P name (parameter 1) pixels. Each
// answers 1 (GETPIX a colour), error 24 for an unreadable or superfluous
// argument, and draws nothing when called from a plotter's evaluation.
#pragma once

#include "Tamsk/language/interpreter/builtin_desc.h"

TVexaObj *PixOnHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PixOffHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *GetPixHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *RectHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *InvertHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *ArcHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *LineHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *FillPolyHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *TriangleHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// Graphics objects: copies, sizes and dimensions (graphics_grobs.cpp).
TVexaObj *BlitHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *SubGrobHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *DimGrobHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *GrobWHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *GrobHHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);

// Text, soft keys, colours and coordinates (graphics_text.cpp).
TVexaObj *TextOutHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *DrawMenuHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *RgbHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PlotToPixelHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
TVexaObj *PixelToPlotHandler(const TBuiltinDesc *desc, TVexaObj **args, int argc);
