// Copy-on-write rewriting of an object tree: a subclass may replace any
// object; the parts of lists, programs, calls and unit values it keeps are
// rewritten in turn. Shared parts are rewritten once and nesting is
// bounded; an unchanged tree comes back as the very same object.
#pragma once

#include "Tamsk/toolboxes/object_header.h"

#include <unordered_map>

class CTreeRewrite {
public:
    CTreeRewrite() = default;
    virtual ~CTreeRewrite();
    CTreeRewrite(const CTreeRewrite &) = delete;
    CTreeRewrite &operator=(const CTreeRewrite &) = delete;

    // The rewritten tree, held by the walk until it ends unless it is tree
    // itself; an error object when nesting is too deep or memory runs out.
    TVexaObj *Walk(TVexaObj *tree);

protected:
    // Asked first of every object: itself (its parts are then rewritten),
    // or what takes its place.
    virtual TVexaObj *Replace(TVexaObj *object) { return object; }
    // A call once its arguments are walked (node: the call, or its copy with
    // the new arguments): itself, or what takes its place.
    virtual TVexaObj *Call(TVexaObj *tree, TVexaObj *node)
    {
        (void)tree;
        return node;
    }

private:
    TVexaObj *Remember(TVexaObj *tree, TVexaObj *result);
    TVexaObj *WalkItems(TVexaObj *tree, TVexaObj *const *items, int n, bool call);
    TVexaObj *WalkUnit(TVexaObj *tree);

    std::unordered_map<const TVexaObj *, TVexaObj *> m_done;
};
