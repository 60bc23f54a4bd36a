/*
 * Shows the help viewer over the desktop and switches it between a topic's text, the tree of
 * topics and key help. One viewer exists at a time, held in g_help; the soft keys, hooks and
 * choose boxes are plain functions that reach it through that pointer. OpenHelp creates it, and
 * its constructor saves the focus and the menu; CloseHelp clears away the windows above it and
 * deletes it, and its destructor puts focus and menu back. The topic window and the tree are child
 * windows that are hidden and shown again as the mode changes. Each mode installs its own soft
 * keys.
 */
#include "Tamsk/home/help/help_viewer.h"

#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/eqw/tree/eqw_window.h"
#include "Tamsk/home/help/help_data.h"
#include "Tamsk/home/history/cas_view.h"
#include "Tamsk/home/history/home_list.h"
#include "Tamsk/home/settings/form_fields.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/exam/exam_mode.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/system/ui_strings/ui_string_table.h"
#include "Tamsk/system/views_keys/views.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/entry_line/entry_line.h"
#include "Tamsk/ui/forms/dialog_page_builder.h"
#include "Tamsk/ui/forms/input_form.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/lists/tree_control.h"
#include "Tamsk/ui/popups/message_box.h"
#include "Tamsk/ui/text/text.h"
#include "Tamsk/ui/windows/desktop.h"
#include "Tamsk/ui/windows/keypad_map.h"
#include "Tamsk/ui/windows/title_bar.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <cstdlib>
#include <new>

namespace help {
namespace {

constexpr int kViewerHeight = 219;
constexpr std::uint32_t kStringTree = 1140;
constexpr std::uint32_t kStringExample = 2457;
constexpr std::uint32_t kStringKeys = 1128;
constexpr std::uint32_t kStringOther = 2449;
constexpr std::uint32_t kStringSearch = 2451, kStringNext = 2452, kStringPressKey = 1127;
constexpr int kKeyMessageY = 99;
constexpr int kKeyMessageSize = 4;
// Topic trees deeper than this are cut; a topic on its own path is left out.
constexpr int kTreeDepthLimit = 32;
// Windows over the viewer that CloseHelp takes away, at most.
constexpr int kCloseLimit = 64;
constexpr int kRelatedKey = 4;
constexpr int kExampleKey = 1;
// Longer examples are cut to 255 characters, both in the list and when pasted.
constexpr int kExampleCapacity = 256;

// Keys that switch views: the topic window hands them to the system.
bool IsViewKey(int code)
{
    switch (code) {
    case 0: case 1: case 5: case 6: case 9: case 10: case 11:   // Apps Symb Home Plot View CAS Num
    case 51: case 52: case 56: case 57: case 62:                // their shifted forms
        return true;
    default:
        return false;
    }
}

// Set by the constructor and cleared by the destructor. The callbacks below test it because they
// may run when no viewer is open.
CHelp *g_help = nullptr;

void ShowWindow(Cwindow *window)
{
    window->flags &= ~kFlagHidden;
    window->flags |= kFlagNeedsRepaint;
}

// Whether a window is still linked under the desktop (an explicit stack
// over the window tree).
bool IsLinked(const Cwindow *window)
{
    // Only addresses are compared and the window itself is not read, so the pointer may belong to
    // a window that has been deleted meanwhile.
    if (!g_desktop || !window)
        return false;
    std::vector<Cbitmap *> stack{g_desktop};
    while (!stack.empty()) {
        Cbitmap *node = stack.back();
        stack.pop_back();
        if (node == window)
            return true;
        for (Cbitmap *child = node->firstChild; child; child = child->nextSibling)
            stack.push_back(child);
    }
    return false;
}

// ---- soft keys ----

void TreeKeyAction(const TMenuKey *, int) { if (g_help) g_help->ShowHelpTree(); }
void KeysKeyAction(const TMenuKey *, int) { if (g_help) g_help->ShowKeyHelp(); }
void ExampleKeyAction(const TMenuKey *, int) { if (g_help) g_help->OpenExamples(); }
void OtherKeyAction(const TMenuKey *, int) { if (g_help) g_help->OpenRelatedTopics(); }
void TopicOkAction(const TMenuKey *, int) { CloseHelp(); }
void SearchKeyAction(const TMenuKey *, int) { if (g_help) g_help->OpenSearchForm(); }
void NextKeyAction(const TMenuKey *, int) { if (g_help) g_help->FindNextHelpTopic(); }
// The topic -1 goes back to the topic window as it is, instead of building a new one.
void TreeCancelAction(const TMenuKey *, int) { if (g_help) g_help->ShowHelpTopic(-1); }
void TreeOkAction(const TMenuKey *, int)
{
    if (g_help && g_help->TreeWindow() && g_help->TreeWindow()->Current())
        g_help->ShowHelpTopic(g_help->TreeWindow()->Current()->value);
}
void KeyHelpOkAction(const TMenuKey *, int) { if (g_help) g_help->LeaveKeyHelp(); }

// The key has no fixed string: it stays without a label until there is a search text.
const char16_t *NextLabel(const TMenuKey *) { return g_help && g_help->SearchText()[0] ? UiString(kStringNext) : nullptr; }

const TMenuKey kTreeKey = {nullptr, kStringTree, {}, TreeKeyAction, nullptr};
const TMenuKey kExampleKeyDef = {nullptr, kStringExample, {}, ExampleKeyAction, nullptr};
const TMenuKey kKeysKey = {nullptr, kStringKeys, {}, KeysKeyAction, nullptr};
const TMenuKey kOtherKey = {nullptr, kStringOther, {}, OtherKeyAction, nullptr};
const TMenuKey kTopicOkKey = {nullptr, kStringOk, {}, TopicOkAction, nullptr};
const TMenuKey kSearchKey = {nullptr, kStringSearch, {}, SearchKeyAction, nullptr};
const TMenuKey kNextKey = {NextLabel, 0, {}, NextKeyAction, nullptr};
const TMenuKey kCancelKey = {nullptr, kStringCancel, {}, TreeCancelAction, nullptr};
const TMenuKey kTreeOkKey = {nullptr, kStringOk, {}, TreeOkAction, nullptr};
const TMenuKey kKeyHelpOkKey = {nullptr, kStringOk, {}, KeyHelpOkAction, nullptr};

// ---- the topic window's hooks ----

bool TopicKeyHook(Cwindow *, TEvent *event, bool before)
{
    // Acts only on the call made before the window's own handling; false leaves the event to the
    // window.
    if (!before || !event->IsKey())
        return false;
    const int code = event->KeyCode();
    if (code == kKeyOn || code == kKeyEsc) {
        CloseHelp();
        return true;
    }
    if (IsViewKey(code)) {
        // The viewer must be gone before the key is repeated, so that the key acts on what lay
        // below and not on the help.
        CloseHelp();
        if (UiServices().simulateKey)
            UiServices().simulateKey(code);
        return true;
    }
    return false;
}

bool TopicEscapeHook(Cwindow *)
{
    CloseHelp();
    return true;
}

bool TreeKeyHook(Cwindow *, TEvent *event, bool before)
{
    if (!before || !event->IsKey() || (event->KeyCode() != kKeyEsc && event->KeyCode() != kKeyOn) || !g_help)
        return false;
    // Esc and On lead from the tree back to the topic; they do not close the help.
    g_help->ShowHelpTopic(-1);
    return true;
}

bool TreeEscapeHook(Cwindow *)
{
    if (g_help)
        g_help->ShowHelpTopic(-1);
    return true;
}

void TreeAction(CTreeControl *, TTreeNode *node, int code)
{
    // Showing the topic only hides the tree, so the node stays valid after this call.
    if (g_help && node && code == 0)
        g_help->ShowHelpTopic(node->value);
}

// ---- the Other and Example boxes ----

const char16_t *ChoiceText(CChoose2 *, int index)
{
    // Both boxes read their rows from the viewer's choice texts, which are filled just before a
    // box opens.
    if (!g_help || index < 0 || index >= int(g_help->ChoiceTexts().size()))
        return u"";
    return g_help->ChoiceTexts()[std::size_t(index)].c_str();
}

int ChoiceCount(CChoose2 *, const TChooseItem *) { return g_help ? int(g_help->ChoiceTexts().size()) : 0; }

const TChooseItem *ChoiceEntry(CChoose2 *, int index)
{
    // One entry serves all rows; ChoiceText finds the row's text by its index.
    static TChooseItem entry = [] {
        TChooseItem e;
        e.InitCallbackTextItem();
        e.sub.text = ChoiceText;
        return e;
    }();
    return g_help && index >= 0 && index < int(g_help->ChoiceTexts().size()) ? &entry : nullptr;
}

const TChooseItem &ChoiceList()
{
    static const TChooseItem list = [] {
        TChooseItem l;
        l.InitStaticList();
        l.countGetter = ChoiceCount;
        l.getter.item = ChoiceEntry;
        return l;
    }();
    return list;
}

int RelatedChosen(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return code;
    // The row is read first because the next call closes the box.
    const int row = box->Selection();
    box->CloseWithParents();
    if (g_help && row >= 0 && row < int(g_help->ChoiceTopics().size()))
        g_help->ShowHelpTopic(g_help->ChoiceTopics()[std::size_t(row)]);
    return 0;
}

int ExampleChosen(CChoose2 *box, int code, std::intptr_t)
{
    if (code != kChooseEventChoose)
        return code;
    const int row = box->Selection();
    box->CloseWithParents();
    // PasteExample deletes the viewer for a valid row, so g_help must not be used after it.
    if (g_help)
        g_help->PasteExample(row);
    return 0;
}

// ---- the Search form ----

constexpr int kSearchTextField = 0;

const char16_t *SearchTitle(Cdialog *, std::uint32_t, char16_t *, int) { return UiString(kStringSearch); }

void RunSearchLater(void *)
{
    // Runs after the form has closed, and the viewer may have closed by then too.
    if (g_help)
        g_help->FindNextHelpTopic();
}

bool CloseSearch(Cdialog *form, bool accepted)
{
    if (!accepted || !g_help)
        return true;
    g_help->SetSearch(form->GetFieldText(kSearchTextField), (form->state->checkBits & 1) != 0);
    // The search shows its match once the form is gone.
    if (g_system) {
        g_system->deferredAction = RunSearchLater;
        g_system->deferredArgument = nullptr;
    }
    return true;
}

int SearchEvent(Cdialog *form, int code, void *, int)
{
    if ((code == kDialogInit || code == kDialogReset) && g_help) {
        // Opening the form shows the last search again, while a reset empties the text and clears
        // the check box.
        form->SetFieldText(kSearchTextField, code == kDialogInit ? g_help->SearchText() : u"");
        form->state->checkBits = code == kDialogInit && g_help->SearchesContent() ? 1u : 0u;
    }
    return 0;
}

const TDialogPage &SearchPage()
{
    static const TDialogPage page = [] {
        // Static because the page is given the address of the edit and the check field and lives
        // as long as the program.
        static const TDialogEdit edit = form_fields::EditId(125, 102, 188, 2453, 2454, false);  // "Text"
        static const TDialogCheck check = form_fields::CheckId(125, 128, 188, 2455, 2456);     // "Find in content"
        return TDialogPage(DialogPage(dialog_page::kModal, kDialogEdit)
                               .Edits(&edit, 1)
                               .Checks(&check, 1)
                               .Closes(CloseSearch)
                               .Event(SearchEvent)
                               .Title(SearchTitle));
    }();
    return page;
}

int CurrentLanguageCode() { return CurrentHelpLanguage(); }

// The example with "." and "," turned into the calculator's decimal mark
// and list separator, outside the CAS view.
std::u16string LocalisedExample(const char16_t *example)
{
    std::u16string text = example;
    if (!g_system)
        return text;
    const int separator = int(g_system->settings.separator);
    const char16_t *mark = DecimalMarkText(separator);
    const bool cas = g_system->IsSystemView(SystemViewHome) &&
                     dynamic_cast<HomeScreen::CHomeCAS *>(HomeScreen::CurrentHomeList()) != nullptr;
    // Nothing needs changing when the decimal mark is already a point, and the CAS view takes
    // examples as they are written.
    if (mark[0] == u'.' || cas)
        return text;
    const char16_t listSeparator = ListSeparatorText(separator)[0];
    // Each character is looked at once, so a point that became a comma is not turned again. With
    // "," as mark and ";" as separator, "f(1.5,2)" becomes "f(1,5;2)".
    for (char16_t &c : text)
        c = c == u'.' ? mark[0] : c == u',' ? listSeparator : c;
    return text;
}

// A window without a topic of its own takes its view's, and a view without
// one its app's.
int OwnTopic(int topic)
{
    // 0 means that the view or app names no topic; numbers from 1310 up are not in the table.
    const auto usable = [](std::uint32_t t) { return t > 0 && t < std::uint32_t(HelpTopicLimit); };
    // Topics 0 to 1309 stand as asked, topic 0 included. Others, such as 1310, go through the view
    // and then the app, and come back unchanged if neither has a topic.
    if (topic >= 0 && topic < HelpTopicLimit)
        return topic;
    const TAppViewEntry *view = GetCurrentView();
    if (!view)
        return topic;
    if (usable(view->helpId))
        return int(view->helpId);
    const TAppDescriptor *app = AppTableEntry(view->app);
    if (app && app->appClass && usable(app->appClass->helpBase))
        return int(app->appClass->helpBase);
    return topic;
}

} // namespace

// ---- the viewer ----

CHelp::CHelp(int topic)
    : Cwindow(g_desktop, 0, 0, kScreenWidth, kViewerHeight), m_topic(topic), m_paintedLanguage(CurrentLanguageCode())
{
    g_help = this;
    m_focusBefore = g_desktop ? g_desktop->Focus() : nullptr;
    Cmenu *menu = SystemMenu();
    if (menu) {
        // Taken before PushMenu, while the old menu is still the current one; InstallTopicMenu
        // shows these two keys again in the same places.
        m_savedKeys[0] = menu->current.keys[2];
        m_savedKeys[1] = menu->current.keys[3];
        menu->PushMenu();
        // Its place counted from the top, as MoveChild takes it.
        if (g_desktop && menu->parent == g_desktop)
            m_menuPlace = g_desktop->childCount - 1 - g_desktop->ChildIndex(menu);
    }
    if (g_desktop)
        g_desktop->MoveChild(this, 0);
    SaveBackground();
    // Builds the first topic window and installs its menu. It must follow PushMenu, or it would
    // overwrite the menu that is to come back later.
    ShowHelpTopic(topic);
}

CHelp::~CHelp()
{
    // Takes the focus away from the tree or topic window before they are deleted.
    if (g_desktop)
        g_desktop->SetFocus(this);
    delete m_tree;
    m_tree = nullptr;
    delete m_topicWindow;
    m_topicWindow = nullptr;
    if (Cmenu *menu = SystemMenu()) {
        // Brings back the menu that the constructor pushed; the menu bar then returns to its
        // recorded place among the desktop's children.
        menu->PopMenu(true);
        if (g_desktop && menu->parent == g_desktop && m_menuPlace >= 0)
            g_desktop->MoveChild(menu, m_menuPlace);
    }
    g_help = nullptr;
    if (!g_desktop)
        return;
    g_desktop->HideCursor();
    // The window that had the focus may have been deleted while the help was open, so it is used
    // only if it is still under the desktop.
    Cwindow *back = IsLinked(m_focusBefore) ? m_focusBefore : nullptr;
    // A choose box gets its chain of parent boxes back in front, the box
    // that had the focus frontmost.
    if (auto *box = dynamic_cast<CChoose2 *>(back)) {
        // Collects the box with the focus and the boxes it was opened from, at most 16, by
        // following previousFocus until something else than a box comes.
        std::vector<Cwindow *> chain;
        for (Cwindow *w = box; w && dynamic_cast<CChoose2 *>(w) && IsLinked(w) && chain.size() < 16;
             w = w->previousFocus)
            chain.push_back(w);
        // Goes from the outermost box inwards and brings each to the front. For the chain C, B, A
        // the order is A, B, C, which leaves C on top.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if ((*it)->parent)
                if (Cwindow *p = (*it)->parent->AsWindow())
                    p->MoveChild(*it, 0);
    }
    g_desktop->SetFocus(back);
}

void CHelp::InstallTopicMenu()
{
    TMenuDef def{};
    def.keys[0] = &kTreeKey;
    // Example takes the place of Keys when the topic has examples; key help is then reached
    // through the tree's menu.
    def.keys[1] = HelpExampleCount(m_topic) > 0 ? &kExampleKeyDef : &kKeysKey;
    def.keys[2] = m_savedKeys[0];
    def.keys[3] = m_savedKeys[1];
    // The existence test comes first because m_topic may lie outside the table, where indexing
    // topics would read past its end.
    def.keys[4] = HelpTopicExists(m_topic) && HelpListCount(HelpData().topics[m_topic].related) > 0 ? &kOtherKey
                                                                                                    : nullptr;
    def.keys[5] = &kTopicOkKey;
    SetSystemMenu(&def);
}

void CHelp::InstallTreeMenu()
{
    TMenuDef def{};
    def.keys[1] = &kKeysKey;
    def.keys[2] = &kSearchKey;
    def.keys[3] = &kNextKey;
    def.keys[4] = &kCancelKey;
    def.keys[5] = &kTreeOkKey;
    SetSystemMenu(&def);
}

// Shows topic t, or with -1 the window that is already there, so its state is kept. A window is
// built for a new topic, and also for -1 when there is none, as after FollowLanguage has dropped
// it in key help.
void CHelp::ShowHelpTopic(int t)
{
    m_mode = HelpModeTopic;
    if (t != -1 || !m_topicWindow) {
        if (t != -1)
            m_topic = t;
        delete m_topicWindow;
        // Cleared at once, so a failed allocation below leaves no pointer to the deleted window.
        m_topicWindow = nullptr;
        // A topic without texts says so rather than showing a blank page.
        const int shown = HelpTopicHasText(m_topic) ? m_topic : HelpMissingTopic;
        if (!GetHelpTopicTitle(shown, m_title))
            m_title[0] = 0;
        char16_t *text = GetHelpTopicText(shown);
        TEqwEditState state;
        state.settings = EqwDisplaySettings();
        state.settings.mode = 2;
        state.settings.editable = 0;
        state.settings.editView = 0;
        state.settings.fontSize = -1;
        m_topicWindow = new (std::nothrow) CEqw5(this, 0, 0, width, height, state, text ? text : u"", m_title, 0);
        std::free(text);
        if (m_topicWindow) {
            m_topicWindow->keyHook = TopicKeyHook;
            m_topicWindow->escapeHook = TopicEscapeHook;
        }
    }
    // The tree is hidden and not deleted, so its selection and open branches are still there next
    // time.
    if (m_tree)
        m_tree->Hide();
    if (m_topicWindow) {
        ShowWindow(m_topicWindow);
        MoveChild(m_topicWindow, 0);
        if (g_desktop)
            g_desktop->SetFocus(m_topicWindow);
    }
    flags |= kFlagNeedsRepaint;
    // Comes after m_topic is set, since the Example and Other keys depend on the topic.
    InstallTopicMenu();
}

// Builds the tree from topic 0 by following the children lists of the data. A topic may appear
// under several parents; only a repeat on its own path is refused, since that would never end.
void CHelp::BuildTree()
{
    delete m_tree;
    m_tree = nullptr;
    char16_t name[HelpTitleCapacity];
    auto *root = new (std::nothrow) TTreeNode(GetHelpTreeName(0, name), nullptr, 0, -1);
    if (!root)
        return;
    // Depth first with an explicit stack; a topic already on the path of a
    // node is not added under it again.
    struct TPending {
        TTreeNode *node;
        int depth;
    };
    std::vector<TPending> stack{{root, 0}};
    const THelpData &data = HelpData();
    while (!stack.empty()) {
        const TPending at = stack.back();
        stack.pop_back();
        const int topic = at.node->value;
        // A node at depth 32 stays in the tree but gets no children.
        if (at.depth >= kTreeDepthLimit || topic < 0 || topic >= data.topicCount)
            continue;
        const std::uint16_t *children = data.topics[topic].children;
        std::vector<TPending> added;
        for (int i = 0; i < HelpListCount(children); ++i) {
            const int child = HelpListEntry(children, i);
            bool onPath = false;
            // Looks from the node up to the root: when topic 5 lists 7 and 7 lists 5 again, the
            // second 5 is left out.
            for (TTreeNode *up = at.node; up && !onPath; up = up->parent)
                onPath = up->value == child;
            if (onPath || child < 0 || child >= data.topicCount)
                continue;
            auto *node = new (std::nothrow) TTreeNode(GetHelpTreeName(child, name), at.node, child, -1);
            if (node)
                added.push_back({node, at.depth + 1});
        }
        // Pushed in reverse, so the first child is the next one to be expanded.
        for (auto it = added.rbegin(); it != added.rend(); ++it)
            stack.push_back(*it);
    }
    root->SetCollapsed(false);
    m_tree = new (std::nothrow) CTreeControl(this, UiString(kStringHelpTopics), TreeAction, root, true);
    // Without a control nobody else holds the nodes, so they are deleted here.
    if (!m_tree)
        delete root;
    else {
        m_tree->escapeHook = TreeEscapeHook;
        m_tree->keyHook = TreeKeyHook;
    }
}

void CHelp::ShowHelpTree()
{
    m_mode = HelpModeTree;
    // The tree is built on first use and kept until the language changes or the viewer closes.
    if (!m_tree)
        BuildTree();
    if (!m_tree)
        return;
    // A topic that hangs nowhere in the tree leaves the selection where it was; FindNextHelpTopic
    // takes account of this.
    if (TTreeNode *node = m_tree->Root()->FindByValue(m_topic))
        m_tree->Select(node);
    if (m_topicWindow)
        m_topicWindow->Hide();
    ShowWindow(m_tree);
    MoveChild(m_tree, 0);
    if (g_desktop)
        g_desktop->SetFocus(m_tree);
    flags |= kFlagNeedsRepaint;
    InstallTreeMenu();
}

void CHelp::ShowKeyHelp()
{
    // Opening key help again while it is shown must not record key help as its own way back.
    if (m_mode != HelpModeKey)
        m_previousMode = m_mode;
    m_mode = HelpModeKey;
    if (m_tree)
        m_tree->Hide();
    if (m_topicWindow)
        m_topicWindow->Hide();
    // With the focus on the viewer itself and not on a child window, the next key comes to OnKey.
    if (g_desktop)
        g_desktop->SetFocus(this);
    flags |= kFlagNeedsRepaint;
    TMenuDef def{};
    def.keys[5] = &kKeyHelpOkKey;
    SetSystemMenu(&def);
}

void CHelp::LeaveKeyHelp()
{
    // Either call also sets the mode, the focus and the soft keys, so nothing else has to be
    // restored here.
    if (m_previousMode == HelpModeTree)
        ShowHelpTree();
    else
        ShowHelpTopic(-1);
}

bool CHelp::OnKey(TEvent *event)
{
    // Outside key help the child windows and their hooks deal with the keys.
    if (m_mode != HelpModeKey || !event->IsKey())
        return Cwindow::OnKey(event);
    const int code = event->KeyCode();
    if (code == kKeyOn || code == kKeyEsc) {
        LeaveKeyHelp();
        return true;
    }
    const int topic = HelpTopicOfKey(code);
    // A known key shows its topic and ends key help. A key without a topic falls through and
    // returns to the page from which key help was opened.
    if (topic >= 0 && topic < HelpData().topicCount) {
        m_topic = topic;
        m_previousMode = HelpModeTopic;
        ShowHelpTopic(topic);
        return true;
    }
    LeaveKeyHelp();
    return true;
}

bool CHelp::OnEscape(Cwindow *)
{
    // Escape leaves only key help when that is shown, and otherwise the whole viewer.
    if (m_mode == HelpModeKey)
        LeaveKeyHelp();
    else
        CloseHelp();
    return true;
}

void CHelp::SetSearch(const char16_t *text, bool inContent)
{
    int n = 0;
    // A null text gives an empty search; a long one is cut so that the NUL still fits.
    for (; text && text[n] && n < HelpSearchCapacity - 1; ++n)
        m_search[n] = text[n];
    m_search[n] = 0;
    m_searchContent = inContent;
    m_searchMatch = -1;   // a new search starts after the selection
}

// Searches upwards from the selected topic for the next title, or body if asked for, that contains
// the text, and shows the match in the tree. It does not start again from the beginning: after the
// last match it flashes and answers false.
bool CHelp::FindNextHelpTopic()
{
    if (!m_search[0]) {
        FlashForbidden();
        return false;
    }
    if (!m_tree)
        BuildTree();
    const int selected = m_tree && m_tree->Current() ? m_tree->Current()->value : m_topic;
    // A match that is not in the tree cannot be selected, so the selection alone would find it
    // again for ever. With 10 selected and such a match at 20, the next search goes on from 21;
    // once the user selects 12, it starts at 13.
    const int from = selected == m_searchSelection && m_searchMatch > selected ? m_searchMatch : selected;
    char16_t title[HelpTitleCapacity];
    for (int t = from + 1; t < HelpTopicLimit && t < HelpData().topicCount; ++t) {
        if (!HelpTopicExists(t))
            continue;
        bool match = GetHelpTopicTitle(t, title) && FindTextNoCase(title, m_search) >= 0;
        // The body is decoded only when the title does not match, as that is the costlier step.
        if (!match && m_searchContent) {
            char16_t *body = GetHelpTopicText(t);
            match = body && FindTextNoCase(body, m_search) >= 0;
            std::free(body);
        }
        if (match) {
            // Set first because ShowHelpTree selects the node of m_topic.
            m_topic = t;
            ShowHelpTree();
            m_searchMatch = t;
            // Stores what is really selected now, which differs from t when the match has no node
            // in the tree.
            m_searchSelection = m_tree && m_tree->Current() ? m_tree->Current()->value : t;
            return true;
        }
    }
    FlashForbidden();
    return false;
}

void CHelp::OpenSearchForm()
{
    if (!g_desktop)
        return;
    auto *form = new (std::nothrow) Cdialog(&SearchPage(), 0);
    if (form)
        form->InitAllPages(kDialogInit);
}

void CHelp::OpenRelatedTopics()
{
    m_choices.clear();
    m_choiceTopics.clear();
    const std::uint16_t *related = HelpTopicExists(m_topic) ? HelpData().topics[m_topic].related : nullptr;
    char16_t title[HelpTitleCapacity];
    for (int i = 0; i < HelpListCount(related); ++i) {
        const int topic = HelpListEntry(related, i);
        // Text and topic are added together, so a row of the box is an index into both lists. A
        // topic without a title gets an empty row for that reason.
        m_choices.emplace_back(GetHelpTopicTitle(topic, title) ? title : u"");
        m_choiceTopics.push_back(topic);
    }
    if (m_choices.empty()) {
        FlashForbidden();
        return;
    }
    OpenChooseBox(&ChoiceList(), kRelatedKey, RelatedChosen, 0, nullptr, 0);
}

void CHelp::OpenExamples()
{
    m_choices.clear();
    // Emptied because these rows stand for texts and not for topics.
    m_choiceTopics.clear();
    char16_t example[kExampleCapacity];
    for (int i = 0; HelpExample(m_topic, i, example, kExampleCapacity); ++i)
        m_choices.emplace_back(example);
    if (m_choices.empty()) {
        FlashForbidden();
        return;
    }
    OpenChooseBox(&ChoiceList(), kExampleKey, ExampleChosen, 0, nullptr, 0);
}

void CHelp::PasteExample(int i)
{
    if (i < 0 || i >= int(m_choices.size()))
        return;
    // Copied, since the list dies with the viewer a few lines below; the type of m_focusBefore is
    // looked up early for the same reason.
    const std::u16string example = m_choices[std::size_t(i)];
    const bool fromChooseBox = dynamic_cast<CChoose2 *>(m_focusBefore) != nullptr;
    CloseHelp();   // this viewer is gone from here on
    if (!g_desktop)
        return;
    // When the help was opened from a choose box, the destructor has given that box the focus
    // again. It is closed too, so that the example goes to the window beneath.
    if (fromChooseBox)
        if (auto *box = dynamic_cast<CChoose2 *>(g_desktop->Focus()))
            box->CloseWithParents();
    // Asked for only now, when the help and any box are closed.
    Cwindow *target = g_desktop->Focus();
    // The Home and CAS histories take text into their entry line.
    const bool takesText = target && (!(target->flags & kFlagNoText) || dynamic_cast<HomeScreen::CHomeList *>(target));
    if (!takesText) {
        FlashForbidden();
        return;
    }
    const std::u16string text = LocalisedExample(example.c_str());
    target->TypeText(text.c_str());
}

// Rebuilds the texts after a change of language. Paint calls it each time, so it returns at once
// while the language is the same.
void CHelp::FollowLanguage()
{
    const int language = CurrentLanguageCode();
    if (language == m_paintedLanguage)
        return;
    m_paintedLanguage = language;
    // Kept aside because ShowHelpTopic sets m_mode to the topic mode.
    const int mode = m_mode;
    if (m_tree) {
        BuildTree();
        if (m_tree)
            m_tree->Hide();
    }
    if (mode == HelpModeKey) {
        // Key help shows no topic, so the old window is just dropped; ShowHelpTopic(-1) builds it
        // in the new language when it is next needed.
        delete m_topicWindow;
        m_topicWindow = nullptr;
        if (!GetHelpTopicTitle(m_topic, m_title))
            m_title[0] = 0;
        if (g_desktop)
            g_desktop->SetFocus(this);
        return;
    }
    // Passes the topic and not -1, which would keep the window with the old texts.
    ShowHelpTopic(m_topic);
    if (mode == HelpModeTree)
        ShowHelpTree();
}

void CHelp::Paint()
{
    FollowLanguage();
    const std::uint16_t back = ThemeColour(kThemeBackground);
    Rect(0, 0, width, height, back, back);
    // In the other modes the child window covers the viewer and draws the contents.
    if (m_mode != HelpModeKey)
        return;
    DrawWindowTitleId(this, kStringHelpTopics, nullptr, false);
    DrawText(UiString(kStringPressKey), 0, kKeyMessageY,
             TextOptions(width, kKeyMessageSize, ThemeColour(kThemeText), back, text_option::kCentre));
}

bool CHelp::Copy(TTextBuffer &buffer) { return AppendToTextBuffer(m_title, buffer); }

void CHelp::Refresh()
{
    if (m_mode == HelpModeTree && m_tree)
        m_tree->Refresh();
    else if (m_topicWindow)
        m_topicWindow->Refresh();
}

CHelp *CurrentHelp() { return g_help; }

bool OpenHelp(int topic)
{
    // Refused with a flash while a viewer is open, while the exam disables help, or without a
    // desktop.
    if (g_help || IsExamDisabled(ExamFeatureHelp) || !g_desktop) {
        FlashForbidden();
        return false;
    }
    // The pointer is not kept here: the constructor stores the viewer in g_help, and CloseHelp
    // deletes it.
    return new (std::nothrow) CHelp(OwnTopic(topic)) != nullptr;
}

// Answers false when no viewer is open. Otherwise it takes away, one by one, the windows that hold
// the focus above the viewer, and then deletes the viewer.
bool CloseHelp()
{
    CHelp *viewer = g_help;
    if (!viewer)
        return false;
    // What lies over the viewer goes first: the entry line's edit ends,
    // other windows are deleted.
    for (int i = 0; i < kCloseLimit && g_desktop; ++i) {
        Cwindow *focus = g_desktop->Focus();
        // The focus has come down to the viewer or one of its own windows, so nothing is left
        // above it.
        if (!focus || focus == viewer || focus == viewer->TreeWindow() || focus == viewer->TopicWindow())
            break;
        if (auto *line = dynamic_cast<CCommandLine *>(focus)) {
            CloseCommandLineEdit(line->previousFocus ? line->previousFocus : line);
            // If the focus did not move, another round would do the same again, so the loop ends
            // here.
            if (g_desktop->Focus() == focus)
                break;
            continue;
        }
        // The terminal belongs to the system: it is hidden, never deleted.
        if (g_system && focus == &g_system->terminal) {
            g_system->terminal.Hide();
            if (g_desktop->Focus() == focus)
                break;
            continue;
        }
        // Climbs to the desktop's direct child that holds the focus, because only children of one
        // parent can be compared by index.
        Cbitmap *top = focus;
        while (top->parent && top->parent != g_desktop)
            top = top->parent;
        // A higher index is nearer the front. A window that lies below the viewer or outside the
        // desktop is not the help's to delete.
        if (top->parent != g_desktop || top == viewer ||
            g_desktop->ChildIndex(top) < g_desktop->ChildIndex(viewer))
            break;
        // Read before the delete, as it is a member of the window. It gets the focus only if
        // nothing else has it and the window is still linked.
        Cwindow *under = focus->previousFocus;
        delete focus;
        if (!g_desktop->Focus() && IsLinked(under))
            g_desktop->SetFocus(under);
    }
    delete viewer;
    return true;
}

void InstallHelpHooks()
{
    TUiServices &ui = UiServices();
    ui.openHelp = [](int topic) { OpenHelp(topic); };
    ui.closeHelp = CloseHelp;
    // The hooks are fetched, changed in one place and set again, so the other view hooks stay
    // installed.
    TViewHooks hooks = ViewHooks();
    hooks.closeHelp = CloseHelp;
    SetViewHooks(hooks);
}

} // namespace help
