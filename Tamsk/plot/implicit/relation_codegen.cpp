/*
 * Turns an expression tree into a linear interval program of 16-bit words, in which equal
 * subexpressions are computed once. GenerateIntervalCode first bounds the tree depth, since the
 * later steps recurse, then merges nested commutative operators into wide nodes. Numbering gives
 * equal subtrees one value number, counting finds operands that commutative nodes share, and
 * compilation emits operands before the operations that use them. That order is fixed, as each
 * step reads the tables filled by the one before. Failures raise a flag that is checked at the
 * end, and the target program is then cleared.
 */
#include "Tamsk/plot/implicit/relation_codegen.h"

#include "Tamsk/plot/implicit/interval_opcodes.h"

#include <algorithm>
#include <bit>
#include <map>
#include <utility>
#include <vector>

namespace {

// Merges operands that are nodes of the same commutative operator into
// their parent, so that a chain a + b + c becomes one node of three.
void FlattenChains(TNodePool &pool, TInternalNode *root)
{
    // The stack of pointers replaces recursion. Operands go on in reverse, so they come off from
    // left to right and a flattened chain keeps its order.
    std::vector<TInternalNode *> stack{root};
    while (!stack.empty()) {
        TInternalNode *node = stack.back();
        stack.pop_back();
        if (node->kind != NodeOperation)
            continue;
        if (OpIsCommutative(node->code)) {
            std::vector<TInternalNode *> flat, pending;
            for (int i = node->count - 1; i >= 0; i--)
                pending.push_back(node->operands[i]);
            bool changed = false;
            while (!pending.empty()) {
                TInternalNode *operand = pending.back();
                pending.pop_back();
                if (operand->kind == NodeOperation && operand->code == node->code) {
                    for (int i = operand->count - 1; i >= 0; i--)
                        pending.push_back(operand->operands[i]);
                    changed = true;
                } else {
                    flat.push_back(operand);
                }
            }
            if (changed) {
                // Only the operand array of the new node is used; node itself keeps its address,
                // so parents stay valid. If the pool gives no node, the chain stays as it was, and
                // the caller asks the pool about exhaustion afterwards.
                TInternalNode *merged = pool.NewOperation(node->code, static_cast<int>(flat.size()));
                if (merged) {
                    std::copy(flat.begin(), flat.end(), merged->operands);
                    node->operands = merged->operands;
                    node->count = merged->count;
                }
            }
        }
        for (int i = node->count - 1; i >= 0; i--)
            stack.push_back(node->operands[i]);
    }
}

// Counts the root as 1 and needs no recursion, so it can measure a tree too deep for Number and
// Compile.
int TreeDepth(const TInternalNode *root)
{
    std::vector<std::pair<const TInternalNode *, int>> stack{{root, 1}};
    int deepest = 0;
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        if (node->kind == NodeOperation)
            for (int i = 0; i < node->count; i++)
                stack.push_back({node->operands[i], depth + 1});
    }
    return deepest;
}

using TKey = std::vector<std::uint64_t>;

class TCodeGenerator {
public:
    explicit TCodeGenerator(TIntervalProgram &program) : program_(program) {}

    bool Generate(TInternalNode *root);

private:
    int Number(const TInternalNode *node);
    void CountCommutativeOperands();
    int Compile(const TInternalNode *node);
    int CompileCommutative(const TInternalNode *node);
    int NewRegister();
    int Emit(int op, int first, int second);

    TIntervalProgram &program_;
    // Value numbers: identical subtrees get the same number.
    std::map<TKey, int> numbers_;
    std::map<const TInternalNode *, int> numberOf_;
    std::vector<const TInternalNode *> commutativeNodes_;
    // How many distinct nodes of an operator hold a value number.
    std::map<std::pair<int, int>, int> operandCounts_;
    // Register that already holds a value number; this is what makes a repeated subtree cost no
    // further code.
    std::map<int, int> registerOfNumber_;
    // Keyed by operator, lower and higher register, so a pair is found in either order.
    std::map<std::tuple<int, int, int>, int> pairRegister_;
    std::vector<std::uint16_t> code_;
    std::vector<double> constants_;
    int registers_ = 0;
    int nextBranchBit_ = 0;
    bool failed_ = false;
};

int TCodeGenerator::Number(const TInternalNode *node)
{
    TKey key{node->kind, node->code};
    if (node->kind == NodeConstant) {
        // Compares the bits, so 0.0 and -0.0 stay different values.
        key.push_back(std::bit_cast<std::uint64_t>(node->value));
    } else if (node->kind == NodeOperation) {
        std::vector<std::uint64_t> operands;
        for (int i = 0; i < node->count; i++)
            operands.push_back(static_cast<std::uint64_t>(Number(node->operands[i])));
        // With sorted operand numbers a + b and b + a share one key and one register.
        if (OpIsCommutative(node->code))
            std::sort(operands.begin(), operands.end());
        key.insert(key.end(), operands.begin(), operands.end());
    }
    const auto found = numbers_.find(key);
    int number;
    if (found != numbers_.end()) {
        number = found->second;
    } else {
        number = static_cast<int>(numbers_.size());
        numbers_.emplace(std::move(key), number);
        // Only the first of several equal subtrees is listed: the others emit no code and must not
        // add to the counts.
        if (node->kind == NodeOperation && OpIsCommutative(node->code))
            commutativeNodes_.push_back(node);
    }
    numberOf_[node] = number;
    return number;
}

void TCodeGenerator::CountCommutativeOperands()
{
    for (const TInternalNode *node : commutativeNodes_) {
        // An operand counts once per node even if repeated there. With a + b + c and a + b + d, a
        // and b get 2, c and d get 1.
        std::vector<int> seen;
        for (int i = 0; i < node->count; i++) {
            const int n = numberOf_[node->operands[i]];
            if (std::find(seen.begin(), seen.end(), n) != seen.end())
                continue;
            seen.push_back(n);
            operandCounts_[{node->code, n}]++;
        }
    }
}

int TCodeGenerator::NewRegister()
{
    // The limit keeps registerCount within 16 bits. After a failure the returned 0 is only a
    // filler, since Generate discards the code.
    if (registers_ >= 0xFFFF) {
        failed_ = true;
        return 0;
    }
    return registers_++;
}

int TCodeGenerator::Emit(int op, int first, int second)
{
    // An instruction is the opcode, a branch word for some operators, one or two operand registers
    // and the target. Thus a two-operand operation without a branch word takes four words.
    const int kind = OpOperandKind(op);
    if (op > IntervalHighestOpcode || kind == 0) {
        failed_ = true;
        return 0;
    }
    code_.push_back(static_cast<std::uint16_t>(op));
    if (OpHasBranchWord(op)) {
        // Bits 0..7; later operations record none.
        code_.push_back(static_cast<std::uint16_t>(std::min(nextBranchBit_, NoBranchBit)));
        if (nextBranchBit_ < NoBranchBit)
            nextBranchBit_++;
    }
    code_.push_back(static_cast<std::uint16_t>(first));
    if (kind == 2)
        code_.push_back(static_cast<std::uint16_t>(second));
    const int target = NewRegister();
    code_.push_back(static_cast<std::uint16_t>(target));
    if (code_.size() > 0xFFFF)
        failed_ = true;
    return target;
}

int TCodeGenerator::Compile(const TInternalNode *node)
{
    if (failed_)
        return 0;
    const int number = numberOf_[node];
    const auto known = registerOfNumber_.find(number);
    if (known != registerOfNumber_.end())
        return known->second;
    int reg = 0;
    switch (node->kind) {
    case NodeConstant:
        reg = NewRegister();
        // Constants are indexed by register: one in register 3 makes the table four long, with 0.0
        // in places that hold no constant.
        if (static_cast<int>(constants_.size()) <= reg)
            constants_.resize(static_cast<std::size_t>(reg) + 1, 0.0);
        constants_[reg] = node->value;
        break;
    case NodeVariable:
        reg = NewRegister();
        if (node->code == 0)
            program_.xRegister = static_cast<std::uint16_t>(reg);
        else
            program_.yRegister = static_cast<std::uint16_t>(reg);
        break;
    case NodeOperation:
        if (OpIsCommutative(node->code)) {
            reg = CompileCommutative(node);
            break;
        }
        if (node->count != OpOperandKind(node->code)) {
            failed_ = true;
            return 0;
        }
        {
            // Operands are compiled first, so their registers are written before the operation
            // reads them. With one operand, second is just a filler that Emit leaves out.
            const int first = Compile(node->operands[0]);
            const int second = node->count == 2 ? Compile(node->operands[1]) : first;
            reg = Emit(node->code, first, second);
        }
        break;
    default:
        failed_ = true;
        return 0;
    }
    registerOfNumber_[number] = reg;
    return reg;
}

int TCodeGenerator::CompileCommutative(const TInternalNode *node)
{
    struct TOperand {
        int reg;
        int count;   // occurrences across nodes of this operator
    };
    const int op = node->code;
    if (node->count == 0) {
        failed_ = true;
        return 0;
    }
    std::vector<TOperand> list;
    for (int i = 0; i < node->count; i++) {
        const int reg = Compile(node->operands[i]);
        const auto counted = operandCounts_.find({op, numberOf_[node->operands[i]]});
        list.push_back({reg, counted == operandCounts_.end() ? 0 : counted->second});
    }
    while (list.size() > 1 && !failed_) {
        // A pair emitted before for another node of this operator is reused.
        bool reused = false;
        for (std::size_t i = 0; i < list.size() && !reused; i++)
            for (std::size_t j = i + 1; j < list.size() && !reused; j++) {
                const auto pair = pairRegister_.find(
                    {op, std::min(list[i].reg, list[j].reg), std::max(list[i].reg, list[j].reg)});
                if (pair == pairRegister_.end())
                    continue;
                const TOperand merged{pair->second, std::min(list[i].count, list[j].count)};
                // j lies behind i, so erasing it leaves index i valid.
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
                list[i] = merged;
                reused = true;
            }
        if (reused)
            continue;
        // Otherwise the two most frequent operands; ties go to the later.
        std::size_t best = 0, second = 1;
        if (list[1].count >= list[0].count)
            std::swap(best, second);
        // Frequent operands are paired first because their pair is the likeliest to recur. For a +
        // b + c and a + b + d this emits a + b once and reuses it, three operations instead of
        // four.
        for (std::size_t i = 2; i < list.size(); i++) {
            if (list[i].count >= list[best].count) {
                second = best;
                best = i;
            } else if (list[i].count >= list[second].count) {
                second = i;
            }
        }
        const std::size_t i = std::min(best, second), j = std::max(best, second);
        const int reg = Emit(op, list[i].reg, list[j].reg);
        pairRegister_[{op, std::min(list[i].reg, list[j].reg), std::max(list[i].reg, list[j].reg)}] = reg;
        // A pair can occur in no more nodes than its rarer operand.
        const TOperand merged{reg, std::min(list[i].count, list[j].count)};
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
        list[i] = merged;
    }
    return list.empty() ? 0 : list[0].reg;
}

bool TCodeGenerator::Generate(TInternalNode *root)
{
    Number(root);
    CountCommutativeOperands();
    const int result = Compile(root);
    if (failed_ || root->kind != NodeOperation)
        return false;
    code_.push_back(OpEnd);
    // Tested again because OpEnd was added after the last check in Emit; both lengths must fit 16
    // bits. The arrays are allocated only afterwards, so a failure leaves none behind.
    if (code_.size() > 0xFFFF || constants_.size() > 0xFFFF)
        return false;
    program_.code = new std::uint16_t[code_.size()];
    std::copy(code_.begin(), code_.end(), program_.code);
    program_.codeLength = static_cast<std::uint16_t>(code_.size());
    if (!constants_.empty()) {
        program_.constants = new double[constants_.size()];
        std::copy(constants_.begin(), constants_.end(), program_.constants);
    }
    program_.constantCount = static_cast<std::uint16_t>(constants_.size());
    program_.registerCount = static_cast<std::uint16_t>(registers_);
    program_.resultRegister = static_cast<std::uint16_t>(result);
    return true;
}

} // namespace

bool GenerateIntervalCode(TNodePool &pool, TInternalNode *root, TIntervalProgram &program)
{
    program.Clear();
    // Measured before any recursion; flattening can only make the tree shallower, so the limit
    // still holds afterwards.
    if (!root || TreeDepth(root) > CodeTreeDepthLimit)
        return false;
    FlattenChains(pool, root);
    if (pool.Exhausted())
        return false;
    TCodeGenerator generator(program);
    // Compile may already have written xRegister or yRegister, so a failed program is cleared
    // again.
    if (!generator.Generate(root)) {
        program.Clear();
        return false;
    }
    return true;
}
