// The Inference app's state. Ready: every name below (data, accessors,
// default block, record 0 codec, DataOf / DataForWrite / CurrentData, the
// file's record hooks and the release of the data).
//
// The app file holds record 0 (528 bytes, read and written field by field),
// the definition slot's object (record 1), the six data lists (records 2-7,
// count x 8 bytes of packed reals) and the three matrices (records 8-10,
// flat objects). In memory the plot head stays in the app's state block;
// everything else is a TInferAppData of native types that belongs to that
// block. Pointers of a stored block are never read.
#pragma once

#include "Tamsk/apps/stats/core/stat_columns.h"
#include "Tamsk/numbers/real/bcd_real.h"
#include "Tamsk/plot/curves/expr_def.h"

#include <cstddef>
#include <cstdint>

class CApp;
struct TAppDescriptor;
struct TVexaMatrice;

namespace inference {

inline constexpr std::uint32_t StateBytes = 528;
inline constexpr int RealSlotCount = 33;
inline constexpr int ListCount = 6;
inline constexpr int MatrixCount = 3;
inline constexpr int RecordCount = 11;
inline constexpr std::uint32_t ListMaxItems = 999;
inline constexpr std::uint32_t ListBlockItems = 16;

// Offsets of record 0.
inline constexpr std::size_t OffsetFormatWord = 132;
inline constexpr std::size_t OffsetOwnFormatTexts = 136;
inline constexpr std::size_t OffsetWord140 = 140;
inline constexpr std::size_t OffsetDefinition = 144;
inline constexpr std::size_t OffsetReserved = 152;
inline constexpr std::size_t ReservedBytes = 48;
inline constexpr std::size_t OffsetLists = 200;
inline constexpr std::size_t OffsetSlots = 248;
inline constexpr std::size_t OffsetFlagsA = 512;
inline constexpr std::size_t OffsetFlagsB = 513;
inline constexpr std::size_t OffsetMatrices = 516;

// The real slots; the comment names the app variable that reads a slot.
enum TInferSlot : int {
    SlotMean1 = 0,        // Mean₁
    SlotMean2 = 1,        // Mean₂
    SlotN1 = 2,           // n₁
    SlotN2 = 3,           // n₂
    SlotSigma1 = 4,       // σ₁
    SlotSigma2 = 5,       // σ₂
    SlotS1 = 6,           // s₁
    SlotS2 = 7,           // s₂
    SlotX1 = 8,           // x₁
    SlotX2 = 9,           // x₂
    SlotPi0 = 10,         // π₀
    SlotMu0 = 11,         // µ₀
    SlotConf = 12,        // Conf
    SlotAlpha = 13,       // Alpha
    SlotTestScore = 14,   // TestScore (χ² and t as well)
    SlotTestValue = 15,   // TestValue
    SlotProb = 16,        // Prob
    SlotCritScore = 17,   // CritScore
    SlotCritVal1 = 18,    // CritVal1
    SlotCritVal2 = 19,    // CritVal2
    SlotSpread = 20,      // no variable: spread of the estimate (the plot's)
    SlotDF = 21,          // DF
    SlotResult = 22,      // Result
    SlotSlope = 23,       // Slope
    SlotInter = 24,       // Inter
    SlotSerrSlope = 25,   // serrSlope
    SlotSerrInter = 26,   // serrInter
    SlotCorr = 27,        // Corr
    SlotCoefDet = 28,     // CoefDet
    SlotSerrLine = 29,    // serrLine
    SlotSerrY = 30,       // serrY
    SlotXval = 31,        // Xval
    SlotYval = 32,        // Yval
};

enum TInferMethod : int { MethodTest = 0, MethodInterval = 1, MethodChi2 = 2, MethodRegression = 3 };
// Test (method 0) or interval (method 1) type.
enum TInferType : int {
    TypeZ1Mean = 0,
    TypeZ2Means = 1,
    TypeZ1Prop = 2,
    TypeZ2Props = 3,
    TypeT1Mean = 4,
    TypeT2Means = 5,
};
inline constexpr int TypeCount = 6;
enum TInferAlternative : int { AltLess = 0, AltGreater = 1, AltNotEqual = 2 };
enum TChi2Kind : int { Chi2GoodnessOfFit = 0, Chi2TwoWayTest = 1 };
enum TExpectedKind : int { ExpectedProbability = 0, ExpectedCount = 1 };
enum TRegressionKind : int {
    RegrLinearTTest = 0,
    RegrIntervalSlope = 1,
    RegrIntervalIntercept = 2,
    RegrMeanResponse = 3,
    RegrPrediction = 4,
};
inline constexpr int RegressionKindCount = 5;
enum TInferList : int { ListObs = 0, ListProb = 1, ListExp = 2, ListContrib = 3, ListX = 4, ListY = 5 };
enum TInferMatrix : int { MatrixObs = 0, MatrixExp = 1, MatrixContrib = 2 };

// Flags A (byte 512) and B (byte 513).
inline constexpr std::uint8_t FlagResultsValid = 0x01;
inline constexpr std::uint8_t FlagPooled = 0x02;
inline constexpr int MethodShift = 2;
inline constexpr std::uint8_t MethodMask = 0x0C;
inline constexpr int TypeShift = 4;
inline constexpr std::uint8_t TypeMask = 0x70;
inline constexpr std::uint8_t AlternativeMask = 0x03;
inline constexpr std::uint8_t Chi2KindBit = 0x04;
inline constexpr std::uint8_t ExpectedKindBit = 0x08;
inline constexpr int RegressionShift = 4;
inline constexpr std::uint8_t RegressionMask = 0x70;

struct TInferAppData {
    TInferAppData();
    ~TInferAppData();
    TInferAppData(const TInferAppData &) = delete;
    TInferAppData &operator=(const TInferAppData &) = delete;

    // The app's state block, whose plot head this data goes with.
    std::uint8_t *block = nullptr;
    // Word 132: bits 24-31 the number-format key of the definition's cached
    // display text (0: none), bits 0-23 kept as read.
    std::uint32_t formatWord = 1;
    // Bit i: the cached text of slot i was made in its object's own format.
    std::uint32_t ownFormatTexts = 0;
    std::uint32_t word140 = 0x00FF0000;
    TExprDef definition;
    std::uint8_t reserved[ReservedBytes] = {};
    TStatColumn lists[ListCount];
    // List counts of record 0, until each list's own record arrives.
    std::uint32_t storedCounts[ListCount] = {};
    TCompactReal slots[RealSlotCount] = {};
    std::uint8_t flagsA = 0;
    std::uint8_t flagsB = 0;
    // Bit i: slot i's display text is cached (in memory only).
    std::uint16_t cachedTexts = 0;
    // ObsMat, ExpMat, ContribMat: null or a real matrix, one reference each.
    TVexaObj *matrices[MatrixCount] = {};

    bool ResultsValid() const { return flagsA & FlagResultsValid; }
    void SetResultsValid(bool on) { SetBits(flagsA, FlagResultsValid, on ? FlagResultsValid : 0); }
    bool Pooled() const { return flagsA & FlagPooled; }
    void SetPooled(bool on) { SetBits(flagsA, FlagPooled, on ? FlagPooled : 0); }
    int Method() const { return (flagsA & MethodMask) >> MethodShift; }
    void SetMethod(int m) { SetBits(flagsA, MethodMask, static_cast<std::uint8_t>(m << MethodShift)); }
    // The test or interval type (0-7 as stored; 6 and 7 are no type).
    int Type() const { return (flagsA & TypeMask) >> TypeShift; }
    void SetType(int t) { SetBits(flagsA, TypeMask, static_cast<std::uint8_t>(t << TypeShift)); }
    int Alternative() const { return flagsB & AlternativeMask; }
    void SetAlternative(int a) { SetBits(flagsB, AlternativeMask, static_cast<std::uint8_t>(a)); }
    int Chi2Kind() const { return (flagsB & Chi2KindBit) ? Chi2TwoWayTest : Chi2GoodnessOfFit; }
    void SetChi2Kind(int k) { SetBits(flagsB, Chi2KindBit, k ? Chi2KindBit : 0); }
    int ExpectedKind() const { return (flagsB & ExpectedKindBit) ? ExpectedCount : ExpectedProbability; }
    void SetExpectedKind(int k) { SetBits(flagsB, ExpectedKindBit, k ? ExpectedKindBit : 0); }
    // The regression kind (0-7 as stored; 5-7 are no kind).
    int RegressionKind() const { return (flagsB & RegressionMask) >> RegressionShift; }
    void SetRegressionKind(int k)
    {
        SetBits(flagsB, RegressionMask, static_cast<std::uint8_t>(k << RegressionShift));
    }

    // A slot as a real; SetReal rounds to 12 digits and packs.
    TBcdReal Real(int slot) const;
    void SetReal(int slot, const TBcdReal &value);
    TStatColumn &List(int list) { return lists[list]; }
    const TStatColumn &List(int list) const { return lists[list]; }
    // The list's expected-data list for goodness of fit: ProbList or ExpList.
    int ExpectedList() const { return ExpectedKind() == ExpectedProbability ? ListProb : ListExp; }
    const TVexaMatrice *Matrix(int which) const;
    // The block holds obj (retained; null clears), the old one released.
    void SetMatrix(int which, TVexaObj *obj);
    // Frees the lists' items and releases the matrices.
    void FreeDynamicParts();

private:
    static void SetBits(std::uint8_t &byte, std::uint8_t mask, std::uint8_t value)
    {
        byte = static_cast<std::uint8_t>((byte & ~mask) | (value & mask));
    }
};

// The default state block (528 bytes) of the app table.
const std::uint8_t *DefaultStateBlock();

// Record 0 from the data and its plot head; the data from a record 0 (528
// bytes), fixed up as after a read: no pointers (lists empty, their counts
// waiting in storedCounts, no matrices, no definition), no own-format text
// bits, and the definition "I1" when no display text was ever cached.
void EncodeRecordZero(const TInferAppData &data, std::uint8_t out[StateBytes]);
void DecodeRecordZero(const std::uint8_t *record, TInferAppData &data);

// The data of an app's state block (loaded on demand); null when the app is
// not Inference or memory runs out. ForWrite marks the app changed.
TInferAppData *DataOf(CApp *app);
TInferAppData *DataForWrite(CApp *app);
// The data of the current app when it is Inference, else of the library's
// built-in Inference app; null without one.
CApp *InferenceApp();
TInferAppData *CurrentData();
TInferAppData *CurrentDataForWrite();
// The data that belongs to a state block, when any.
TInferAppData *FindData(const void *block);

// The class hooks: the file's records, and the release of the data (the
// reset hook: lists and matrices freed).
bool ReadRecord(int index, const void *data, std::uint32_t length, TAppDescriptor *descriptor);
int WriteRecord(std::uint32_t *length, void **data, int index, TAppDescriptor *descriptor);
void ReleaseData(CApp *app);

} // namespace inference
