// The expression tree of the relation compiler. Nodes come from a pool
// owned by one compilation and are all released with it; the pool counts
// its nodes and refuses more than a cap, which bounds what templates and
// copies can build from a small relation.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

enum TNodeKind : std::uint8_t {
    NodeConstant = 1,
    NodeOperation = 2,
    NodeVariable = 3,   // in a template: a template argument
    NodeRegister = 4,   // a subexpression already compiled
};

struct TInternalNode {
    std::uint8_t kind;
    std::uint8_t owned;        // 1: from the pool
    std::uint16_t code;        // opcode, template or special code; variable number; register
    std::uint16_t branch;      // 1 when a branch bit is needed, then the bit number
    std::uint16_t count;       // operands
    union {
        TInternalNode **operands;
        double value;
    };
};

// Nodes of one compilation; at most NodePoolCap of them.
inline constexpr int NodePoolCap = 20000;

class TNodePool {
public:
    TNodePool() = default;
    TNodePool(const TNodePool &) = delete;
    TNodePool &operator=(const TNodePool &) = delete;

    // Null once the cap is reached; Exhausted then stays true.
    TInternalNode *NewConstant(double value);
    TInternalNode *NewVariable(int number);
    TInternalNode *NewOperation(int code, int count);
    TInternalNode *NewOperation(int code, TInternalNode *a);
    TInternalNode *NewOperation(int code, TInternalNode *a, TInternalNode *b);
    // A deep copy; null when the cap is reached on the way.
    TInternalNode *Copy(const TInternalNode *node);
    bool Exhausted() const { return exhausted_; }
    int InUse() const { return inUse_; }

private:
    static constexpr int kBlockNodes = 256;
    TInternalNode *Take();
    TInternalNode **TakeOperands(int count);

    std::vector<std::unique_ptr<TInternalNode[]>> blocks_;
    std::vector<std::unique_ptr<TInternalNode *[]>> operandArrays_;
    int usedInBlock_ = kBlockNodes;
    int inUse_ = 0;
    bool exhausted_ = false;
};
