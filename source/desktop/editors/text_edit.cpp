/*
 * Passes pastes and drops on to QTextEdit only when their data names at least one format; null or
 * empty data stops here.
 */
#include "source/desktop/editors/text_edit.h"

#include <QMimeData>

bool CTextEdit::holdsData(const QMimeData *source) { return source && !source->formats().isEmpty(); }

bool CTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return holdsData(source) && QTextEdit::canInsertFromMimeData(source);
}

void CTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (holdsData(source))
        QTextEdit::insertFromMimeData(source);
}
