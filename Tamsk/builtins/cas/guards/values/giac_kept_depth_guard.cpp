// A computation makes a value deeper by a level or two at a time, or
// doubles its depth by putting a value in place of the parts of another:
// substituting a value for a name in a value that holds that value
// (subst(w,x=w)), applying a function to each part of a value (map and
// apply with a function that answers the value itself), evaluating a value
// again where its names hold values (eval), applying a function whose body
// is a value to that value (unapply(w,x)(w)), each of them any number of
// times in a loop, a recursion or a composition's power (f@@n). The
// commands that put a value in place of a name inside giac do the same:
// the difference of a value's values at two points (preval), limits,
// series expansions at a point (taylor, series, ptayl), substitution of
// an expression (algsubs), of operands (subsop), a polynomial evaluated at
// a value (horner) and two composed (compose); limits and expansions that
// are not plain run in a child process (giac_expansion_work.h). Twenty
// doublings make a value of a million levels within a second, which the
// next of giac's recursive walks through it (substituting again,
// normalising, approximating, differentiating) takes past the end of the
// CAS stack, or quadratically long.
//
// Nothing a computation keeps is deeper than CasKeptDepthLimit, or larger
// as a tree than CasKeptTreeSizeLimit (a value of shared parts can be both
// shallow and small in memory and still have billions of paths): a store
// (giac's store, for global and local names alike: the store guard asks
// this guard first), and the answer of each of giac's routines that
// substitute, map, apply or evaluate again, and of each function applied,
// is measured (giac_kept_measure.h) and refused past the bound with the
// nesting error. A value made within the bound by a level or two at a time
// then needs as many stores or applications as it has levels; one doubled
// is refused by the routine that doubled it, at most twice as deep as the
// bound. giac's own entries are replaced here as the size guard replaces
// its own.
#include "Tamsk/builtins/cas/guards/values/cas_kept_depth_guard.h"

#include "Tamsk/builtins/cas/core/giac_lib.h"
#include "Tamsk/builtins/cas/guards/time/giac_expansion_work.h"
#include "Tamsk/builtins/cas/guards/giac_interposed.h"
#include "Tamsk/builtins/cas/guards/giac_refusal.h"
#include "Tamsk/builtins/cas/guards/values/cas_size_guard.h"
#include "Tamsk/builtins/cas/guards/values/giac_kept_measure.h"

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
constexpr char kPreval[] = "_ZN4giac7_prevalERKNS_3genEPKNS_7contextE";
constexpr char kLimit[] = "_ZN4giac6_limitERKNS_3genEPKNS_7contextE";
constexpr char kTaylor[] = "_ZN4giac7_taylorERKNS_3genEPKNS_7contextE";
constexpr char kSeries[] = "_ZN4giac7_seriesERKNS_3genEPKNS_7contextE";
constexpr char kPtayl[] = "_ZN4giac6_ptaylERKNS_3genEPKNS_7contextE";
constexpr char kAlgsubs[] = "_ZN4giac8_algsubsERKNS_3genEPKNS_7contextE";
constexpr char kSubsop[] = "_ZN4giac7_subsopERKNS_3genEPKNS_7contextE";
constexpr char kHorner[] = "_ZN4giac7_hornerERKNS_3genEPKNS_7contextE";
constexpr char kCompose[] = "_ZN4giac8_composeERKNS_3genEPKNS_7contextE";
constexpr char kProgram[] = "_ZN4giac8_programERKNS_3genES2_PKNS_7contextE";

// giac's own command applied, its answer refused when it nests too deeply
// or is too large as a tree.
giac::gen Kept(TCommand library, const giac::gen &args, const giac::context *ctx)
{
    if (!library)
        throw casbind::TCasRefusal(kCasNestingRefusal);
    giac::gen answer = library(args, ctx);
    casbind::RefuseTooDeepToKeep(answer);
    return answer;
}

// The value put in place of the name: the right side of name=value, or the
// argument itself.
const giac::gen &PutInPlace(const giac::gen &arg)
{
    if (arg.is_symb_of_sommet(giac::at_equal) && arg._SYMBptr->feuille.type == giac::_VECT &&
        arg._SYMBptr->feuille._VECTptr->size() == 2)
        return arg._SYMBptr->feuille._VECTptr->back();
    return arg;
}

// A command that puts its other arguments (points, bounds) in place of a
// name inside its first, and works on what that makes before it answers:
// refused first when that could pass the bounds kept, each other argument
// at each place of the name (as deep as both together, as large as their
// product), then its answer measured.
void RefuseTooLargeSubstituted(const giac::gen &args)
{
    if (args.type == giac::_VECT && args._VECTptr->size() >= 2) {
        const giac::vecteur &items = *args._VECTptr;
        const casbind::TKeptMeasure value = casbind::CasKeptMeasure(items.front(), CasKeptDepthLimit);
        for (std::size_t i = 1; i < items.size(); ++i) {
            const giac::gen &put = PutInPlace(items[i]);
            casbind::RefuseTooDeepToKeep(put, value.depth);
            const casbind::TKeptMeasure putMeasure = casbind::CasKeptMeasure(put, CasKeptDepthLimit);
            if (value.size * putMeasure.size > CasKeptTreeSizeLimit)
                throw casbind::TCasRefusal(kCasTreeSizeRefusal);
        }
    }
}

giac::gen KeptSubstituted(TCommand library, const giac::gen &args, const giac::context *ctx)
{
    RefuseTooLargeSubstituted(args);
    return Kept(library, args, ctx);
}

// A limit or a series expansion, refused as KeptSubstituted refuses one,
// then made where it can be stopped (giac_expansion_work.h).
giac::gen KeptExpansion(TCommand library, const giac::gen &args, const giac::context *ctx)
{
    if (!library)
        throw casbind::TCasRefusal(kCasNestingRefusal);
    RefuseTooLargeSubstituted(args);
    giac::gen answer = casbind::ExpansionWork(args, library, ctx);
    casbind::RefuseTooDeepToKeep(answer);
    return answer;
}

} // namespace

bool InstallCasKeptDepthGuard()
{
    return AllFound({kSubst, kSubs, kMapleSubs, kWhere, kEval, kMap, kApply, kPreval, kLimit, kTaylor, kSeries,
                     kPtayl, kAlgsubs, kSubsop, kHorner, kCompose, kProgram});
}

namespace giac {

// giac's commands replaced: each passes its arguments to giac's own and
// measures what comes back (Kept), or first what it will put in place of
// a name (KeptSubstituted).
#define LINKDESK_KEPT_COMMAND(command, symbol, measure)            \
    gen command(const gen &args, const context *ctx)               \
    {                                                              \
        static const auto library = Library<TCommand>(symbol);     \
        return measure(library, args, ctx);                        \
    }

LINKDESK_KEPT_COMMAND(_subst, kSubst, Kept)            // subst(value, name=replacement)
LINKDESK_KEPT_COMMAND(_subs, kSubs, Kept)              // its other spellings
LINKDESK_KEPT_COMMAND(_maple_subs, kMapleSubs, Kept)
LINKDESK_KEPT_COMMAND(_tilocal, kWhere, Kept)          // value | name=replacement
LINKDESK_KEPT_COMMAND(_eval, kEval, Kept)
LINKDESK_KEPT_COMMAND(_map, kMap, Kept)
LINKDESK_KEPT_COMMAND(_apply, kApply, Kept)
LINKDESK_KEPT_COMMAND(_preval, kPreval, KeptSubstituted)
LINKDESK_KEPT_COMMAND(_limit, kLimit, KeptExpansion)
LINKDESK_KEPT_COMMAND(_taylor, kTaylor, KeptExpansion)
LINKDESK_KEPT_COMMAND(_series, kSeries, KeptExpansion)
LINKDESK_KEPT_COMMAND(_ptayl, kPtayl, Kept)
LINKDESK_KEPT_COMMAND(_algsubs, kAlgsubs, Kept)
LINKDESK_KEPT_COMMAND(_subsop, kSubsop, Kept)
LINKDESK_KEPT_COMMAND(_horner, kHorner, Kept)
LINKDESK_KEPT_COMMAND(_compose, kCompose, Kept)

#undef LINKDESK_KEPT_COMMAND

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
