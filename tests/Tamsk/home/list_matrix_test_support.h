// A started system with an input source for the list and matrix screens:
// the Home hooks installed (views and the editors of EDITLIST and EDITMAT),
// keys and text sent to the focused window, lists and matrices made from
// numbers, and the screen saved as a PNG.
#pragma once

#include "Tamsk/builtins/lists_matrices/editor_commands.h"
#include "Tamsk/home/history/home_hooks.h"
#include "Tamsk/home/lists_matrices/list_catalog.h"
#include "Tamsk/home/lists_matrices/list_editor.h"
#include "Tamsk/home/lists_matrices/matrix_editor.h"
#include "Tamsk/system/core/system_services.h"
#include "Tamsk/system/core/system_variables.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "Tamsk/ui/windows/ui_services.h"
#include "tests/Tamsk/home/desktop_png.h"
#include "tests/Tamsk/home/home_test_support.h"
#include "tests/support/png_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace list_matrix_test {

enum : int {
    KSUp = 53, KSEsc = 55, KSLeft = 58, KSRight = 59, KSView = 60, KSDown = 63, KSBksp = 70, KADown = 114,
};

class ListMatrixTest : public HomeTest {
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        m_savedUi = UiServices();
        g_eventQueue = &queue;
        queue.SetInputSource(true);
        SelectSystem(system.get());
    }
    void TearDown() override
    {
        while (dynamic_cast<CMessageBox *>(g_desktop->Focus()))
            MessageBoxOk();
        delete listview::CurrentListEditor();
        delete matedit::CurrentMatrixEditor();
        listview::CloseCatalog();
        SelectSystem(nullptr);
        g_eventQueue = nullptr;
        UiServices() = m_savedUi;
        HomeTest::TearDown();
    }
    void Key(int code)
    {
        queue.Post(nullptr, kEventKey, code);
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
    }
    void Type(const char16_t *text)
    {
        TEvent event;
        event.type = kEventText;
        event.text = text;
        queue.PostEvent(g_desktop->Focus(), event);
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
    }
    void Pointer(Cwindow *window, int type, int px, int py, int a = 0, int b = 0)
    {
        TEvent event;
        event.type = type;
        event.x = std::int16_t(px);
        event.y = std::int16_t(py);
        event.a = std::int16_t(a);
        event.b = std::int16_t(b);
        queue.PostEvent(window, event);
        while (queue.Count() > 0)
            queue.DispatchPending(nullptr);
    }
    // A list of the integers, owned by the caller until stored.
    static TVexaObj *ListOf(std::initializer_list<int> items)
    {
        std::vector<TVexaObj *> objects;
        for (int n : items)
            objects.push_back(NewRealFromInt(n, false));
        return NewListFromItems(objects.data(), int(objects.size()));
    }
    static TVexaObj *Range(int n)
    {
        TVexaObj *list = NewList(n);
        for (int i = 0; i < n; ++i)
            ListReplaceItem(list, i, NewRealFromInt(i + 1, false));
        return list;
    }
    // A real matrix of rows x columns from the values in row-major order
    // (one row and vector set: a vector).
    static TVexaObj *MakeMatrix(int rows, int columns, std::initializer_list<int> values, bool vector = false)
    {
        TVexaMatrice *m = NewMatrix(vector ? 1 : 2, std::uint32_t(rows), std::uint32_t(columns), MatrixFillZero, false);
        std::uint32_t i = 0;
        for (int v : values) {
            TBcdReal x;
            IntToReal(v, &x);
            SetRealMatrixItem(m, i++, &x);
        }
        return AdoptMatrix(m);
    }
    static void Put(TVexaObj **slot, TVexaObj *value)
    {
        RetainObject(value);
        ReleaseObjectRef(*slot);
        *slot = value;
    }
    static std::u16string Shown(const TVexaObj *obj)
    {
        char16_t *text = ObjectToNewTextStd(obj);
        std::u16string out = text ? text : u"<null>";
        std::free(text);
        return out;
    }
    // A variable list of one calculator entry over a slot (std::malloc, as
    // the editors free it).
    static TVariableList *OneEntry(TVexaObj **slot, const char16_t *name = u"")
    {
        auto *list = new TVariableList;
        list->entries = static_cast<TVariableEntry *>(std::malloc(sizeof(TVariableEntry)));
        list->entries[0] = TVariableEntry{name, 0, slot, nullptr, 0, 0};
        list->count = list->capacity = 1;
        return list;
    }
    void SavePng(const char *name) { SaveDesktopPng(name); }

    TEventQueue queue;

private:
    TUiServices m_savedUi;
};

} // namespace list_matrix_test
