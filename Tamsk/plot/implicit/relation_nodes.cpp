/*
 * Builds and copies the nodes of one relation's expression tree. Every constructor draws on Take,
 * which hands out slots from blocks and gives null once the cap is hit; a null operand makes the
 * enclosing operation null too, so nested calls need no checks in between. No node is given back
 * singly: a subtree that a later pass replaces stays until the pool goes.
 */
#include "Tamsk/plot/implicit/relation_nodes.h"

#include <algorithm>

TInternalNode *TNodePool::Take()
{
    // Exhaustion is sticky, so a caller may build a whole subtree and test Exhausted once at the
    // end.
    if (exhausted_ || inUse_ >= NodePoolCap) {
        exhausted_ = true;
        return nullptr;
    }
    // usedInBlock_ starts at kBlockNodes, so the very first call allocates as well. Growing
    // blocks_ moves only the owning pointers, so node addresses stay valid.
    if (usedInBlock_ == kBlockNodes) {
        blocks_.push_back(std::make_unique<TInternalNode[]>(kBlockNodes));
        usedInBlock_ = 0;
    }
    inUse_++;
    TInternalNode *node = &blocks_.back()[usedInBlock_++];
    *node = {};
    node->owned = 1;
    return node;
}

TInternalNode **TNodePool::TakeOperands(int count)
{
    operandArrays_.push_back(std::make_unique<TInternalNode *[]>(static_cast<std::size_t>(std::max(count, 1))));
    return operandArrays_.back().get();
}

TInternalNode *TNodePool::NewConstant(double value)
{
    TInternalNode *node = Take();
    if (node) {
        node->kind = NodeConstant;
        node->value = value;
    }
    return node;
}

TInternalNode *TNodePool::NewVariable(int number)
{
    TInternalNode *node = Take();
    if (node) {
        node->kind = NodeVariable;
        node->code = static_cast<std::uint16_t>(number);
    }
    return node;
}

TInternalNode *TNodePool::NewOperation(int code, int count)
{
    TInternalNode *node = Take();
    if (node) {
        node->kind = NodeOperation;
        node->code = static_cast<std::uint16_t>(code);
        node->count = static_cast<std::uint16_t>(count);
        node->operands = TakeOperands(count);
        // The slots stay null until the caller fills them; Copy would dereference a null operand,
        // so fill them all first.
        std::fill(node->operands, node->operands + count, nullptr);
    }
    return node;
}

TInternalNode *TNodePool::NewOperation(int code, TInternalNode *a)
{
    if (!a)
        return nullptr;
    TInternalNode *node = NewOperation(code, 1);
    if (node)
        node->operands[0] = a;
    return node;
}

TInternalNode *TNodePool::NewOperation(int code, TInternalNode *a, TInternalNode *b)
{
    if (!a || !b)
        return nullptr;
    TInternalNode *node = NewOperation(code, 2);
    if (node) {
        node->operands[0] = a;
        node->operands[1] = b;
    }
    return node;
}

TInternalNode *TNodePool::Copy(const TInternalNode *node)
{
    if (!node)
        return nullptr;
    // Explicit stack of (source, destination slot) pairs.
    struct TWork {
        const TInternalNode *source;
        TInternalNode **slot;
    };
    TInternalNode *root = nullptr;
    std::vector<TWork> work{{node, &root}};
    while (!work.empty()) {
        const TWork w = work.back();
        work.pop_back();
        TInternalNode *copy = Take();
        if (!copy)
            return nullptr;
        const int count = w.source->kind == NodeOperation ? w.source->count : 0;
        *copy = *w.source;
        copy->owned = 1;
        if (w.source->kind == NodeOperation) {
            // The assignment above also copied the source's array pointer. Without an array of its
            // own the copy would share operands with the source, and rewriting one would change
            // the other.
            copy->operands = TakeOperands(count);
            for (int i = 0; i < count; i++) {
                copy->operands[i] = nullptr;
                work.push_back({w.source->operands[i], &copy->operands[i]});
            }
        }
        *w.slot = copy;
    }
    return root;
}
