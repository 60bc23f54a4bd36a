/*
 * Decides whether an identifier may be declared in a program, and builds a user function from
 * identifier objects. IsNameFree checks the built-in table, the keywords, the names reserved by
 * apps and last the parser's own declarations; the first clash settles the answer. Keywords are
 * compared without regard to case, declarations unit by unit. Without a parser the last check is
 * left out.
 */
#include "Tamsk/language/programs/program_names.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/language/interpreter/eval_services.h"
#include "Tamsk/language/objects/error_objects.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/parser/parser_state.h"

#include <vector>

namespace {

const char16_t *const kKeywords[] = {u"THEN", u"ELSE", u"END",    u"BEGIN",   u"TO",  u"STEP",
                                     u"DO",   u"REPEAT", u"CHECK", u"UNCHECK", u"VIEW"};

bool EqualsNoCase(const char16_t *a, const char16_t *b) { return CompareTextNoCase(a, b) == 0; }

bool SameText(const char16_t *a, const char16_t *b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Compares addresses inside the built-in table, so the order of its rows matters: the range starts
// at the row of A and ends just before COLOR, which itself is not reusable.
bool IsReusableVariable(const TBuiltinDesc *desc)
{
    const TBuiltinDesc *first = FindBuiltinChar(u'A');
    const TBuiltinDesc *end = FindBuiltinByName(u"COLOR", 0);
    return first && end && desc >= first && desc < end;
}

bool IdentifierNamed(const TVexaObj *obj, const char16_t *name)
{
    return IsObjectOfType(obj, ObjIdentifier) && QualifierLength(obj) == 0 && SameText(IdentifierName(obj), name);
}

bool Declared(const TParser *parser, const char16_t *name, bool forward)
{
    for (const TVexaObj *entry : parser->declarations) {
        if (IsObjectOfType(entry, ObjCall)) {
            // A declaration call keeps its names at the even arguments 0, 2, 4 and so on; the odd
            // ones are not names to compare.
            for (int i = 0; i < CallArgCount(entry); i += 2)
                if (IdentifierNamed(CallArgs(entry)[i], name))
                    return true;
        } else if (IsObjectOfType(entry, ObjUserFunction)) {
            if (SameText(UserFunctionText(entry, 0), name))
                return true;
        } else if (!forward && IdentifierNamed(entry, name)) {
            // A bare identifier stands for a name declared ahead. With forward set it is passed
            // over, but a variable or a finished function of that name still clashes.
            return true;
        }
    }
    return false;
}

// A name of a built-in app still in its factory form: one of its functions
// and, unless variables' names may be reused, of its variables. App
// functions (flag 0x04), which Home reaches from any app, are not reserved.
bool IsAppName(const char16_t *name, bool variables)
{
    const TEvalServices &services = EvalServices();
    // Where the app services are not installed, no name counts as reserved by an app.
    if (!services.appCount || !services.appAt || !services.appIsBuiltIn || !services.appReservesName)
        return false;
    for (int i = 0, n = services.appCount(); i < n; ++i) {
        TAppHandle *app = services.appAt(i);
        if (app && services.appIsBuiltIn(app) && services.appReservesName(app, name, variables))
            return true;
    }
    return false;
}

} // namespace

bool IsNameFree(const TParser *parser, const TVexaObj *name, bool parameter, bool forward)
{
    if (!IsObjectOfType(name, ObjIdentifier))
        return false;
    const char16_t *text = IdentifierName(name);
    const TBuiltinDesc *builtin = FindBuiltinByName(text, 0);
    if (builtin && !(parameter && IsReusableVariable(builtin)))
        return false;
    for (const char16_t *keyword : kKeywords)
        if (EqualsNoCase(text, keyword))
            return false;
    if (IsAppName(text, !parameter))
        return false;
    return !(parser && Declared(parser, text, forward));
}

TVexaObj *NewUserFunctionFromNames(TVexaObj *const *ids, int p, const char16_t *extra)
{
    const auto release = [&]() {
        for (int i = 0; i < p + 2; ++i)
            ReleaseObject(ids[i]);
    };
    std::vector<const char16_t *> texts;
    // With p = 2, ids[0] is the function name, ids[1] and ids[2] are the parameters and ids[3] is
    // the body, which is not checked here.
    for (int i = 0; i <= p; ++i) {
        if (!IsObjectOfType(ids[i], ObjIdentifier) || QualifierLength(ids[i]) != 0) {
            release();
            return ErrorObject(ErrSyntax);
        }
        texts.push_back(IdentifierName(ids[i]));
    }
    // The texts are pointers taken from the identifiers, so the identifiers are released after the
    // function is built, not before.
    TVexaObj *f = NewUserFunctionFromTexts(texts.data(), p, extra, ids[p + 1]);
    release();
    return f;
}
