/*
 * Gives the owner's own actions first claim on a key while the focus is on the owner or a watched
 * child. Qt offers a key as a ShortcutOverride before it looks for shortcuts; eventFilter accepts
 * it there, then meets the same key as a KeyPress and triggers the action. Both steps ask
 * actionOf, and a key that matches no action goes on as usual.
 */
#include "source/desktop/shell/window_keys.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

CWindowKeys::CWindowKeys(QWidget *owner) : QObject(owner), m_owner(owner) { owner->installEventFilter(this); }

void CWindowKeys::watch(QWidget *child) { child->installEventFilter(this); }

QAction *CWindowKeys::actionOf(const QKeyEvent *event) const
{
    // As QKeyEvent::matches compares: the keypad's keys are the same keys.
    const QKeySequence pressed(QKeyCombination::fromCombined(
        event->keyCombination().toCombined() & ~int(Qt::KeypadModifier | Qt::GroupSwitchModifier)));
    const QList<QAction *> actions = m_owner->actions();
    for (QAction *action : actions) {
        const Qt::ShortcutContext context = action->shortcutContext();
        // Other shortcut contexts, such as application-wide ones, are left to Qt's own shortcut
        // handling.
        if (!action->isEnabled() || (context != Qt::WidgetWithChildrenShortcut && context != Qt::WindowShortcut))
            continue;
        const QList<QKeySequence> shortcuts = action->shortcuts();
        for (const QKeySequence &shortcut : shortcuts)
            if (shortcut == pressed)
                return action;
    }
    // A disabled action counts as no match, so its key still reaches the focused widget.
    return nullptr;
}

bool CWindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && m_owner->isEnabled()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (QAction *action = actionOf(key)) {
            // Overridden, the key comes as a key press instead of a shortcut;
            // the press triggers the action.
            key->accept();
            if (type == QEvent::KeyPress)
                action->trigger();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
