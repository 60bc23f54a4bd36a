/*
 * Executes interval code on registers that hold lists of intervals. Apart from NOT and OR, Run
 * applies an instruction to each operand entry, or to each pair of entries whose branch bits
 * agree, and collects the results in the target register. Truth uses the same form: an empty
 * register means false, an entry without UncertainValue means true, and entries that all carry it
 * leave the answer open. Compile loads the constants, and the variable intervals have to be set
 * before Run.
 */
#include "Tamsk/plot/implicit/interval_ops.h"
#include "Tamsk/plot/implicit/interval_opcodes.h"
#include "Tamsk/plot/implicit/interval_program.h"
#include "Tamsk/plot/implicit/interval_rounding.h"

#include <algorithm>

namespace {

bool Overlap(const TIntervalEntry &a, const TIntervalEntry &b, double *lo, double *hi)
{
    *lo = std::max(a.lo, b.lo);
    *hi = std::min(a.hi, b.hi);
    // Closed intervals that share just one end still overlap: [1, 2] and [2, 3] give [2, 2].
    return *lo <= *hi;
}

// One operand entry.
void ApplyUnary(int op, int branchBit, const TIntervalEntry &a, TIntervalResults &out)
{
    switch (op) {
    case OpNeg: IntervalNeg(a, out); break;
    case OpAbs: IntervalAbs(a, out); break;
    case OpSin: IntervalSin(a, out); break;
    case OpCos: IntervalCos(a, out); break;
    case OpFloor: IntervalFloor(a, out, branchBit); break;
    case OpCeil: IntervalCeil(a, out, branchBit); break;
    case OpAtan: IntervalAtan(a, out); break;
    case OpSign: IntervalSign(a, out, branchBit); break;
    case OpIntPart: IntervalIntPart(a, out, branchBit); break;
    case OpLn: IntervalLn(a, out); break;
    case OpLog10: IntervalLog10(a, out); break;
    case OpExp: IntervalExp(a, out); break;
    case OpSqrt: IntervalSqrt(a, out); break;
    case OpSqr: IntervalSqr(a, out); break;
    default: break;
    }
}

// One compatible pair of entries.
void ApplyBinary(int op, int branchBit, const TIntervalEntry &a, const TIntervalEntry &b, TIntervalResults &out)
{
    // A result is uncertain if either operand was. The branch sides can be ORed because Run passes
    // only pairs that do not contradict each other.
    const TIntervalEntry f = MergedFlags(a, b);
    double lo, hi;
    switch (op) {
    case OpEqual:
        if (Overlap(a, b, &lo, &hi)) {
            // Equality is certain only between two identical points. [2, 3] = [3, 5] can hold at 3
            // but need not, so it gives [3, 3] marked uncertain.
            const bool samePoint = a.lo == a.hi && b.lo == b.hi && a.lo == b.lo;
            out.Append(f, lo, hi, samePoint ? 0 : UncertainValue);
        }
        break;
    case OpLess:
        // The test can hold if the smallest a is below the largest b, and is certain if the
        // largest a is below the smallest b. The result is the range left for the right operand:
        // [1, 3] < [2, 4] gives an uncertain [2, 4], while [1, 2] < [3, 4] gives a certain [3, 4].
        if (a.lo < b.hi)
            out.Append(f, std::max(a.lo, b.lo), b.hi, a.hi < b.lo ? 0 : UncertainValue);
        break;
    case OpLessEqual:
        if (a.lo <= b.hi)
            out.Append(f, std::max(a.lo, b.lo), b.hi, a.hi <= b.lo ? 0 : UncertainValue);
        break;
    case OpAdd: IntervalAdd(a, b, out); break;
    case OpSub: IntervalSub(a, b, out); break;
    case OpMul: IntervalMul(a, b, out); break;
    case OpDiv: IntervalDiv(a, b, out, branchBit); break;
    case OpPower: IntervalPower(a, b, out, PowerGeneral); break;
    case OpPowerOddOdd: IntervalPower(a, b, out, PowerOddOdd); break;
    case OpPowerEvenOdd: IntervalPower(a, b, out, PowerEvenOdd); break;
    case OpPowerOddEven: IntervalPower(a, b, out, PowerOddEven); break;
    case OpInterval:
        if (a.lo <= b.hi)
            out.Append(f, a.lo, b.hi);
        break;
    // Passes on the second operand's value, but with the first one's flags added. If the first
    // register is empty there is no pair, and so no result.
    case OpGuard: out.Append(f, b.lo, b.hi); break;
    case OpNthRoot: IntervalNthRoot(a, b, out); break;
    case OpLogBase: IntervalLogBase(a, b, out); break;
    // The value 0 is only a placeholder: what counts is that a pair exists and whether its merged
    // flags are uncertain.
    case OpAnd: out.Append(f, 0.0, 0.0); break;
    case OpMin: IntervalMin(a, b, out); break;
    case OpMax: IntervalMax(a, b, out); break;
    case OpIntersect:
        if (Overlap(a, b, &lo, &hi))
            out.Append(f, lo, hi);
        break;
    case OpMod: IntervalMod(a, b, out, branchBit); break;
    case OpGcd: IntervalGcd(a, b, out, branchBit); break;
    default: break;
    }
}

void RunNot(const TIntervalRegister &src, TIntervalRegister &dst)
{
    std::uint8_t uncertain = 0;
    for (int i = 0; i < src.count; i++)
        uncertain = static_cast<std::uint8_t>(uncertain | src.entries[i].uncertain);
    // An empty source is false, so its negation is a certain entry. If all entries are certain the
    // target stays empty, meaning false; one uncertain entry is enough to keep the negation open.
    if (src.count == 0 || (uncertain & UncertainValue) != 0)
        dst.Append({0.0, 0.0, src.count == 0 ? std::uint8_t{0} : uncertain, 0, 0});
}

void RunOr(const TIntervalRegister &a, const TIntervalRegister &b, TIntervalRegister &dst)
{
    // Joining the lists is enough: the result is empty only if both operands are, and a certain
    // entry from either side stays certain.
    for (int i = 0; i < a.count; i++)
        dst.Append(a.entries[i]);
    for (int i = 0; i < b.count; i++)
        dst.Append(b.entries[i]);
}

} // namespace

TIntervalVerdict TIntervalProgram::Run()
{
    TRoundingSaver saver;
    if (IsEmpty() || !code)
        return VerdictFalse;
    int pc = 0;
    while (pc < codeLength) {
        const int op = code[pc++];
        if (op == OpEnd)
            break;
        const int kind = OpOperandKind(op);
        if (kind == 0)
            continue;
        // Counts the words after the opcode, so that an instruction cut off by the end of the code
        // stops the loop before its operands are read.
        const int words = OpInstructionWords(op) - 1;
        if (pc + words > codeLength)
            break;
        // The words follow in a fixed order: opcode, branch bit if the opcode has one, first
        // operand, second operand if binary, target. A division therefore takes five words.
        const int branchBit = OpHasBranchWord(op) ? code[pc++] : NoBranchBit;
        const int first = code[pc++];
        // A unary instruction repeats its operand here, so the range check and the reference below
        // need no separate case.
        const int second = kind == 2 ? code[pc++] : first;
        const int target = code[pc++];
        if (first >= registers.Count() || second >= registers.Count() || target >= registers.Count())
            return VerdictUndecided;
        TIntervalRegister &dst = registers[target];
        const TIntervalRegister &a = registers[first];
        const TIntervalRegister &b = registers[second];
        // Drops what an earlier run left behind. The target is emptied before the operands are
        // read, so it must not be one of the operand registers.
        dst.Clear();
        if (op == OpNot) {
            RunNot(a, dst);
            continue;
        }
        if (op == OpOr) {
            RunOr(a, b, dst);
            continue;
        }
        TIntervalResults results;
        if (kind == 1) {
            for (int i = a.count - 1; i >= 0; i--) {
                results.count = 0;
                ApplyUnary(op, branchBit, a.entries[i], results);
                dst.AppendAll(results);
            }
            continue;
        }
        for (int i = a.count - 1; i >= 0; i--)
            for (int j = b.count - 1; j >= 0; j--) {
                // Entries that disagree on a shared branch bit come from opposite sides of one
                // split; combining them would give values that cannot occur together.
                if (!AreCompatible(a.entries[i], b.entries[j]))
                    continue;
                results.count = 0;
                ApplyBinary(op, branchBit, a.entries[i], b.entries[j], results);
                dst.AppendAll(results);
            }
    }
    if (resultRegister >= registers.Count())
        return VerdictUndecided;
    const TIntervalRegister &result = registers[resultRegister];
    if (result.count == 0)
        return VerdictFalse;
    // One certain entry is enough for true. UncertainJumps alone does not prevent it, since only
    // UncertainValue is tested.
    for (int i = 0; i < result.count; i++)
        if ((result.entries[i].uncertain & UncertainValue) == 0)
            return VerdictTrue;
    return VerdictUndecided;
}

// Run does not call this, so the points must stay intact in their registers from one run to the
// next.
void TIntervalProgram::LoadConstants() { registers.SetPoints(constantCount, constants); }

void TIntervalProgram::SetVarInterval(int which, double lo, double hi)
{
    // Any value of which other than 0 selects y. A variable that has no register is ignored.
    const std::uint16_t r = which == 0 ? xRegister : yRegister;
    if (r == NoRegister || r >= registers.Count())
        return;
    registers[r].Clear();
    registers[r].Append({lo, hi, 0, 0, 0});
}

TIntervalEntry *TIntervalProgram::SetXInterval(double lo, double hi)
{
    SetVarInterval(0, lo, hi);
    if (xRegister == NoRegister || xRegister >= registers.Count())
        return nullptr;
    // SetVarInterval has just appended this entry, so index 0 exists. The pointer must not be used
    // after Clear, which frees the registers.
    return &registers[xRegister].entries[0];
}

void TIntervalProgram::Clear()
{
    // The program owns both arrays, which must come from new[]. Resetting the pointers to null
    // makes a second Clear harmless.
    delete[] code;
    delete[] constants;
    code = nullptr;
    constants = nullptr;
    codeLength = registerCount = constantCount = 0;
    resultRegister = xRegister = yRegister = NoRegister;
    registers.Free();
}
