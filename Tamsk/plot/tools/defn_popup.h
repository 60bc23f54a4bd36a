// The definition popup of a plot view: an 80-pixel band over the bottom of
// the plot that shows the traced curve's definition in the equation writer,
// with the curve's label and colour swatch in its top corner. Its soft keys
// edit the definition (the tree becomes editable until OK or Cancel),
// open the trace chooser, fold the popup back into the caption line or
// return to the app's menu. A tap on the label box chooses the curve's
// colour. While it is open the plot view is in the popup's mode; leaving
// the mode or destroying the view deletes it (the mode record of index 7:
// a tap on the plot closes the popup).
#pragma once

#include "Tamsk/plot/view/plot_view.h"
#include "Tamsk/ui/windows/window.h"

#include <cstdint>

class CEqw5Tree;
class CChoose2;

// The popup's place on the desktop, and its editor's inside it.
inline constexpr int DefnPopupY = 139;
inline constexpr int DefnPopupHeight = 80;
inline constexpr int DefnEditorY = 2;
// The mode index of the popup, and its help topic.
inline constexpr int DefnPopupModeIndex = 7;
inline constexpr int DefnPopupHelpTopic = 85;
// The plot view's menu command that soft key 2 opens (the trace chooser).
inline constexpr int DefnPopupTraceCommand = 5;
// Editor flag: only the colour swatch needs painting.
inline constexpr std::uint32_t DefnSwatchOnly = 0x1000;

// UI strings of the popup's soft keys.
inline constexpr std::uint32_t StringEdit = 13;
inline constexpr std::uint32_t StringTraceKey = 246;
inline constexpr std::uint32_t StringTraceKeyOn = 247;
inline constexpr std::uint32_t StringFoldPopup = 1789;

class CPopupDefn : public Cwindow {
public:
    class CEqwin;

    explicit CPopupDefn(Grapher *view);
    // Deletes the editor, then marks the sketches for repainting.
    ~CPopupDefn() override;
    CPopupDefn(const CPopupDefn &) = delete;
    CPopupDefn &operator=(const CPopupDefn &) = delete;

    // A line in the border colour along row 0, one in the foreground below.
    void Paint() override;
    CEqwin *Editor() const { return m_editor; }

private:
    Grapher *m_view;
    CEqwin *m_editor = nullptr;
};

class CPopupDefn::CEqwin : public Cwindow {
public:
    // Loads the current curve's definition, hides the caption, installs the
    // popup menu and takes the focus.
    CEqwin(CPopupDefn *popup, Grapher *view);
    // Gives the focus back, shows the caption with the trace-info line and
    // installs the view's one-key menu.
    ~CEqwin() override;
    CEqwin(const CEqwin &) = delete;
    CEqwin &operator=(const CEqwin &) = delete;

    void Paint() override;
    bool OnKey(TEvent *event) override;
    bool OnText(TEvent *event) override;
    bool OnPointer(TEvent *event, bool fromPopup) override;
    bool Copy(TTextBuffer &buffer) override;

    // The current curve's definition into the tree (read-only layout).
    void Reload();
    // The editing menu, and the tree editable.
    void BeginEdit();
    // Parses the text and stores it as the curve's definition; false when
    // editing goes on (a parse error was shown, or the view refused it).
    bool Accept();
    // Back to the stored definition and the popup menu.
    void Cancel();
    // The selection menu's keys: 0 Begin, 1 End, 3 All, 4 Cut, 5 Copy.
    void SelectionKey(int index);
    void EndSelection();
    // The colour chooser at the label box.
    CChoose2 *OpenColourChooser();
    // A chosen RGB555 colour for the current curve (0x8000: none).
    void ChooseColour(std::uint16_t rgb555);

    bool Editing() const { return m_editing; }
    bool Selecting() const { return m_selecting; }
    bool LabelOnLeft() const { return m_labelOnLeft; }
    CEqw5Tree *Tree() const { return m_tree; }
    Grapher *View() const { return m_view; }

private:
    static int RepeatKey(Cwindow *focus, int argument, int code);
    void PaintLabelBox();
    void PaintSwatch(int x0);
    void ShowTextCursor();
    void EndEdit();

    Grapher *m_view;
    CEqw5Tree *m_tree = nullptr;
    bool m_editing = false;
    bool m_labelOnLeft = true;
    bool m_selecting = false;
};

// Opens the popup over the view and makes it the view's mode.
CPopupDefn *OpenDefinitionPopup(Grapher *view);
// The view's open popup, or null.
CPopupDefn *DefinitionPopupOf(const Grapher *view);
// Deletes the open popup and leaves its mode; nothing when none is open.
void CloseDefinitionPopup(Grapher *view);
