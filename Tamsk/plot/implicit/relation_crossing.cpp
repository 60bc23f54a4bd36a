#include "Tamsk/plot/implicit/relation_crossing.h"

#include "Tamsk/plot/implicit/interval_opcodes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Operations that are continuous over a box wherever they answer one entry
// without the uncertain bits: a division by an interval holding 0, a root
// or logarithm reaching below its domain and a power of a base reaching 0
// with a negative exponent all mark their results uncertain. Roots of even
// index (odd/even powers) drop the negative part of a base unmarked and the
// general power is not continuous at 0^0: neither is allowed.
bool IsContinuousOp(int op)
{
    switch (op) {
    case OpAdd:
    case OpSub:
    case OpMul:
    case OpDiv:
    case OpNeg:
    case OpAbs:
    case OpSin:
    case OpCos:
    case OpAtan:
    case OpMin:
    case OpMax:
    case OpLn:
    case OpLog10:
    case OpExp:
    case OpSqrt:
    case OpSqr:
    case OpPowerOddOdd:
    case OpPowerEvenOdd:
        return true;
    default:
        return false;
    }
}

struct TInstruction {
    int op;
    int first, second, target;
};

// Decodes the instruction at pc; false at the end or on a malformed word.
bool Decode(const TIntervalProgram &program, int *pc, TInstruction *out)
{
    if (*pc >= program.codeLength)
        return false;
    const int op = program.code[(*pc)++];
    if (op == OpEnd)
        return false;
    const int kind = OpOperandKind(op);
    out->op = op;
    out->first = out->second = out->target = -1;
    if (kind == 0)
        return true;
    if (*pc + OpInstructionWords(op) - 1 > program.codeLength)
        return false;
    if (OpHasBranchWord(op))
        ++*pc;
    out->first = program.code[(*pc)++];
    out->second = kind == 2 ? program.code[(*pc)++] : out->first;
    out->target = program.code[(*pc)++];
    return true;
}

} // namespace

bool TCrossingTest::Analyse(const TIntervalProgram &program)
{
    left = right = NoRegister;
    points = false;
    if (program.IsEmpty() || !program.code)
        return false;
    TInstruction in{}, last{};
    // The registers that instructions write: a constant is none of them,
    // nor X or Y.
    std::vector<bool> written(program.registerCount, false);
    for (int pc = 0; Decode(program, &pc, &in);)
        if (in.target >= 0 && in.target < program.registerCount)
            written[std::size_t(in.target)] = true;
    const auto constant = [&](int reg) {
        return reg < program.constantCount && reg < program.registerCount && reg != program.xRegister &&
               reg != program.yRegister && !written[std::size_t(reg)];
    };
    bool any = false, sidesAllowed = true;
    for (int pc = 0; Decode(program, &pc, &in);) {
        if (OpOperandKind(in.op) == 0)
            continue;
        if (any && last.op == OpEqual)
            sidesAllowed = false;   // the equation must be the last instruction
        const bool constantInterval = in.op == OpInterval && constant(in.first) && constant(in.second);
        if (in.op != OpEqual && !IsContinuousOp(in.op) && !constantInterval)
            sidesAllowed = false;
        last = in;
        any = true;
    }
    const bool equation = any && last.op == OpEqual && last.target == program.resultRegister;
    // An equation hardly ever holds certainly at a point: without the sign
    // test it is not worth the runs.
    points = !equation || sidesAllowed;
    if (!equation || !sidesAllowed)
        return false;
    if (last.first >= program.registers.Count() || last.second >= program.registers.Count())
        return false;
    left = std::uint16_t(last.first);
    right = std::uint16_t(last.second);
    return true;
}

bool TCrossingTest::SidesContinuous(const TIntervalProgram &program) const
{
    for (const std::uint16_t r : {left, right}) {
        const TIntervalRegister &side = program.registers[r];
        if (side.count != 1 || side.entries[0].uncertain != 0)
            return false;
    }
    return true;
}

int TCrossingTest::SideSign(const TIntervalProgram &program) const
{
    const TIntervalRegister &f = program.registers[left];
    const TIntervalRegister &g = program.registers[right];
    if (f.count != 1 || g.count != 1)
        return 0;
    if (f.entries[0].hi < g.entries[0].lo)
        return -1;
    if (f.entries[0].lo > g.entries[0].hi)
        return 1;
    return 0;
}

bool TCrossingTest::Proves(TIntervalProgram &program, double xlo, double xhi, double ylo, double yhi, long *runs) const
{
    if (!points)
        return false;
    if (!(std::isfinite(xlo) && std::isfinite(xhi) && std::isfinite(ylo) && std::isfinite(yhi)) || xlo > xhi ||
        ylo > yhi)
        return false;
    const bool signs = HasSides() && SidesContinuous(program);
    const double xmid = std::clamp(0.5 * xlo + 0.5 * xhi, xlo, xhi);
    const double ymid = std::clamp(0.5 * ylo + 0.5 * yhi, ylo, yhi);
    const double probes[9][2] = {{xmid, ymid}, {xlo, ylo},  {xhi, ylo},  {xlo, yhi}, {xhi, yhi},
                                 {xmid, ylo},  {xmid, yhi}, {xlo, ymid}, {xhi, ymid}};
    int seen = 0;
    for (const auto &p : probes) {
        program.SetVarInterval(0, p[0], p[0]);
        program.SetVarInterval(1, p[1], p[1]);
        const TIntervalVerdict v = program.Run();
        if (runs)
            ++*runs;
        if (v == VerdictTrue)
            return true;
        if (!signs)
            continue;
        const int s = SideSign(program);
        if (s != 0 && seen != 0 && s != seen)
            return true;
        if (seen == 0)
            seen = s;
    }
    return false;
}
