/*
 * Decides whether a relation can be compiled and words the refusal when it cannot. CheckRelation
 * looks for the first unsupported term; none means acceptance. Otherwise OffendingTermMessage
 * picks a string id for the term, and FormatCheckMessage fills that string's template.
 * AcceptRelation puts the two together with a message box.
 */
#include "Tamsk/apps/implicit/implicit_checks.h"

#include "Tamsk/language/interpreter/builtin_desc.h"
#include "Tamsk/language/objects/object_records.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/language/printer/text_builder.h"
#include "Tamsk/plot/implicit/relation_terms.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/ui/popups/message_box.h"

#include <cstdlib>

namespace implicitapp {

namespace {

constexpr char16_t kInsertMark = u'\u25C7';

const TBuiltinDesc *CallDesc(const TVexaObj *term)
{
    return ObjectType(term) == ObjCall ? As<TCallObj>(term)->desc : nullptr;
}

// Both strings must end together, so a prefix does not match: "i" against "int" stops with n left
// over and answers false.
bool NameIs(const TBuiltinDesc *desc, const char16_t *name)
{
    if (!desc || !desc->name)
        return false;
    const char16_t *a = desc->name;
    while (*a && *a == *name)
        ++a, ++name;
    return *a == 0 && *name == 0;
}

// A call by a name that is not resolved yet: "V" and one digit names
// another relation.
bool NamesRelation(const TVexaObj *term)
{
    if (ObjectType(term) != ObjCall || As<TCallObj>(term)->desc)
        return false;
    const TVexaObj *leading = As<TCallObj>(term)->leading;
    if (!leading || !IsObjectOfType(leading, ObjIdentifier))
        return false;
    const char16_t *name = IdentifierName(leading);
    // The tests run left to right and stop at the first failure, so a short name is not read past
    // its terminator. "V3" passes; "V10" fails because its third unit is not the terminator.
    return name[0] == u'V' && name[1] >= u'0' && name[1] <= u'9' && name[2] == 0;
}

} // namespace

std::uint32_t OffendingTermMessage(const TVexaObj *term)
{
    // This comes first because such a name has no descriptor, so the name tests below could not
    // recognise it.
    if (NamesRelation(term))
        return MessageInvalidSyntax;
    const TBuiltinDesc *desc = CallDesc(term);
    if (NameIs(desc, u"i"))
        return MessageComplexUnsupported;
    if (NameIs(desc, u"EVALLIST"))
        return MessageListsUnsupported;
    return static_cast<std::uint32_t>(UnsupportedTermMessage(term));
}

std::uint32_t FormatCheckMessage(const TVexaObj *term, char16_t *out)
{
    const std::uint32_t id = OffendingTermMessage(term);
    TTextBuilder text(out, CheckMessageRoom);
    const char16_t *pattern = GetStringById(id);
    if (!pattern)
        pattern = u"";
    // Without a mark the scan ends at the terminator, and the whole template is copied with
    // nothing inserted.
    const char16_t *mark = pattern;
    while (*mark && *mark != kInsertMark)
        ++mark;
    text.Append(pattern, static_cast<std::int32_t>(mark - pattern));
    if (*mark) {
        if (id == MessageUnsupportedNamedOperation) {
            const TBuiltinDesc *desc = CallDesc(term);
            text.AppendText(desc ? desc->name : nullptr);
        } else if (id == MessageUnsupportedNamedTerm) {
            // The printed text is a fresh allocation that belongs to this function, so it is freed
            // once it has been appended.
            char16_t *printed = ObjectToNewTextStd(term);
            text.AppendText(printed);
            std::free(printed);
        }
        // The mark itself is skipped for every id, including those that insert nothing.
        text.AppendText(mark + 1);
    }
    *text.cursor = 0;
    return id;
}

std::uint32_t CheckRelation(const TVexaObj *relation, char16_t *out)
{
    const TVexaObj *term = FindUnsupportedTerm(relation);
    if (!term)
        return 0;
    if (out)
        return FormatCheckMessage(term, out);
    return OffendingTermMessage(term);
}

bool AcceptRelation(const TVexaObj *relation)
{
    // One unit more than the room, for the terminator that FormatCheckMessage writes.
    char16_t message[CheckMessageRoom + 1] = {};
    if (CheckRelation(relation, message) == 0)
        return true;
    CMessageBoxNew(message, nullptr, nullptr, false);
    return false;
}

} // namespace implicitapp
