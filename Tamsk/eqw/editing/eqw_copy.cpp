/*
 * Takes the selected text, or the whole text when that is null or empty, and frees the array after
 * appending it.
 */
#include "Tamsk/eqw/editing/eqw_copy.h"

#include "Tamsk/eqw/tree/eqw_tree.h"
#include "Tamsk/ui/windows/window.h"

bool CopyTreeText(const CEqw5Tree *tree, TTextBuffer &buffer)
{
    if (!tree)
        return false;
    char16_t *text = tree->GetSelectionText();
    if (!text || !text[0]) {
        delete[] text;
        text = tree->GetText();
    }
    const bool copied = text && AppendToTextBuffer(text, buffer);
    delete[] text;
    return copied;
}
