// Archives of deep CAS values as the calculator's files may hold them, for
// the tests of every reader of such files: the binding's archive written
// by hand ("VXCAS 1", then one token per node in prefix order), calls of
// the commands the binding serves nested in calls of abs, and the Geometry
// app file whose objects' definitions are such archives. A started system
// must be current (the archives of the other objects are the binding's).
#pragma once

#include "Tamsk/apps/geometry/geo_data.h"
#include "Tamsk/apps/geometry/geo_state_file.h"
#include "Tamsk/apps/geometry/geo_symbolic_view.h"
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "Tamsk/language/objects/cas_handle.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "tests/support/utf16_text.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace deep_archives {

inline std::string Counted(const std::string &text) { return std::to_string(text.size()) + ":" + text; }

// The archive of inner (an archived part) inside depth calls of abs.
inline std::string NestedArchive(int depth, const std::string &inner)
{
    std::string out = "VXCAS 1\n";
    for (int i = 0; i < depth; ++i)
        out += "y-1, " + Counted("abs");
    return out + inner;
}

// A served command's call at a depth, and what the calculator answers for
// it: the binding's isprime answers a 2,000-bit prime by a probable-prime
// test (giac's own ends the process); its MSGBOX and INPUT show the
// calculator's box and form for the user's CAS entry, and answer 1 when
// the user closes the box and 0 when the user cancels the form; evaluated
// for nobody's entry (the CAS view's simplification of a stored value, an
// app recomputing) they show nothing and answer "No input". Null: nested
// deeper than archives may hold, the value does not read. Geometry
// evaluates a definition numerically, arguments first: its
// isprime is handed the prime as a decimal, which it refuses at once.
// DeepCalls answers nothing when the prime does not have its bits.
struct TDeepCall {
    const char *name;
    std::string call;  // the archived call, without the header
    int depth;
    const char *answer;
    const char *unattendedAnswer;   // shown as a calculator value
    const char *geometryAnswer;
};

inline std::vector<TDeepCall> DeepCalls()
{
    void *prime = CasHandleFromText("nextprime(2^2000)", true);
    const std::string digits = CasValueTree(prime);
    CasHooks().release(prime);
    if (digits.size() < 600)
        return {};
    const std::string isprime = "y-1, " + Counted("isprime") + "i" + digits + ";";
    const std::string msgbox = "y-1, " + Counted("MSGBOX") + "s" + Counted("h4box");
    const std::string input = "y-1, " + Counted("INPUT") + "n" + Counted("h4in");
    return {
        {"isprime", isprime, 250, "1", "1", "Error: Bad Argument Type"},
        {"MSGBOX", msgbox, 250, "1", "\"Error: No input\"", "Error: No input"},
        {"INPUT", input, 250, "0", "\"Error: No input\"", "Error: No input"},
        {"INPUT deepest", input, 2000, "0", "\"Error: No input\"", "Error: No input"},
        {"isprime too deep", isprime, 2100, nullptr, nullptr, nullptr},
    };
}

// The name GA as deep as the call: a definition that mentions GA only there.
inline std::string DeepMention(const TDeepCall &c) { return NestedArchive(c.depth, "n" + Counted("GA")); }

// The bytes of a Geometry app file holding four objects: GA a point, GB
// whose definition is the call's archive, GC a circle about GA, and GD
// whose definition is DeepMention. The records are the app's own, with the
// archives of GB and GD put where it wrote theirs.
inline std::vector<std::uint8_t> DeepGeometryFile(const TDeepCall &c)
{
    geometry::TGeoAppData construction;
    for (const char *text : {"point(1,2)", "0", "circle(GA,3)", "0"}) {
        const geometry::TCasRef definition(CasHandleFromText(text, false));
        construction.AddObject(definition.Get(), false, geometry::GeoAppend);
    }
    const std::vector<std::uint8_t> records = geometry::SaveGeoObjects(construction);
    // Where each record's archive begins; a record without trace points
    // ends where the next one's fixed bytes begin.
    const std::string header = "VXCAS 1\n";
    std::vector<std::size_t> archives;
    for (auto at = records.begin();
         (at = std::search(at, records.end(), header.begin(), header.end())) != records.end(); ++at)
        archives.push_back(static_cast<std::size_t>(at - records.begin()));
    if (archives.size() != 4)
        return {};
    const std::string replaced[] = {NestedArchive(c.depth, c.call), DeepMention(c)};
    std::vector<std::uint8_t> block(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(archives[1]));
    block.insert(block.end(), replaced[0].begin(), replaced[0].end());
    block.insert(block.end(), records.begin() + static_cast<std::ptrdiff_t>(archives[2] - geometry::GeoObjectRecordBytes),
                 records.begin() + static_cast<std::ptrdiff_t>(archives[3]));
    block.insert(block.end(), replaced[1].begin(), replaced[1].end());

    // The app file: its header, then the state block, the object records
    // and no measures, each after its 32-bit length.
    std::vector<std::uint8_t> file(AppFileHeaderBytes);
    WriteAppFileHeader(*AppTableEntry(AppGeometry), file.data());
    const std::vector<std::uint8_t> state(geometry::GeoDefaultBlock(),
                                          geometry::GeoDefaultBlock() + geometry::GeoStateBytes);
    const std::vector<std::uint8_t> measures;
    const std::vector<std::uint8_t> *const parts[] = {&state, &block, &measures};
    for (const std::vector<std::uint8_t> *part : parts) {
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<std::uint8_t>(part->size() >> (8 * i)));
        file.insert(file.end(), part->begin(), part->end());
    }
    return file;
}

// What a construction read from DeepGeometryFile shows: its objects'
// names, GB's value as the Symbolic view prints it (of an error, its text
// from "Error:" on; empty without GB), the number of objects that GD depends
// on, itself included (0 without GD), and of those that depend on GA.
struct TDeepConstruction {
    std::string names;
    std::string answer;
    int precedents = 0;
    int dependents = 0;
};

inline TDeepConstruction ShownConstruction(geometry::TGeoAppData &data)
{
    TDeepConstruction out;
    for (int i = 0; i < data.ObjectCount(); ++i)
        out.names += (i ? " " : "") + data.Object(i)->NameUtf8();
    if (const geometry::TGeoObject *gb = data.Object(data.FindObject(u"GB")))
        out.answer = Narrow(geometry::GeoPrintedValue(gb->value.Get()).c_str());
    if (const std::size_t error = out.answer.find("Error:"); error != std::string::npos)
        out.answer = out.answer.substr(error, out.answer.find('"', error) - error);
    data.ClearVisited();
    if (const int gd = data.FindObject(u"GD"); gd >= 0)
        out.precedents = data.VisitPrecedents(gd, geometry::GeoMarkVisited, nullptr);
    data.ClearVisited();
    out.dependents = data.VisitDependents(data.FindObject(u"GA"), geometry::GeoMarkVisited, nullptr);
    data.ClearVisited();
    return out;
}

// What a construction read from DeepGeometryFile(c) is to show: every
// object, the binding's answer and GA found at any depth the reader takes;
// without the objects whose archives are too deep.
inline TDeepConstruction ExpectedConstruction(const TDeepCall &c)
{
    if (!c.answer)
        return {"GA GC", "", 0, 2};
    return {"GA GB GC GD", c.geometryAnswer, 2, 3};
}

inline std::ostream &operator<<(std::ostream &out, const TDeepConstruction &c)
{
    return out << "[" << c.names << "] GB=" << c.answer << " precedents of GD " << c.precedents
               << ", dependents of GA " << c.dependents;
}

inline bool operator==(const TDeepConstruction &a, const TDeepConstruction &b)
{
    return a.names == b.names && a.answer == b.answer && a.precedents == b.precedents && a.dependents == b.dependents;
}

} // namespace deep_archives
