// Help search speed: "Find in content" looks at every topic's title and
// body, decoding both from their packed blocks; one pass over all topics
// for a text that matches nothing is the worst case of one "Next".
#include "Tamsk/home/help/help_data.h"
#include "Tamsk/home/help/help_text.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

int SearchAllTopics(const char16_t *pattern, bool inContent)
{
    int matches = 0;
    char16_t title[help::HelpTitleCapacity];
    for (int t = 0; t < help::HelpTopicLimit; ++t) {
        if (!help::HelpTopicExists(t))
            continue;
        bool match = help::GetHelpTopicTitle(t, title) && help::FindTextNoCase(title, pattern) >= 0;
        if (!match && inContent) {
            char16_t *body = help::GetHelpTopicText(t);
            match = body && help::FindTextNoCase(body, pattern) >= 0;
            std::free(body);
        }
        matches += match;
    }
    return matches;
}

void BM_HelpFindInContentEveryTopic(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchAllTopics(u"no such words", true));
}
BENCHMARK(BM_HelpFindInContentEveryTopic);

void BM_HelpFindInTitlesEveryTopic(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchAllTopics(u"no such words", false));
}
BENCHMARK(BM_HelpFindInTitlesEveryTopic);

} // namespace
