// Puts a question's answers into the calculator's firmware as objects: a
// list whose items are reals for the values that read as numbers and
// strings for all others, given to a statistics app copy's data column or
// to a list variable. No answer text is ever part of a command that the
// firmware evaluates. Also the app copy that plots a question, and the
// plot drawn by the firmware. Everything works on the current calculator.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class CApp;
class CDesktop;
class CFirmwareContext;
struct TVexaObj;

// The list object of the values, with one reference for the caller; null
// when memory runs out. A value between double quotes is the string inside
// them; one that reads whole as a decimal number is that real.
TVexaObj *newAnswerList(const QStringList &values);

// The current app's column variable (D1, C1, C2) takes the list; false
// when the app refuses it (a value that is not a number, too many values).
bool storeAnswerColumn(const QString &column, const QStringList &values);
// Ln (0-9) takes the list and every list is written to its file.
bool storeAnswerListVar(int n, const QStringList &values);

// Replaces the copy: the app named copyName is deleted and the built-in app
// baseName saved under that name. False when the built-in app is missing or
// the copy cannot be made.
bool prepareAppCopy(CFirmwareContext &context, const QString &baseName, const QString &copyName);
// Makes the copy the current app without running its start function; null
// when it is missing.
CApp *startAppCopy(const QString &copyName);

// The one-variable plot of the copy: D1 gets the values (when there are
// any; none clears it), H1Type the type (1 to 6), and its plot view is shown. False when
// the copy is missing or a value was refused (the plot is still drawn).
bool drawOneVarPlot(CFirmwareContext &context, const QString &copyName, const QStringList &values, int type);
// The two-variable plot: C1 and C2 get the values, S1Type the fit (1 to
// 9), then the plot view.
bool drawTwoVarPlot(CFirmwareContext &context, const QString &copyName, const QStringList &first,
                    const QStringList &second, int fit);

// Leaves the app's views for Home once their picture was taken: an app's
// plot window must not outlive the screen it was drawn on.
void leaveAppViews(CFirmwareContext &context);

// Repaints the whole window tree of the screen and answers its 320 x 240
// pixels; null without a screen.
const std::uint16_t *repaintDesktop(CDesktop *desktop);
