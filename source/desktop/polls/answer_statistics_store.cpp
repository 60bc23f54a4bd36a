/*
 * Stores poll answers as calculator objects and has the statistics apps plot them. Texts become
 * list items, and the finished list goes either through an app variable's store function or
 * straight into a list variable's slot. prepareAppCopy has to make the copy before drawOneVarPlot
 * or drawTwoVarPlot can start it by name. The copy must be started before its columns are filled,
 * because storeAnswerColumn looks the column up in the current app.
 */
#include "source/desktop/polls/answer_statistics_store.h"

#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parse_real_text.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_vars.h"
#include "Tamsk/system/firmware_context/firmware_context.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/ui/drawing/bitmap.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/window.h"

#include <string>

namespace {

constexpr int kOneVarPlotView = 7;

// The item of one value: a real when the text reads whole as a number
// (with "." as the decimal mark and an optional leading minus), a string
// otherwise.
TVexaObj *newAnswerItem(const QString &value)
{
    // A quoted value loses its quotes and is never tried as a number, so a quoted 5 stays a
    // string. The length check keeps a lone quote from passing as both the opening and the closing
    // one.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'))) {
        const std::u16string inner = value.mid(1, value.size() - 2).toStdU16String();
        return NewStringFromText(inner.c_str(), int(inner.size()), false);
    }
    std::u16string text = value.trimmed().toStdU16String();
    // The number parser is handed U+2212 as the leading minus in place of the ASCII hyphen.
    if (!text.empty() && text.front() == u'-')
        text.front() = u'\u2212';
    const TNumberMarks marks = LanguageNumberMarks(u'.');
    TBcdReal real{};
    if (!text.empty() && ParseRealText(text.c_str(), &real, nullptr, true, &marks) == 0)
        return NewRealObject(&real, 0, false);
    // Built from the untouched value, so a string such as "-abc" keeps its ASCII hyphen and any
    // outer spaces.
    const std::u16string whole = value.toStdU16String();
    return NewStringFromText(whole.c_str(), int(whole.size()), false);
}

// Hands the store result back: a fresh error object is freed.
bool storeAccepted(TVexaObj *result, TVexaObj *value)
{
    const bool ok = result && !IsErrorObject(result);
    // When the store returns the list itself, the caller still holds and releases it, so it is
    // left alone here. Any other result has a reference taken and dropped, which frees it if
    // nobody else holds one.
    if (result && result != value) {
        RetainObject(result);
        ReleaseObjectRef(result);
    }
    return ok;
}

bool evaluateCommand(CFirmwareContext &context, const QString &command)
{
    TVexaObj *result = context.evaluate(command.toStdU16String(), true, false);
    // Tested before the release, which may free the object.
    const bool ok = result && !IsErrorObject(result);
    ReleaseObjectRef(result);
    return ok;
}

} // namespace

// The returned list carries one reference, which the caller must release or hand on. If any item
// cannot be made, the whole list is given up and null returned, so a partly filled list never gets
// out.
TVexaObj *newAnswerList(const QStringList &values)
{
    TVexaObj *list = NewList(int(values.size()));
    if (!list || IsErrorObject(list))
        return nullptr;
    RetainObject(list);
    for (int i = 0; i < values.size(); ++i) {
        TVexaObj *item = newAnswerItem(values.at(i));
        if (!item || IsErrorObject(item)) {
            ReleaseObjectRef(list);
            return nullptr;
        }
        ListReplaceItem(list, i, item);
    }
    return list;
}

bool storeAnswerColumn(const QString &column, const QStringList &values)
{
    CApp *app = g_system ? g_system->currentApp : nullptr;
    const TBuiltinDesc *desc = nullptr;
    const std::u16string name = column.toStdU16String();
    // The column must be a variable of the running app's class and have a store function;
    // otherwise nothing is built or stored.
    if (!app || !FindAppVar(app->Class(), name.c_str(), &desc) || !desc || !desc->store)
        return false;
    TVexaObj *list = newAnswerList(values);
    if (!list)
        return false;
    const bool ok = storeAccepted(desc->store(desc, list, nullptr, 0), list);
    // Drops the reference from newAnswerList, whether or not the store accepted the list.
    ReleaseObjectRef(list);
    return ok;
}

bool storeAnswerListVar(int n, const QStringList &values)
{
    TVexaObj **slot = g_system ? g_system->ListVarSlot(n) : nullptr;
    if (!slot)
        return false;
    // Built before the old value is released, so a failure leaves the variable as it was. The slot
    // then takes over the list's reference, which is why success ends without a release.
    TVexaObj *list = newAnswerList(values);
    if (!list)
        return false;
    ReleaseObjectRef(*slot);
    *slot = list;
    g_system->SaveListVar(-1);
    return true;
}

bool prepareAppCopy(CFirmwareContext &context, const QString &baseName, const QString &copyName)
{
    context.select();
    const std::u16string base = baseName.toStdU16String();
    const std::u16string copy = copyName.toStdU16String();
    CApp *builtIn = context.findApp(base);
    if (!builtIn)
        return false;
    // A copy left under this name is deleted before the new one is saved. The built-in app itself
    // is spared, since SaveAs is called on it next.
    if (CApp *old = context.findApp(copy); old && old != builtIn)
        context.System()->DeleteApp(old);
    return builtIn->SaveAs(copy.c_str(), 0, 0) && context.findApp(copy);
}

CApp *startAppCopy(const QString &copyName)
{
    if (!g_system)
        return nullptr;
    CApp *app = g_system->FindApp(copyName.toStdU16String().c_str());
    // Refusing a built-in app keeps the answers from being written into its own columns; a copy
    // that is not found gives null as well.
    if (app && app->IsBuiltIn())
        return nullptr;
    if (app)
        g_system->StartApp(app, false);
    return app;
}

bool drawOneVarPlot(CFirmwareContext &context, const QString &copyName, const QStringList &values, int type)
{
    context.select();
    if (!startAppCopy(copyName))
        return false;
    // A failure here does not end the function: the type is still set and the view still shown,
    // and the failure only appears in the returned value.
    const bool stored = storeAnswerColumn(QStringLiteral("D1"), values);
    // The first analysis plots the answers' column.
    evaluateCommand(context, QStringLiteral("H1:=\"D1\""));
    const bool typed = evaluateCommand(context, QStringLiteral("H1Type:=%1").arg(type));
    const bool shown = g_system->ShowAppView(kOneVarPlotView, nullptr);
    return stored && typed && shown;
}

bool drawTwoVarPlot(CFirmwareContext &context, const QString &copyName, const QStringList &first,
                    const QStringList &second, int fit)
{
    context.select();
    if (!startAppCopy(copyName))
        return false;
    bool ok = storeAnswerColumn(QStringLiteral("C1"), first);
    // The call stands to the left of && so that it runs even when C1 failed; the other way round,
    // short-circuiting would skip it. The two commands below follow the same pattern.
    ok = storeAnswerColumn(QStringLiteral("C2"), second) && ok;
    ok = evaluateCommand(context, QStringLiteral("S1Type:=%1").arg(fit)) && ok;
    return evaluateCommand(context, QStringLiteral("Startview(9,1)")) && ok;
}

void leaveAppViews(CFirmwareContext &context)
{
    context.select();
    context.System()->GoHome();
}

const std::uint16_t *repaintDesktop(CDesktop *desktop)
{
    if (!desktop)
        return nullptr;
    // Both flags are changed before PaintTree runs, so that this pass finds the desktop changed
    // and the focused window due for repainting.
    desktop->flags &= ~kDesktopUnchanged;
    if (Cwindow *focus = desktop->Focus())
        focus->flags |= kFlagNeedsRepaint;
    desktop->PaintTree();
    return desktop->ScreenPixels();
}
