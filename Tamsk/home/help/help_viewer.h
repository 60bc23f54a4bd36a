// CHelp, the help viewer: one topic at a time in a read-only text window,
// the tree of all topics ("Help Topics"), help on a pressed key, a search
// over titles and bodies, the related topics and the examples that can be
// pasted into the window the user came from. At most one viewer exists at
// a time; OpenHelp and CloseHelp are the system's way in and out, and
// InstallHelpHooks points the UI's and the views' help hooks at them.
#pragma once

#include "Tamsk/home/help/help_text.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>
#include <string>
#include <vector>

class CEqw5;
class CTreeControl;
struct TTreeNode;

namespace help {

enum THelpMode : int { HelpModeTree = 0, HelpModeTopic = 1, HelpModeKey = 2 };

// The search text keeps at most 19 characters.
inline constexpr int HelpSearchCapacity = 20;
// Exam feature that disables help.
inline constexpr int ExamFeatureHelp = 3;

class CHelp : public Cwindow {
public:
    explicit CHelp(int topic);
    ~CHelp() override;
    CHelp(const CHelp &) = delete;
    CHelp &operator=(const CHelp &) = delete;

    // Shows topic t (-1: the current one again) in the topic window.
    void ShowHelpTopic(int t);
    void ShowHelpTree();
    // Key help: the next key shows its topic.
    void ShowKeyHelp();
    // Back from key help to the tree or the topic.
    void LeaveKeyHelp();
    // The next topic after the tree's selection whose title (or, with
    // "Find in content", body) holds the search text; false (with the
    // refusal) when there is none or no search text.
    bool FindNextHelpTopic();
    void SetSearch(const char16_t *text, bool inContent);
    void OpenSearchForm();
    void OpenRelatedTopics();
    void OpenExamples();
    // Closes the viewer and types example i into the window under it.
    void PasteExample(int i);

    void Paint() override;
    bool OnKey(TEvent *event) override;
    bool OnEscape(Cwindow *window) override;
    bool Copy(TTextBuffer &buffer) override;
    void Refresh() override;

    int Topic() const { return m_topic; }
    int Mode() const { return m_mode; }
    CTreeControl *TreeWindow() const { return m_tree; }
    CEqw5 *TopicWindow() const { return m_topicWindow; }
    const char16_t *Title() const { return m_title; }
    const char16_t *SearchText() const { return m_search; }
    bool SearchesContent() const { return m_searchContent; }
    Cwindow *FocusBefore() const { return m_focusBefore; }
    // The texts the Other and Example boxes list.
    const std::vector<std::u16string> &ChoiceTexts() const { return m_choices; }
    const std::vector<int> &ChoiceTopics() const { return m_choiceTopics; }

private:
    void BuildTree();
    void InstallTopicMenu();
    void InstallTreeMenu();
    void FollowLanguage();

    int m_topic = 0;
    int m_paintedLanguage = 0;
    int m_mode = HelpModeTopic;
    int m_previousMode = HelpModeTopic;
    CTreeControl *m_tree = nullptr;
    CEqw5 *m_topicWindow = nullptr;
    const TMenuKey *m_savedKeys[2] = {};
    char16_t m_title[HelpTitleCapacity] = {};
    char16_t m_search[HelpSearchCapacity] = {};
    bool m_searchContent = false;
    // The last match and the tree's selection after it: a match that has no
    // node in the tree leaves the selection where it was, and the next
    // search goes on after the match, not after that selection.
    int m_searchMatch = -1;
    int m_searchSelection = -1;
    Cwindow *m_focusBefore = nullptr;
    int m_menuPlace = -1;
    std::vector<std::u16string> m_choices;
    std::vector<int> m_choiceTopics;
};

// The open viewer, null when none.
CHelp *CurrentHelp();
// Refused (the refusal feedback, false) in exam mode with help disabled or
// while a viewer is open.
bool OpenHelp(int topic);
// Closes what lies over the viewer, then the viewer; false when none is open.
bool CloseHelp();
void InstallHelpHooks();

} // namespace help
