#pragma once
#include <QString>
#include <QStringList>
#include <QTableWidget>

// Key/value editor: a title row ("Item", "Value") and fixed keyed rows 1..RowCount()-1.
// Only value cells are edited; a row may carry a pick list offered in a drop-down.
class ValueListEditor : public QTableWidget {
    Q_OBJECT

public:
    explicit ValueListEditor(QWidget* parent = nullptr);

    int RowCount() const;                        // title row included
    void SetKeys(const QStringList& keys);       // one row per key, in order
    QString Key(int row) const;
    QString Value(int row) const;
    void SetValue(int row, const QString& text); // by the program: emits nothing
    QStringList PickList(int row) const;
    void AppendPickListEntry(int row, const QString& entry);  // makes the row a pick-list row

signals:
    void valueEdited(int row);   // the operator changed a value cell (typing or picking)
};
