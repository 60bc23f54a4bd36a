// CCalcGridModel: calculator variables as a table whose edits go straight
// into the calculator's firmware context: the 27 real variables, the ten
// complex variables, the ten lists, one matrix, or the variables of one
// app. An edited cell becomes an assignment (the cell's variable name,
// ":=" and the value) that the context evaluates; names always come from
// the model, never from what was typed.
#pragma once

#include <QStandardItem>
#include <QStandardItemModel>
#include <cstdint>
#include <optional>
#include <string>

class Calc_protocol;
class CCalcTreeModelItem;
class QAbstractItemView;

class CCalcGridModelItem : public QStandardItem {
public:
    using QStandardItem::QStandardItem;
};

class CCalcGridModel : public QStandardItemModel {
    Q_OBJECT
public:
    // Data roles of the cells.
    enum : int {
        ColourValueRole = 27,
        NameRole = 32,
        HasColourRole = 33,
        ColourRole = 34,
        NumberRole = 35,
        AppNameRole = 36,
        ReadOnlyRole = 37,
    };
    static constexpr int GrowLimit = 255;

    CCalcGridModel(CCalcTreeModelItem *calculator, CCalcTreeModelItem *content, QAbstractItemView *view);

    using QStandardItemModel::appendRow;
    using QStandardItemModel::insertColumn;
    using QStandardItemModel::insertRow;

    // Where the requests of requestFromCalculator go; none: nowhere.
    void setLink(Calc_protocol *link) { m_link = link; }

    void reload();
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    QString cellVariableName(const QString &name, int row, int column) const;
    // The assignment of an edit: the variable name, ":=" and the value, or
    // (quoted) the entry as one string literal with its quotes doubled, so
    // that nothing typed can add to the command.
    static QString assignmentText(const QString &name, const QString &entered, const QString &value, bool quoted);
    void setCell(int row, int column, const QString &value, const QString &name);
    void addAppRow(int row, const QString &value, const QString &header, const QString &name, const QString &app,
                   int number, bool hasColour, bool checked, std::uint32_t colour, bool readOnly);
    void appendRow(const QString &value, const QString &header, const QString &name, const QString &appName,
                   bool readOnly);

    // False when a list could not be written (unwrittenText says which).
    bool save();
    QString unwrittenText() const;
    void requestFromCalculator();

    void insertRow(const QModelIndex &index);
    void deleteRow(const QModelIndex &index);
    void insertColumn(const QModelIndex &index);
    void deleteColumn(const QModelIndex &index);
    QStandardItem *growToCell(const QModelIndex &index);
    int matrixNumber() const;
    int contentKind() const;

    // The text that shows "i" in the grid's font: U+E003 when the font has
    // that glyph, else "i" itself.
    static QChar imaginaryGlyph();

signals:
    // A report for the status bar (also shown there when the main window
    // exists).
    void statusText(const QString &text);

private:
    // Fills the grid from the context; without clear, in place over the
    // cells there are (only for content that grew).
    void refill(bool clear);
    void moveCurrent(const QModelIndex &next);
    void fillReals();
    void fillComplexes();
    void fillLists();
    void fillMatrix();
    // The text of what the cell's variable holds, as filling shows it; none
    // for the kinds whose cells are not read back from the context.
    std::optional<QString> heldText(int row, int column) const;
    QStandardItem *cellAt(const QModelIndex &index) const;
    void followSharedColours(const QStandardItem *changed);
    bool isQuoted(const QStandardItem *cell) const;
    bool editCell(const QModelIndex &index, const QString &entered);
    void structuralEdit(const QModelIndex &index, bool insert, bool row);
    void report(const QString &text);
    // Whether saving the lists writes and sends list n (current calculator).
    bool listIsKept(int n) const;
    // Lists edited since the last save, by bit n of Ln: only these are sent.
    void markListEdited(int n);

    CCalcTreeModelItem *m_calculator;
    CCalcTreeModelItem *m_content;
    QAbstractItemView *m_view;
    bool m_grown = false;
    unsigned m_editedLists = 0;
    // Edited lists the last save could not write, by bit n of Ln.
    unsigned m_unwrittenLists = 0;
    Calc_protocol *m_link = nullptr;
};
