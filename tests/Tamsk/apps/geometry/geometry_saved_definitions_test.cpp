// Definitions typed in the Geometry app's Symbolic view on a calculator
// started as the desktop starts one, then the calculator restarted: what
// the view accepted comes back with every other object, a definition that
// names its own object is refused, and an app file with one damaged record
// between good ones gives the good ones back.
#include "Tamsk/apps/geometry/geo_app.h"
#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_list_view.h"
#include "Tamsk/apps/geometry/geo_symbolic_view.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/event.h"
#include "Tamsk/ui/windows/event_queue.h"
#include "tests/Tamsk/apps/geometry/geometry_symbolic_calculator.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace geometry_saved_definitions_test {

using namespace geometry;

namespace {

constexpr int kShift = 51;

// What the user sees of one object: its name, definition and value.
struct TShownObject {
    std::string name;
    std::string definition;
    std::string value;
    bool operator==(const TShownObject &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TShownObject &o)
{
    return out << o.name << " := " << o.definition << " -> " << o.value;
}

std::vector<std::uint8_t> FileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const std::string &path, const std::vector<std::uint8_t> &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Where the bytes of text first occur in bytes, from start; npos when they
// do not.
std::size_t Find(const std::vector<std::uint8_t> &bytes, const std::string &text, std::size_t start = 0)
{
    const auto found = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), text.begin(),
                                   text.end(), [](std::uint8_t b, char c) { return b == static_cast<std::uint8_t>(c); });
    return found == bytes.end() ? std::string::npos : static_cast<std::size_t>(found - bytes.begin());
}

class GeometrySavedDefinitions : public GeometrySymbolicCalculator {
protected:
    void Key(int code)
    {
        m_queue.Post(nullptr, kEventKey, code);
        Drain();
    }
    void Drain()
    {
        for (int i = 0; i < 100 && m_queue.Count() > 0; ++i)
            m_queue.DispatchPending(nullptr);
    }
    // Types a definition on the empty row after the last and enters it;
    // the message it brings up ("" for none), the entry then left.
    std::string Define(const std::u16string &text)
    {
        Key(kKeyDown + kShift);
        Key(kKeyEnter);
        m_queue.PostText(nullptr, text.c_str(), 0, 0);
        Drain();
        Key(kKeyEnter);
        auto *box = dynamic_cast<CMessageBox *>(m_context->Desktop()->Focus());
        const std::string message = box ? Narrow(box->Text()) : "";
        CloseMessages();
        if (CGeoView *view = CurrentListView(); view && view->Editing())
            Key(kKeyEsc);
        return message;
    }
    // The objects as shown, values brought up to date.
    std::vector<TShownObject> Shown()
    {
        TGeoAppData &data = Data();
        data.Recompute(0, false);
        std::vector<TShownObject> shown;
        for (int i = 0; i < data.ObjectCount(); ++i) {
            const TGeoObject &o = *data.Object(i);
            const std::u16string definition = GeoPrintedValue(o.definition.Get());
            const std::u16string value = GeoPrintedValue(o.value.Get());
            shown.push_back({o.NameUtf8(), Narrow(definition.c_str()), Narrow(value.c_str())});
        }
        return shown;
    }
    // Home, and the construction saved as an app of its own (the built-in
    // app starts from its defaults on every start); the path of its file.
    std::string SaveAs(const char16_t *name)
    {
        m_context->System()->GoHome();
        EXPECT_TRUE(Geometry()->SaveAsCopy(name, 0)) << Narrow(name);
        m_app = name;
        return HostFilePath(FileKindApp, name);
    }
    // The calculator shut down and started again, the app opened as the
    // user opens it.
    void RestartAndReopen()
    {
        Restart();
        OpenSymbolic();
    }
    // The name the next typed object gets.
    std::string LastName()
    {
        const TGeoAppData &data = Data();
        const int count = data.ObjectCount();
        return count ? data.Object(count - 1)->NameUtf8() : "";
    }
};

TEST_F(GeometrySavedDefinitions, WhatTheViewAcceptsComesBackWithEveryOtherObject)
{
    const struct {
        const char16_t *typed;
        const char *refusal;   // the message, empty when the view accepts it
        const char16_t *savedAs;
    } cases[] = {
        // Names the object it defines (GA) inside a call of two arguments.
        {u"m,z(GA,B)", "Error: Circular reference", u"Shapes1"},
        {u"m,z(A,B)", "", u"Shapes6"},
        {u"1:2", "Syntax", u"Shapes2"},
        {u"2:A", "Syntax", u"Shapes3"},
        {u"x:y", "Syntax", u"Shapes4"},
        {u"2:(x)", "Syntax", u"Shapes5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Narrow(c.typed));
        OpenNewConstruction();
        const std::string message = Define(c.typed);
        const bool accepted = !*c.refusal;
        EXPECT_EQ(message, c.refusal);
        ASSERT_EQ(Data().ObjectCount(), accepted ? 1 : 0);
        EXPECT_EQ(Define(u"point(1,2)"), "");
        const std::string point = LastName();
        EXPECT_EQ(Define(u"circle(" + Utf8ToUtf16(point) + u",3)"), "");
        const std::vector<TShownObject> before = Shown();
        ASSERT_EQ(before.size(), accepted ? 3u : 2u);
        if (accepted) {
            EXPECT_EQ(before[0].name, "GA");
        }
        EXPECT_EQ(before.back().value.rfind("pnt(", 0), 0u) << before.back();
        SaveAs(c.savedAs);
        RestartAndReopen();
        EXPECT_EQ(Shown(), before);
    }
}

TEST_F(GeometrySavedDefinitions, ADamagedRecordCostsOnlyItself)
{
    const struct {
        const char *damage;
        // Damages the file at the middle record's archive.
        void (*apply)(std::vector<std::uint8_t> &bytes, std::size_t middle);
        std::vector<std::string> back;
        const char16_t *savedAs;
    } cases[] = {
        {"a command that no longer exists",
         [](std::vector<std::uint8_t> &bytes, std::size_t middle) {
             const std::size_t at = Find(bytes, "midpoint", middle);
             ASSERT_NE(at, std::string::npos);
             bytes[at + 7] = 'x';
         },
         {"GA", "GC"},
         u"Damaged1"},
        // Nothing then tells where the next record begins.
        {"an archive that is not whole",
         [](std::vector<std::uint8_t> &bytes, std::size_t middle) { bytes[middle] = 'W'; }, {"GA"},
         u"Damaged2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.damage);
        OpenNewConstruction();
        ASSERT_EQ(Define(u"point(1,2)"), "");
        ASSERT_EQ(Define(u"midpoint(point(0,0),point(4,4))"), "");
        ASSERT_EQ(Define(u"circle(GA,3)"), "");
        const std::vector<TShownObject> before = Shown();
        ASSERT_EQ(before.size(), 3u);
        const std::string path = SaveAs(c.savedAs);
        std::vector<std::uint8_t> bytes = FileBytes(path);
        const std::size_t first = Find(bytes, "VXCAS 1\n");
        ASSERT_NE(first, std::string::npos);
        const std::size_t middle = Find(bytes, "VXCAS 1\n", first + 1);
        ASSERT_NE(middle, std::string::npos);
        c.apply(bytes, middle);
        m_context.reset();
        WriteBytes(path, bytes);
        Start();
        OpenSymbolic();
        std::vector<TShownObject> expected;
        for (const TShownObject &o : before)
            if (std::find(c.back.begin(), c.back.end(), o.name) != c.back.end())
                expected.push_back(o);
        EXPECT_EQ(Shown(), expected);
        // The app goes on: a new object takes the first free name.
        EXPECT_EQ(Define(u"point(5,5)"), "");
        EXPECT_EQ(LastName(), "GB");
    }
}

} // namespace

} // namespace geometry_saved_definitions_test
