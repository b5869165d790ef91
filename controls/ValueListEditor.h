#pragma once
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <vector>

// Key/value editor: a title row ("Item", "Value") and fixed keyed rows 1..RowCount()-1.
// Only value cells are edited; a row may carry a pick list offered in a drop-down. Every
// value cell takes typed text, a pick-list cell too, so a cell may hold text no entry matches.
class ValueListEditor : public QTableWidget {
    Q_OBJECT

public:
    explicit ValueListEditor(QWidget* parent = nullptr);

    int RowCount() const;                        // title row included
    void SetKeys(const QStringList& keys);       // one row per key, in order; values empty
    QString Key(int row) const;
    QString Value(int row) const;
    void SetValue(int row, const QString& text); // by the program: emits nothing
    void SetValueReadOnly(int row);              // the operator cannot edit the row's value
    QStringList PickList(int row) const;
    void AppendPickListEntry(int row, const QString& entry);  // makes the row a pick-list row
    void SetRowHeight(int pixels);               // the title row and every keyed row

signals:
    void valueEdited(int row);   // the operator changed a value cell (typing or picking)

private:
    QTableWidgetItem* valueItem(int row) const;  // nullptr for the title row and rows not there

    std::vector<QStringList> pickLists_;         // by keyed row, index row - 1
    bool settingValue_ = false;                  // true while the program writes a cell
};
