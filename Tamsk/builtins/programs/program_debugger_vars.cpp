// The debugger's Vars box: a cascading list of the variables a program can
// see (Home variables by kind, the apps' variables, the programs' name
// tables and the locals of the functions running now), built when the box
// opens. A choice only closes the box: the debugger window takes no text.
#include "Tamsk/builtins/programs/program_debugger.h"

#include "Tamsk/language/programs/program_store.h"
#include "Tamsk/system/apps/app_instance.h"
#include "Tamsk/system/apps/app_table.h"
#include "Tamsk/system/core/system_object.h"
#include "Tamsk/toolboxes/ui_string_source.h"
#include "Tamsk/ui/lists/choose_box.h"
#include "Tamsk/ui/popups/menu.h"
#include "Tamsk/ui/windows/ui_services.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One row of the box; a list row has children. userWord of a list's item is
// its index, so that the text callbacks find the row they are asked for.
struct TVarsNode {
    std::u16string title;
    TChooseItem item;
    std::vector<int> children;
    // The box is given a pointer into this vector's storage, so it must not change after Finish.
    std::vector<const TChooseItem *> childItems;
};

// Owns all rows; a row is named by its index in nodes. A deque keeps its elements in place as it
// grows, which the item pointers taken later depend on.
struct TVarsTree {
    std::deque<TVarsNode> nodes;

    int Add(int parent, std::u16string title, bool list)
    {
        const int index = static_cast<int>(nodes.size());
        TVarsNode &node = nodes.emplace_back();
        node.title = std::move(title);
        node.item.word = ChooseWord(list ? kChooseList : kChooseTextEntry, 0);
        node.item.userWord = static_cast<std::uint32_t>(index);
        // A parent of -1 makes a row with no list above it: the root, which is added first and so
        // has index 0.
        if (parent >= 0)
            nodes[static_cast<std::size_t>(parent)].children.push_back(index);
        return index;
    }
    // Links every list to its rows once the tree is complete.
    void Finish();
};

// Holds the rows and titles that the open box reads through pointers, so it must live as long as
// the box.
std::unique_ptr<TVarsTree> g_tree;
CChoose2 *g_box = nullptr;
// Tells whether g_box still means the box that was opened, since the pointer alone cannot show
// that the box is gone.
std::uint64_t g_boxSerial = 0;

// The box's list item carries its node index and index picks the child. Home is node 1, its first
// list node 2 with ten names in 3 to 12, so its second list is node 13: row 1 of Home shows the
// title of node 13. Anything out of range gives an empty text.
const char16_t *RowText(CChoose2 *box, int index)
{
    const TChooseItem *list = box ? box->Items() : nullptr;
    if (!list || !g_tree || list->userWord >= g_tree->nodes.size())
        return u"";
    const TVarsNode &node = g_tree->nodes[list->userWord];
    if (index < 0 || static_cast<std::size_t>(index) >= node.children.size())
        return u"";
    return g_tree->nodes[static_cast<std::size_t>(node.children[static_cast<std::size_t>(index)])].title.c_str();
}

// Runs after the last Add, because a child added later would be absent from childItems. The sub
// member takes the child items for a list and the text callback for a plain row, as Kind tells.
void TVarsTree::Finish()
{
    for (TVarsNode &node : nodes) {
        if (node.item.Kind() == kChooseList) {
            node.childItems.clear();
            for (int child : node.children)
                node.childItems.push_back(&nodes[static_cast<std::size_t>(child)].item);
            node.item.sub.items = node.childItems.data();
            node.item.count = static_cast<std::int32_t>(node.childItems.size());
            node.item.ownText = RowText;
        } else {
            node.item.sub.text = RowText;
        }
    }
}

// A null text becomes an empty title, as a string must not be built from a null pointer.
std::u16string Ui(std::uint32_t id)
{
    const char16_t *text = UiString(id);
    return text ? std::u16string(text) : std::u16string();
}

void AddDigitNames(TVarsTree &tree, int list, char16_t letter)
{
    // The remainder puts 0 last: for Z the rows are Z1 to Z9, then Z0.
    for (int i = 1; i <= 10; ++i)
        tree.Add(list, std::u16string{letter, static_cast<char16_t>(u'0' + i % 10)}, false);
}

void AddHomeVars(TVarsTree &tree, int root)
{
    const int home = tree.Add(root, Ui(208), true);
    AddDigitNames(tree, tree.Add(home, Ui(196), true), u'Z');
    AddDigitNames(tree, tree.Add(home, Ui(608), true), u'L');
    AddDigitNames(tree, tree.Add(home, Ui(607), true), u'M');
    const int settings = tree.Add(home, Ui(200), true);
    for (const char16_t *name : {u"Ans", u"HAngle", u"HDigits", u"HFormat", u"HComplex"})
        tree.Add(settings, name, false);
    const int real = tree.Add(home, Ui(207), true);
    // The 26 letters and the theta after them make 27 rows.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        tree.Add(real, std::u16string(1, c), false);
    tree.Add(real, u"\u03B8", false);
}

void AddAppVars(TVarsTree &tree, int root)
{
    const int apps = tree.Add(root, Ui(242), true);
    const int count = g_system ? static_cast<int>(g_system->settings.appCount) : 0;
    for (int a = 0; a < count; ++a) {
        const CApp *app = g_system->apps ? g_system->apps[a] : nullptr;
        if (!app)
            continue;
        const int row = tree.Add(apps, app->GetName() ? app->GetName() : u"", true);
        const TAppClass &appClass = app->Class();
        // The groups are not shown as lists of their own: their named entries all go straight
        // under the app's row, and entries without a name are left out.
        for (std::uint32_t g = 0; appClass.varGroups && g < appClass.varGroupCount; ++g) {
            const TAppVarGroup &group = appClass.varGroups[g];
            for (std::uint32_t e = 0; group.entries && e < group.count; ++e)
                if (group.entries[e].name && group.entries[e].name[0])
                    tree.Add(row, group.entries[e].name, false);
        }
    }
}

// The names of a program's name table.
void AddProgramNames(TVarsTree &tree, int row, const CProgram &program)
{
    const int entries = static_cast<int>(program.VarCount() + program.FunctionCount());
    // Each entry is asked for by an odd number: two variables and one function give 1, 3 and 5.
    for (int e = 0; e < entries; ++e) {
        const char16_t *name = program.GetExportName(2 * e + 1, 0);
        if (name && *name)
            tree.Add(row, name, false);
    }
}

void AddFunctions(TVarsTree &tree, int root)
{
    const int functions = tree.Add(root, Ui(317), true);
    const int count = g_system ? g_system->programCount : 0;
    for (int p = 0; p < count; ++p) {
        const CProgram *program = g_system->programs ? g_system->programs[p] : nullptr;
        if (!program)
            continue;
        AddProgramNames(tree, tree.Add(functions, program->GetName() ? program->GetName() : u"", true), *program);
    }
}

// The title of a program frame: the user function it runs, else its
// program's name.
std::u16string FrameTitle(const TEvalContext *context, int frame)
{
    // The owner is used without a null test; AddFrames calls this only for program frames that
    // have one.
    auto *program = reinterpret_cast<const CProgram *>(context->Bits(frame + FrameOwner));
    const TVexaObj *body = context->FrameObj(frame);
    const TVexaObj *compiled = program->Compiled();
    for (int i = 0; IsObjectOfType(compiled, ObjProgram) && i < ListCount(compiled); ++i) {
        const TVexaObj *f = ListItems(compiled)[i];
        if (!IsObjectOfType(f, ObjUserFunction))
            continue;
        const TVexaObj *own = As<TUserFunctionObj>(f)->body;
        if (own == body || (ListCount(body) == 1 && ListItems(body)[0] == own))
            return std::u16string(UserFunctionText(f, 0));
    }
    return program->GetName() ? std::u16string(program->GetName()) : std::u16string();
}

// Rows run from the innermost frame outwards, one per frame, so a function that calls itself
// appears once for each call still running.
void AddFrames(TVarsTree &tree, int root, const TEvalContext *context)
{
    for (int frame = context ? context->top : -1; frame >= 0; frame = context->FrameParent(frame)) {
        if (context->FrameType(frame) != ObjProgram || !context->Bits(frame + FrameOwner))
            continue;
        const int row = tree.Add(root, FrameTitle(context, frame), true);
        const std::uintptr_t bits = context->Bits(frame + FrameState);
        // The state word also packs the number of local blocks, above ProgramBlocksShift.
        const int blocks = static_cast<int>((bits >> ProgramBlocksShift) & ProgramBlocksMask);
        for (int b = 0; b < blocks; ++b) {
            // Blocks follow each other from FrameSlots on, LocalBlockWords apart. The first word
            // of a block is its count of names, the second points to the names, each closed by a
            // 0.
            const int at = frame + FrameSlots + b * LocalBlockWords;
            const int count = static_cast<int>(context->Bits(at));
            const auto *names = reinterpret_cast<const char16_t *>(context->Bits(at + 1));
            for (int i = 0; names && i < count; ++i) {
                const std::u16string_view local(names);
                tree.Add(row, std::u16string(local), false);
                names += local.size() + 1;
            }
        }
    }
}

// A choice closes the whole cascade and is reported as handled with 0; other codes go back
// unchanged. Only the closing of the root box, at depth 0, clears g_box, so closing a sublist
// keeps it.
int VarsEvent(CChoose2 *box, int code, std::intptr_t)
{
    if (code == kChooseEventChoose) {
        box->CloseWithParents();
        return 0;
    }
    if (code == kChooseEventClosing && box->Depth() == 0)
        g_box = nullptr;
    return code;
}

} // namespace

bool OpenDebugVarsBox()
{
    CDebWindow *window = ActiveDebugWindow();
    if (!window || !g_desktop)
        return false;
    // An earlier box has to go first, because it reads the tree that is about to be replaced.
    CloseDebugVarsBox();
    auto tree = std::make_unique<TVarsTree>();
    const int root = tree->Add(-1, u"", true);
    AddHomeVars(*tree, root);
    AddAppVars(*tree, root);
    AddFunctions(*tree, root);
    AddFrames(*tree, root, window->context);
    tree->Finish();
    // The tree is in place before the box is made, since RowText looks titles up in g_tree. Moving
    // the pointer leaves the nodes where they are, so the links made by Finish still hold.
    g_tree = std::move(tree);
    CChoose2 *box = NewChooseBox<CChoose2MenuSelection>(g_desktop, &g_tree->nodes[0].item, VarsEvent, DebugKeyVars, 0,
                                                        nullptr, 0u);
    if (!box)
        return false;
    g_box = box;
    g_boxSerial = box->Serial();
    return true;
}

// Closes a Vars box left open when its stop ends.
void CloseDebugVarsBox()
{
    // The serial is checked before the box is used, as it may have closed by itself since it was
    // opened.
    if (g_box && CChoose2::IsLive(g_box, g_boxSerial)) {
        // The innermost open box of the cascade has the focus.
        auto *focus = g_desktop ? dynamic_cast<CChoose2 *>(g_desktop->Focus()) : nullptr;
        // Closing starts at the focused box so that sublists go along with the root; a focused box
        // of another cascade is left alone.
        if (focus && focus->GetRootChooser() == g_box)
            focus->CloseWithParents();
        else
            g_box->CloseWithParents();
    }
    g_box = nullptr;
    // The rows are freed last, once no box of the cascade needs them.
    g_tree.reset();
}
