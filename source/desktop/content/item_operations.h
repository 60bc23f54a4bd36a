// The boxes of the content tree's item operations, and the guard that makes
// one calculator's firmware current for the length of an operation.
#pragma once

#include <QString>

class CCalcTreeModelItem;
class CSystem;
class CDesktop;

// A warning box with OK and Cancel, no parent and an empty title; true
// when OK was pressed. What it is about, when named, follows the text.
bool askItemConfirmation(const QString &text, const QString &named = QString());
// A critical box with OK, no parent and an empty title.
void showItemError(const QString &text);

// Makes the item's firmware context current; at the end of the scope the
// system that was current before is current again (none: the context is
// let go), so operations may call one another.
class TCurrentCalculator {
public:
    explicit TCurrentCalculator(const CCalcTreeModelItem *item);
    ~TCurrentCalculator();
    TCurrentCalculator(const TCurrentCalculator &) = delete;
    TCurrentCalculator &operator=(const TCurrentCalculator &) = delete;
    // Whether the item has a context that is now current.
    bool ok() const { return m_ok; }

private:
    const CCalcTreeModelItem *m_item;
    CSystem *m_previousSystem;
    CDesktop *m_previousDesktop;
    bool m_ok = false;
};
