/*
 * Keeps one level count and the frame address of the outermost level, against which each new guard
 * measures its stack use.
 */
#include "Tamsk/language/transforms/tree_depth.h"

namespace {

int g_treeDepth = 0;
std::uintptr_t g_treeStackStart = 0;

} // namespace

TTreeDepth::TTreeDepth()
{
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (g_treeDepth == 0)
        g_treeStackStart = frame;
    // The distance is taken either way, whichever direction the stack grows.
    const std::uintptr_t used = g_treeStackStart > frame ? g_treeStackStart - frame : frame - g_treeStackStart;
    ++g_treeDepth;
    m_exceeded = g_treeDepth > TreeNestingLimit || used > TreeStackBudget;
}

TTreeDepth::~TTreeDepth() { --g_treeDepth; }

int TreeDepthNow() { return g_treeDepth; }
