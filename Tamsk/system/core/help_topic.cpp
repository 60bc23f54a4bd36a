#include "Tamsk/system/core/help_topic.h"

#include "Tamsk/language/interpreter/builtin_table.h"
#include "Tamsk/system/apps/app_command_help.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/apps/app_variable_help.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/wide_text.h"

#include <string_view>

namespace {

constexpr int kLongestWord = 99;

int (*g_casHelp)(const char16_t *word) = nullptr;

bool IsWordChar(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'%' || c == u'_' || c > 0x7F;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Back over the letters and digits of a name that ends at i, to its first
// letter: the digits inside a name (Do1VStats) belong to it.
int NameStart(const char16_t *text, int i)
{
    const int end = i;
    while (i > 0 && (IsWordChar(text[i - 1]) || IsDigit(text[i - 1])))
        --i;
    while (i < end && IsDigit(text[i]))
        ++i;
    return i;
}

// The first unit of the word the position points at, -1 for none.
int WordStart(const char16_t *text, int length, int position)
{
    int i = position;
    if (i > 0 && IsWordChar(text[i - 1]))
        return NameStart(text, i);
    if (i < length && IsWordChar(text[i]))
        return i;
    // Back over an argument list and what stands between it and its name.
    int depth = 0;
    while (i > 0) {
        const char16_t c = text[i - 1];
        if (c == u')')
            ++depth;
        else if (c == u'(' && depth > 0)
            --depth;
        else if (depth == 0 && IsWordChar(c))
            break;
        --i;
    }
    if (i == 0)
        return -1;
    return NameStart(text, i);
}

// App entries with help whose name is the word, exactly or with ASCII
// letters in either case.
int AppEntryTopic(const TAppVarGroup *groups, std::uint32_t count, const char16_t *word)
{
    for (std::uint32_t g = 0; groups && g < count; ++g)
        for (std::uint32_t i = 0; i < groups[g].count; ++i) {
            const TBuiltinDesc &entry = groups[g].entries[i];
            if ((entry.flags & AppEntryHasHelp) && entry.name && CompareTextNoCase(entry.name, word) == 0)
                return static_cast<int>(entry.topic);
        }
    return -1;
}

} // namespace

void SetCasHelpTopicSource(int (*source)(const char16_t *word)) { g_casHelp = source; }

int FindHelpTopicForWord(const char16_t *text, int position)
{
    if (!text)
        return 0;
    const int length = WStrLen(text);
    if (position < 0 || position > length)
        return 0;
    const int start = WordStart(text, length, position);
    if (start < 0 || start >= length || !IsWordChar(text[start]))
        return 0;
    char16_t word[kLongestWord + 1] = {};
    int n = 0;
    while (n < kLongestWord && start + n < length && (IsWordChar(text[start + n]) || IsDigit(text[start + n]))) {
        word[n] = text[start + n];
        ++n;
    }
    // A name after an app's name and "." is that app's variable (Rect of
    // Triangle_Solver.Rect, not the built-in RECT).
    const int variableTopic = AppVariableHelpTopic(word);
    if (variableTopic && start > 0 && text[start - 1] == u'.')
        return variableTopic;
    // A built-in without a page of its own (the CHECK and UNCHECK keywords,
    // the Home variables) leaves the word to the apps' functions.
    if (const TBuiltinDesc *found = FindBuiltinByName(word, 1); found && found->topic)
        return static_cast<int>(found->topic);
    // An app variable's name, spelt as the apps spell it, before the apps'
    // functions that answer to any case (Slope the result, SLOPE the
    // function).
    if (variableTopic)
        return variableTopic;
    for (int number = 0; number < AppCount; ++number) {
        const TAppClass &c = *AppTableEntry(number)->appClass;
        int topic = AppEntryTopic(c.functionGroups, c.functionGroupCount, word);
        if (topic < 0)
            topic = AppEntryTopic(c.varGroups, c.varGroupCount, word);
        if (topic >= 0)
            return topic;
    }
    // A name an app made: a Geometry object.
    for (int a = 0; g_system && g_system->apps && a < int(g_system->settings.appCount); ++a)
        if (CApp *app = g_system->apps[a]; app && app->Class().hook16)
            if (const std::intptr_t topic = app->Class().hook16(app, AppQueryNameHelp, word); topic > 0)
                return static_cast<int>(topic);
    if (const int topic = g_casHelp ? g_casHelp(word) : 0)
        return topic;
    return AppCommandHelpTopic(word);
}
