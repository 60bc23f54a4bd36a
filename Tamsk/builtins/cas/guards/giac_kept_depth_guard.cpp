// A computation makes a value deeper by a level or two at a time, or
// doubles its depth by putting a value in place of the parts of another:
// substituting a value for a name in a value that holds that value
// (subst(w,x=w)), applying a function to each part of a value (map and
// apply with a function that answers the value itself), evaluating a value
// again where its names hold values (eval), applying a function whose body
// is a value to that value (unapply(w,x)(w)), each of them any number of
// times in a loop, a recursion or a composition's power (f@@n). Twenty
// doublings make a value of a million levels within a second, which the
// next of giac's recursive walks through it (substituting again,
// normalising, approximating, differentiating) takes past the end of the
// CAS stack, or quadratically long.
//
// Nothing a computation keeps is deeper than CasKeptDepthLimit: a store
// (giac's store, for global and local names alike: the store guard asks
// this guard first), and the answer of each of giac's routines that
// substitute, map, apply or evaluate again, and of each function applied,
// is measured (giac_kept_depth.h) and refused past the bound with the
// nesting error. A value made within the bound by a level or two at a time
// then needs as many stores or applications as it has levels; one doubled
// is refused by the routine that doubled it, at most twice as deep as the
// bound. giac's own entries are replaced here as the size guard replaces
// its own.
#include "Tamsk/builtins/cas/guards/cas_kept_depth_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/cas_size_guard.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_kept_depth.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"

#include <stdexcept>

using casbind::AllFound;
using casbind::Library;

namespace {

using TCommand = giac::gen (*)(const giac::gen &, const giac::context *);
using TProgram = giac::gen (*)(const giac::gen &, const giac::gen &, const giac::context *);

constexpr char kSubst[] = "_ZN4giac6_substERKNS_3genEPKNS_7contextE";
constexpr char kSubs[] = "_ZN4giac5_subsERKNS_3genEPKNS_7contextE";
constexpr char kMapleSubs[] = "_ZN4giac11_maple_subsERKNS_3genEPKNS_7contextE";
constexpr char kWhere[] = "_ZN4giac8_tilocalERKNS_3genEPKNS_7contextE";
constexpr char kEval[] = "_ZN4giac5_evalERKNS_3genEPKNS_7contextE";
constexpr char kMap[] = "_ZN4giac4_mapERKNS_3genEPKNS_7contextE";
constexpr char kApply[] = "_ZN4giac6_applyERKNS_3genEPKNS_7contextE";
constexpr char kProgram[] = "_ZN4giac8_programERKNS_3genES2_PKNS_7contextE";

// giac's own command applied, its answer refused when it nests too deeply.
giac::gen Kept(TCommand library, const giac::gen &args, const giac::context *ctx)
{
    if (!library)
        throw casbind::TCasRefusal(kCasNestingRefusal);
    giac::gen answer = library(args, ctx);
    casbind::RefuseTooDeepToKeep(answer);
    return answer;
}

} // namespace

bool InstallCasKeptDepthGuard()
{
    return AllFound({kSubst, kSubs, kMapleSubs, kWhere, kEval, kMap, kApply, kProgram});
}

namespace giac {

// subst(value, name=replacement) and its other spellings.
gen _subst(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kSubst);
    return Kept(library, args, ctx);
}
gen _subs(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kSubs);
    return Kept(library, args, ctx);
}
gen _maple_subs(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kMapleSubs);
    return Kept(library, args, ctx);
}
// value | name=replacement.
gen _tilocal(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kWhere);
    return Kept(library, args, ctx);
}
gen _eval(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kEval);
    return Kept(library, args, ctx);
}
gen _map(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kMap);
    return Kept(library, args, ctx);
}
gen _apply(const gen &args, const context *ctx)
{
    static const auto library = Library<TCommand>(kApply);
    return Kept(library, args, ctx);
}

// A user function (one defined, made by unapply, or a step of a
// composition's power) applied to its arguments.
gen _program(const gen &function, const gen &args, const context *ctx)
{
    static const auto library = Library<TProgram>(kProgram);
    if (!library)
        throw casbind::TCasRefusal(kCasNestingRefusal);
    gen answer = library(function, args, ctx);
    casbind::RefuseTooDeepToKeep(answer);
    return answer;
}

} // namespace giac
