// Cell: an item of the spreadsheet view, loaded from the sheet, typed or
// pasted. Its formula is its edit text. It shows the value the calculator's
// sheet gives it, once the view has told it; until then, or with no sheet,
// the formula's value as the cell computes it: "'" + text is
// that text, "=" + expression is the value of a small arithmetic language
// (+ - * /, unary -, parentheses, numbers and references A1 ... Z999), any
// other text a number when it reads as one, else itself. What cannot be
// computed shows "####". Evaluation is bounded: at most MaxNesting levels of
// parentheses, negations and references in all.
#pragma once

#include <QTableWidgetItem>
#include <QVariant>

class Cell : public QTableWidgetItem {
public:
    static constexpr int MaxNesting = 64;

    Cell();

    QTableWidgetItem *clone() const override;
    QVariant data(int role) const override;
    void setData(int role, const QVariant &value) override;

    QString formula() const;
    // The cached value, computed again when the formula changed: a double,
    // a string, or invalid.
    QVariant evaluatedValue() const;
    // The value is computed again when next asked for: a cell it refers to
    // may have changed.
    void forgetValue() { m_dirty = true; }
    // The value the calculator's sheet shows for the cell (empty for
    // none), a number shown on the right, kept until the formula changes.
    void showSheetValue(const QString &text, bool number);
    // The value of any item, as a reference in an expression sees it.
    static QVariant valueOf(const QTableWidgetItem *item);

private:
    mutable QVariant m_cachedValue;
    mutable bool m_dirty = true;
    bool m_fromSheet = false;
    bool m_sheetNumber = false;
    QString m_sheetText;
};
