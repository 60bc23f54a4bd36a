// Filling a tree from a calculator object or a CAS value: the object is
// converted into nodes at the cursor (or, in one-line entry and notes, its
// printed text is typed as it is).
#include "Tamsk/eqw/tree/eqw_tree.h"

#include "Tamsk/language/interpreter/cas_services.h"
#include "Tamsk/language/objects/objects.h"
#include "Tamsk/language/printer/printer.h"
#include "Tamsk/numbers/format/print_data.h"
#include "Tamsk/system/core/system_object.h"

#include <cstdlib>

namespace {

// The printer sets and restores bits of the record it prints with, so it
// takes a writable one; callers hand their settings read-only. The copy
// keeps the caller's character widths.
class TPrintCopy : public CVexaPrintData {
public:
    explicit TPrintCopy(const CVexaPrintData &original) : CVexaPrintData(original), m_original(original) {}
    int CharWidth(char16_t character) const override { return m_original.CharWidth(character); }

private:
    const CVexaPrintData &m_original;
};

// The number-format setting forced to 3 ("." and ",") for the life of the
// guard, restored however the scope is left.
class TSeparatorScope {
public:
    TSeparatorScope()
    {
        if (g_system) {
            m_saved = g_system->settings.separator;
            g_system->settings.separator = 3;
        }
    }
    ~TSeparatorScope()
    {
        if (g_system)
            g_system->settings.separator = m_saved;
    }
    TSeparatorScope(const TSeparatorScope &) = delete;
    TSeparatorScope &operator=(const TSeparatorScope &) = delete;

private:
    std::uint32_t m_saved = 0;
};

struct TFreeText {
    char16_t *text;
    ~TFreeText() { std::free(text); }
};

struct TReleaseObject {
    TVexaObj *object;
    ~TReleaseObject() { ReleaseObject(object); }
};

} // namespace

void CEqw5Tree::SetFormatted(const TVexaObj *object, const CVexaPrintData *print, unsigned printFlags,
                             bool approximate)
{
    Clear();
    if (!object)
        return;
    if (!IsLinearEntry() && settings.mode == 0) {
        InsertObject(object, print, approximate, false);
        return;
    }
    char16_t *text = nullptr;
    if (print) {
        TPrintCopy copy(*print);
        text = ObjectToNewText(object, &copy, printFlags);
    } else {
        text = ObjectToNewText(object, nullptr, printFlags);
    }
    const TFreeText owned{text};
    if (text)
        Set(text);
}

void CEqw5Tree::SetObject(const TVexaObj *object, bool plain)
{
    const CCalcPrintData print(plain);
    SetFormatted(object, &print, 0);
}

void CEqw5Tree::SetCasValue(const void *handle)
{
    const TSeparatorScope separator;
    const TCasServices &cas = CasServices();
    if (!handle || !cas.casValueToText) {
        Clear();
        return;
    }
    if (!IsLinearEntry() && cas.casToObject) {
        const TReleaseObject object{cas.casToObject(handle)};
        if (object.object && !IsErrorObject(object.object)) {
            SetFormatted(object.object, nullptr, 0, true);
            return;
        }
    }
    const TFreeText text{cas.casValueToText(handle)};
    Set(text.text);
}
