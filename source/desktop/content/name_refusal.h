// Why a calculator does not take a name for a program, a note, an app or an
// exam configuration: the rule of the calculator's own name check that the
// name breaks, as a sentence; empty when the name is taken.
#pragma once

#include <QString>

QString ContentNameRefusal(const QString &name);
