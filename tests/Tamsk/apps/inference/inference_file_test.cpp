// The Inference app file: record 0 and records 1-10 come back byte for
// byte, and damaged files load without stale pointers.
#include "Tamsk/apps/inference/inference_compute.h"
#include "Tamsk/language/files/flat_object.h"
#include "tests/Tamsk/apps/inference/inference_test_support.h"
#include "tests/Tamsk/apps/stats/core/stat_file_test_support.h"
#include "tests/Tamsk/system/apps/app_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace inference_file_test {

using namespace inference;
using namespace stat_file_test;

// The tests fill an app's state through commands and calls, save it, and cut the file into records
// that they compare or damage before loading it again. Record 0 is the fixed state block, record 1
// the definition, records 2 to 7 hold the six lists and 8 to 10 the three matrices, so a record's
// position tells what it belongs to. FullFile gives the filled state, while SavedFile without it
// gives the empty one. Saving a loaded file once more has to give the same bytes again.
class InferenceFileTest : public StatFileTest<InferenceTest, TInferAppData, DataOf> {
protected:
    InferenceFileTest() : StatFileTest("Inference") {}

    // The saved file of a state with every part filled.
    Bytes FullFile()
    {
        Run(u"Method:=2");
        Run(u"AltHyp:=2");
        Run(u"Pooled:=1");
        Run(u"Mean\u2081:=-3.25");
        Run(u"ObsList:={12,18,33,37}");
        Run(u"ProbList:={0.1,0.2,0.3,0.4}");
        Run(u"Xlist:=MAKELIST(I,I,1,17)");
        Run(u"Ylist:=MAKELIST(I^2,I,1,17)");
        Data().SetMatrix(MatrixObs, ParseAndEval(u"[[10,20,30],[15,25,20]]"));
        // Only four lists and MatrixObs are set by hand above. The two computations supply the
        // rest, lists 2 and 3 with four items each and the other two matrices, so that no list or
        // matrix record is empty.
        EXPECT_TRUE(Succeeded(ComputeChi2TwoWay(Data())));
        EXPECT_TRUE(Succeeded(ComputeChi2GOF(Data())));
        // Set after the computations, so that nothing they do to the flag can change what byte 512
        // is later compared with.
        Data().SetResultsValid(true);
        return SavedFile();
    }
};

namespace {

// Reads four bytes, lowest first: 11 00 00 00 in hex gives 17. The top byte is made unsigned
// before its shift because a byte promotes to int, and 0x80 or more shifted by 24 would reach the
// sign bit. The caller must keep at + 3 inside the block.
std::uint32_t U32At(const Bytes &b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

} // namespace

TEST_F(InferenceFileTest, TheFileRoundTripsByteForByte)
{
    const Bytes file = FullFile();
    const std::vector<Bytes> records = Records(file);
    // Stops the test before the loops below index up to records[10].
    ASSERT_EQ(records.size(), 11u);
    const Bytes &zero = records[0];
    ASSERT_EQ(zero.size(), 528u);
    // Counts at 200 + 8 l, pointer words zero; flags at 512; matrix pointers zero.
    const std::uint32_t counts[6] = {4, 4, 4, 4, 17, 17};
    for (int l = 0; l < 6; ++l) {
        EXPECT_EQ(U32At(zero, 200 + 8 * l), counts[l]) << l;
        EXPECT_EQ(U32At(zero, 204 + 8 * l), 0u) << l;
        // An item takes 8 bytes in its record, so the 17 items of list 4 make 136 bytes in record
        // 6.
        EXPECT_EQ(records[2 + l].size(), 8 * counts[l]) << l;
    }
    // One byte holds the single-bit flags and, above them, the shifted method, so both parts are
    // compared at once.
    EXPECT_EQ(zero[512], FlagResultsValid | FlagPooled | (MethodChi2 << MethodShift));
    EXPECT_EQ(zero[513], AltNotEqual);
    for (std::size_t at : {144u, 148u, 516u, 520u, 524u})
        EXPECT_EQ(U32At(zero, at), 0u) << at;
    for (int r = 8; r <= 10; ++r)
        EXPECT_FALSE(records[r].empty()) << r;

    const Bytes again = LoadAndSave(file, [](CApp *copy) {
        TInferAppData &data = *DataOf(copy);
        EXPECT_EQ(data.List(ListX).count, 17u);
        EXPECT_EQ(data.Method(), MethodChi2);
        ASSERT_NE(data.Matrix(MatrixExp), nullptr);
        EXPECT_EQ(data.Matrix(MatrixExp)->columns, 3u);
    });
    // Record 0, the definition and the lists come back as they were.
    const std::vector<Bytes> back = Records(again);
    ASSERT_EQ(back.size(), records.size());
    for (int r = 0; r <= 7; ++r)
        EXPECT_EQ(back[r], records[r]) << r;
    // A flat object carries its object's live header, so the matrices are
    // compared from the second save on, when every object is a restored one.
    for (int r = 8; r <= 10; ++r)
        EXPECT_EQ(back[r].size(), records[r].size()) << r;
    EXPECT_EQ(LoadAndSave(again), again);
}

TEST_F(InferenceFileTest, EmptyListsAndMatricesAreEmptyRecords)
{
    const Bytes file = SavedFile();
    const std::vector<Bytes> records = Records(file);
    ASSERT_EQ(records.size(), 11u);
    // An empty list or matrix still has its record, of zero bytes. The total stays 11 and the
    // records after it keep their numbers.
    for (int r = 2; r <= 10; ++r)
        EXPECT_TRUE(records[r].empty()) << r;
    const Bytes again = LoadAndSave(file, [](CApp *copy) {
        const TInferAppData &data = *DataOf(copy);
        for (const TStatColumn &list : data.lists)
            EXPECT_EQ(list.count, 0u);
        for (const TVexaObj *m : data.matrices)
            EXPECT_EQ(m, nullptr);
    });
    EXPECT_EQ(Records(again).size(), 11u);
    EXPECT_EQ(LoadAndSave(again), again);
}

TEST_F(InferenceFileTest, DamagedFilesLoadWithoutStalePointers)
{
    const Bytes file = FullFile();
    const Bytes header = Header(file);
    const std::vector<Bytes> good = Records(file);
    ASSERT_EQ(good.size(), 11u);
    // A row of the table: damage edits a copy of the good records in place, check looks at what
    // was loaded from them, and what names the row in a failure message.
    struct Case {
        const char *what;
        std::function<void(std::vector<Bytes> &)> damage;
        std::function<void(const TInferAppData &)> check;
    };
    // A record 0 of the wrong size is dropped whole. The list records are still there, but their
    // counts were in record 0, so ObsList comes back empty too.
    const auto defaults = [](const TInferAppData &d) {
        EXPECT_EQ(d.Method(), MethodTest);
        EXPECT_EQ(d.List(ListObs).count, 0u);
    };
    const Case cases[] = {
        {"record 0 one byte short", [](auto &r) { r[0].pop_back(); }, defaults},
        {"record 0 one byte long", [](auto &r) { r[0].push_back(0); }, defaults},
        {"pointers in record 0",
         [](auto &r) {
             // Includes the pointer words of lists 0 and 1 (204 and 212) and of the three matrices
             // (516, 520, 524). The loaded state must point at data built from records 2 to 10,
             // whatever these words say.
             for (std::size_t at : {144u, 148u, 204u, 212u, 516u, 520u, 524u})
                 PutU32(r[0], at, 0xDEADBEEF);
         },
         [](const TInferAppData &d) {
             EXPECT_EQ(d.List(ListObs).count, 4u);
             EXPECT_EQ(d.Matrix(MatrixObs)->rows, 2u);
         }},
        {"counts without records", [](auto &r) { r.resize(1); },
         [](const TInferAppData &d) {
             // Record 0 still claims 4 and 17 items here. With no records behind them the counts
             // must fall to 0 along with the pointers, or a reader would walk through a null list.
             for (const TStatColumn &list : d.lists) {
                 EXPECT_EQ(list.count, 0u);
                 EXPECT_EQ(list.elements, nullptr);
             }
             for (const TVexaObj *m : d.matrices)
                 EXPECT_EQ(m, nullptr);
         }},
        {"a count above 999", [](auto &r) { PutU32(r[0], 200, 1000); },
         [](const TInferAppData &d) { EXPECT_EQ(d.List(ListObs).count, 0u); }},
        {"a list record shorter than its count", [](auto &r) { r[2].resize(2 * 8 + 5); },
         [](const TInferAppData &d) {
             // 21 bytes hold two whole items of 8 bytes; the 5 left over are dropped. The next
             // list has its own record and keeps all four items.
             EXPECT_EQ(d.List(ListObs).count, 2u);
             EXPECT_EQ(d.List(ListProb).count, 4u);
         }},
        {"a list record longer than its count", [](auto &r) { PutU32(r[0], 208, 3); },
         [](const TInferAppData &d) { EXPECT_EQ(d.List(ListProb).count, 3u); }},
        {"a flat matrix cut short", [](auto &r) { r[8].resize(r[8].size() - 3); },
         [](const TInferAppData &d) {
             // A matrix record that cannot be restored leaves a 1 x 1 matrix, not null, and does
             // not disturb the matrix in the next record.
             ASSERT_NE(d.Matrix(MatrixObs), nullptr);
             EXPECT_EQ(d.Matrix(MatrixObs)->rows, 1u);
             EXPECT_EQ(d.Matrix(MatrixObs)->columns, 1u);
             EXPECT_EQ(d.Matrix(MatrixExp)->rows, 2u);
         }},
        {"a list where a matrix belongs",
         [](auto &r) {
             // The flat object is well formed but of the wrong type, so this row tests the type
             // check and not the size check.
             TVexaObj *list = ParseAndEval(u"{1,2}");
             std::uint8_t *flat = nullptr;
             std::uint32_t size = 0;
             FlattenObjectToNew(list, &size, &flat);
             // The record takes its own copy of the bytes, so the flat buffer and the object can
             // both be freed at once.
             r[9].assign(flat, flat + size);
             std::free(flat);
             ReleaseObject(list);
         },
         [](const TInferAppData &d) { EXPECT_EQ(MatrixItemCount(d.Matrix(MatrixExp)), 1u); }},
        {"a complex matrix",
         [](auto &r) {
             // The item (2,3) makes the whole matrix complex, which the state does not accept from
             // a file.
             TVexaObj *m = ParseAndEval(u"[[1,(2,3)]]");
             std::uint8_t *flat = nullptr;
             std::uint32_t size = 0;
             FlattenObjectToNew(m, &size, &flat);
             r[10].assign(flat, flat + size);
             std::free(flat);
             ReleaseObject(m);
         },
         [](const TInferAppData &d) { EXPECT_FALSE(IsComplexMatrix(d.Matrix(MatrixContrib))); }},
        {"records past the last", [](auto &r) { r.push_back(Bytes(16, 0xFF)); },
         [](const TInferAppData &d) { EXPECT_EQ(d.List(ListX).count, 17u); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each row, so that one row's damage does not carry over to the next.
        std::vector<Bytes> records = good;
        c.damage(records);
        WriteFile("Data.vexaapp", Join(header, records));
        CApp *copy = CApp::Load(u"Data");
        ASSERT_NE(copy, nullptr);
        const TInferAppData *data = DataOf(copy);
        ASSERT_NE(data, nullptr);
        c.check(*data);
        // Everything the copy holds can be saved and freed.
        copy->flags |= AppFlagStateChanged;
        copy->Save();
        delete copy;
    }
}

TEST_F(InferenceFileTest, AStateNeverDecodedSavesAsItReadsBack)
{
    const Bytes header = Header(FullFile());
    Bytes defaults(DefaultStateBlock(), DefaultStateBlock() + StateBytes);
    // Three files with too few records: none at all, a record 0 of 4 bytes, and a record 0 of the
    // right size with no lists or matrices after it.
    const struct {
        const char *what;
        std::vector<Bytes> records;
    } cases[] = {
        {"the header alone", {}},
        {"record 0 of another size", {Bytes(4, 0xAB)}},
        {"the table's default block", {defaults}},
    };
    // Loaded and saved without anything asking for the app's data, as a
    // copy of the file is; then loaded and saved again, either way.
    const auto untouched = [this](const Bytes &file) {
        WriteFile("Data.vexaapp", file);
        CApp *copy = CApp::Load(u"Data");
        EXPECT_NE(copy, nullptr);
        // The lambda returns bytes, and a gtest ASSERT can only leave a function that returns
        // void, so the null case is left by hand.
        if (!copy)
            return Bytes{};
        copy->GetData();
        copy->flags |= AppFlagStateChanged;
        copy->Save();
        delete copy;
        return FileBytes("Data.vexaapp");
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes once = untouched(Join(header, c.records));
        // The first save may differ from the short input file, but it must settle there: a second
        // save gives the same bytes whether or not the state is read in between.
        EXPECT_EQ(untouched(once), once);
        EXPECT_EQ(LoadAndSave(once), once);
        EXPECT_EQ(Records(once).size(), 11u);
    }
}

} // namespace inference_file_test
