#include "Tamsk/language/transforms/tree_depth.h"

namespace {

int g_depth = 0;
std::uintptr_t g_stackStart = 0;

} // namespace

TTreeDepth::TTreeDepth()
{
    const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    if (g_depth == 0)
        g_stackStart = frame;
    const std::uintptr_t used = g_stackStart > frame ? g_stackStart - frame : frame - g_stackStart;
    ++g_depth;
    m_exceeded = g_depth > TreeNestingLimit || used > TreeStackBudget;
}

TTreeDepth::~TTreeDepth() { --g_depth; }

int TreeDepthNow() { return g_depth; }
