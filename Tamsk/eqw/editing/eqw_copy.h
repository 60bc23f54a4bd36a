// Copying from an equation tree to the clipboard text: the selection, or
// the whole tree when nothing is selected.
#pragma once

class CEqw5Tree;
struct TTextBuffer;

// Appends the tree's selected text (all of it without a selection) to
// buffer; false without a tree or text.
bool CopyTreeText(const CEqw5Tree *tree, TTextBuffer &buffer);
