// On a calculator started as the desktop starts one, a computation that
// doubles a value's depth over and over (substituting a value into itself,
// applying a function made of a value to that value, in a loop, a
// recursion or a composition's power) is refused as too deeply nested once
// the value passes the depth kept, rather than building a value of a
// million levels that the next of giac's walks through it takes past the
// end of the stack (or past the time limit by minutes). Values up to that
// depth are kept and worked on.
#include "Tamsk/builtins/cas/core/cas_binding.h"
#include "tests/Tamsk/builtins/cas/core/cas_limit_kept.h"
#include "tests/support/utf16_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CasKeptDepth : public CasLimitKeptCalculator {
protected:
    void SetUp() override
    {
        CasLimitKeptCalculator::SetUp();
        SetCasTimeLimit(kAmpleLimitMs);
    }
    // What CAS("text") shows on Home.
    std::string Cas(const std::string &text) { return Shown(Latin1ToUtf16("CAS(\"" + text + "\")").c_str()); }
};

// Whether Home shows the nesting refusal: a CAS error's text in quotes,
// which inside a program's loop giac follows with a note of its own.
bool RefusedAsTooDeep(const std::string &shown) { return shown.rfind("\"Too deeply nested", 0) == 0; }

TEST_F(CasKeptDepth, DoublingAValueOverAndOverIsRefused)
{
    const struct {
        const char *definition;
        const char *call;
    } cases[] = {
        // subst in a loop: twenty doublings, and a walk of what they make.
        {"f():=BEGIN local w,k; w:=[x]; for k from 1 to 21 do w:=subst(w,x=w) od; return 0; END", "f()"},
        {"f():=BEGIN local w,k; w:=[x]; for k from 1 to 19 do w:=subst(w,x=w) od; return normal(w); END", "f()"},
        {"f():=BEGIN local w,k; w:=[x]; for k from 1 to 18 do w:=subst(w,x=w) od; return evalf(w); END", "f()"},
        {"f():=BEGIN local w,k; w:=[x]; for k from 1 to 19 do w:=subst(w,x=w) od; return diff(w,x); END", "f()"},
        // Its other spellings.
        {"f():=BEGIN local w,k; w:=[x]; for k from 1 to 21 do w:=subs(w,x=w) od; return 0; END", "f()"},
        {"f():=BEGIN local w,k; w:=[x]; for k from 1 to 21 do w:=(w|x=w) od; return 0; END", "f()"},
        // A function whose body is the value, applied to the value.
        {"f():=BEGIN local w,k; w:=[x]; for k from 1 to 21 do w:=unapply(w,x)(w) od; return 0; END", "f()"},
        // A recursion (one call a level: twice would make two million calls),
        // and a composition's power.
        {"h(n):=BEGIN local v; if n==0 then return [x]; fi; v:=h(n-1); return subst(v,x=v); END", "size(h(21))"},
        {"f():=BEGIN local g; g:=k->subst(k,x=k); return size((g@@21)([x])); END", "f()"},
    };
    for (const auto &c : cases) {
        Cas(c.definition);
        const std::string shown = Cas(c.call);
        EXPECT_TRUE(RefusedAsTooDeep(shown)) << c.definition << " shows " << shown;
        EXPECT_EQ(Cas("2+3"), "5") << c.definition;
    }
}

// Whether Home shows the size refusal.
bool RefusedAsTooLarge(const std::string &shown)
{
    return shown.rfind("\"calculation size limit exceeded", 0) == 0;
}

// A value of shared parts, shallow and small in memory, with billions of
// paths: giac's walks through it (differentiating, expanding, comparing,
// freeing) go down each path. The substitution or store that would keep it
// is refused, also where giac substitutes a value into itself inside one of
// its commands.
TEST_F(CasKeptDepth, ValuesOfTooManyPathsAreRefused)
{
    const struct {
        const char *definition;
        const char *call;
    } cases[] = {
        // Squared five times: 32 levels, four billion paths.
        {"f():=BEGIN local w,k; w:=[x,x]; for k from 1 to 5 do w:=subst(w,x=w) od; return diff(w,x); END", "f()"},
        {"f():=BEGIN local w,k; w:=[x,x]; for k from 1 to 5 do w:=subst(w,x=w) od; return leafsize(w); END", "f()"},
        // Squared by a composition's power: refused at the fifth
        // squaring, where the time limit would end it only after giac's
        // walk through four billion paths.
        {"f():=BEGIN return ((k->subst(k,y=k))@@16)([y,y]); END", "f()"},
        // Doubled by a store, and by a function applied.
        {"f():=BEGIN local w,k; w:=x; for k from 1 to 40 do w:=[w,w] od; return expand(w); END", "f()"},
        {"f():=BEGIN local g; g:=k->[k,k]; return degree((g@@40)(x),x); END", "f()"},
        // Commands that substitute inside giac.
        {"s(w,n):=BEGIN if n==0 then return w; fi; return s(subsop(w,1=w,2=w),n-1); END", "size(s([x,x],40))"},
        // Differences of a value's values at points that are the value
        // itself, which giac works out before it answers.
        {"s(w,n):=BEGIN if n==0 then return w; fi; return s(preval(w,0,w,x),n-1); END", "size(s([x,x],5))"},
    };
    for (const auto &c : cases) {
        Cas(c.definition);
        const std::string shown = Cas(c.call);
        EXPECT_TRUE(RefusedAsTooLarge(shown)) << c.definition << " " << c.call << " shows " << shown;
        EXPECT_EQ(Cas("2+3"), "5") << c.definition;
    }
}

// Large values of few shared parts are kept and worked on: a list of a
// million numbers, a matrix of a thousand rows, a value doubled by
// substitution up to just below the bound.
TEST_F(CasKeptDepth, LargeValuesBelowTheSizeAreKept)
{
    const struct {
        const char *definition;
        const char *call;
        const char *shown;
    } cases[] = {
        {"f():=BEGIN local w; w:=range(2000000); return size(w)-1999999; END", "f()", "1"},
        {"f():=BEGIN local w; w:=matrix(1000,1000,(j,k)->j+k); return w[1000,1000]-1999; END", "f()", "1"},
        // 2^20 paths and a level above each.
        {"f():=BEGIN local w,k; w:=x; for k from 1 to 20 do w:=[w,w] od; return leafsize(w)-1048575; END", "f()", "1"},
        {"f():=BEGIN local w,k; w:=[x,x]; for k from 1 to 4 do w:=subst(w,x=w) od; return size(diff(w,x)); END",
         "f()", "2"},
    };
    for (const auto &c : cases) {
        Cas(c.definition);
        EXPECT_EQ(Cas(c.call), c.shown) << c.definition;
    }
}

// Thirteen doublings make a value of 8192 levels, the deepest kept: it is
// stored and measured.
TEST_F(CasKeptDepth, ValuesAsDeepAsTheBoundAreKept)
{
    const struct {
        const char *definition;
        const char *call;
        const char *shown;
    } cases[] = {
        {"f():=BEGIN local w,k; w:=[x]; for k from 1 to 13 do w:=subst(w,x=w) od; return size(w); END", "f()", "1"},
        {"f():=BEGIN local w,k; w:=[x]; for k from 1 to 13 do w:=subst(w,x=w) od; return 0; END", "f()", "0"},
        {"f():=BEGIN local g; g:=k->subst(k,x=k); return size((g@@13)([x])); END", "f()", "1"},
    };
    for (const auto &c : cases) {
        Cas(c.definition);
        EXPECT_EQ(Cas(c.call), c.shown) << c.definition;
    }
}

} // namespace
