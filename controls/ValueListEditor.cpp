/*
 * A two-column table whose keyed rows are numbered from 1, so each public call turns row into
 * table row row - 1, and row 0 reads the header labels. SetKeys rebuilds the table rows and an
 * empty pick list per row together, so pickLists_ always has one entry per keyed row. The value
 * column's delegate asks PickList for its row to choose between a plain line edit and a combo box.
 * Changes to value cells reach valueEdited only while settingValue_ is false, so writes by SetKeys
 * and SetValue stay silent while the operator's edits are signalled.
 */
#include "controls/ValueListEditor.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>

namespace {

constexpr int KeyColumn = 0;
constexpr int ValueColumn = 1;

// Edits a value cell with a line edit, or with an editable combo box offering the row's
// pick list. Picking an entry commits it at once, as typing does on Enter or leaving the cell.
class ValueCellDelegate : public QStyledItemDelegate {
public:
    explicit ValueCellDelegate(ValueListEditor* editor)
        : QStyledItemDelegate(editor), editor_(editor)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // The delegate sees table rows from 0, so one is added to reach the editor's row
        // numbering; a row without entries gets the default line edit.
        const QStringList entries = editor_->PickList(index.row() + 1);
        if (entries.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // NoInsert keeps typed text out of the drop-down, so the entries stay exactly as
        // AppendPickListEntry added them.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);   // typed text stays as typed, not completed to an entry
        combo->addItems(entries);
        // activated fires on each pick, even of the entry already shown, so picking writes the
        // value without waiting for Enter or leaving the cell; createEditor is const while
        // commitData is a non-const signal, hence the cast.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            emit const_cast<ValueCellDelegate*>(this)->commitData(combo);
        });
        return combo;
    }

    void setEditorData(QWidget* widget, const QModelIndex& index) const override
    {
        // The edit text is set rather than an entry selected, so a value that matches no entry is
        // still shown as it stands.
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->setEditText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(widget, index);
    }

    void setModelData(QWidget* widget, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // currentText is the edit text, so typed text and a picked entry are stored the same way.
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(widget, model, index);
    }

private:
    ValueListEditor* editor_;
};

}  // namespace

// The table starts with no rows; SetKeys makes them.
ValueListEditor::ValueListEditor(QWidget* parent)
    : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Value")});
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionsMovable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed starts editing as soon as the operator types; key cells never open an editor
    // because SetKeys leaves out ItemIsEditable.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSortingEnabled(false);
    setItemDelegateForColumn(ValueColumn, new ValueCellDelegate(this));
    // itemChanged also fires for items set by the program, which is why settingValue_ is checked.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!settingValue_ && item->column() == ValueColumn)
            emit valueEdited(item->row() + 1);
    });
}

int ValueListEditor::RowCount() const
{
    // For keys {"A", "B"} the table has 2 rows and this returns 3, keyed rows being 1 and 2.
    return rowCount() + 1;
}

void ValueListEditor::SetKeys(const QStringList& keys)
{
    // Set before the rows are rebuilt, because each setItem below raises itemChanged.
    settingValue_ = true;
    // Emptying the table first drops every old item, so no value from an earlier key list
    // survives.
    setRowCount(0);
    setRowCount(static_cast<int>(keys.size()));
    for (int i = 0; i < keys.size(); ++i) {
        auto* key = new QTableWidgetItem(keys[i]);
        key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(i, KeyColumn, key);
        setItem(i, ValueColumn, new QTableWidgetItem(QString()));  // a text already, so an untouched edit changes nothing
    }
    // Rebuilt at the new size, so each row - 1 index from the bounds checks stays inside the
    // vector.
    pickLists_.assign(keys.size(), {});
    settingValue_ = false;
}

QString ValueListEditor::Key(int row) const
{
    if (row == 0)
        return horizontalHeaderItem(KeyColumn)->text();
    // Row 0 was answered above; rows outside 1..RowCount()-1 give an empty string.
    const QTableWidgetItem* key = row >= 1 && row < RowCount() ? item(row - 1, KeyColumn) : nullptr;
    return key ? key->text() : QString();
}

QString ValueListEditor::Value(int row) const
{
    if (row == 0)
        return horizontalHeaderItem(ValueColumn)->text();
    const QTableWidgetItem* value = valueItem(row);
    return value ? value->text() : QString();
}

void ValueListEditor::SetValue(int row, const QString& text)
{
    QTableWidgetItem* value = valueItem(row);
    if (!value)
        return;
    settingValue_ = true;
    value->setText(text);
    settingValue_ = false;
}

void ValueListEditor::SetValueReadOnly(int row)
{
    if (QTableWidgetItem* value = valueItem(row))
        value->setFlags(value->flags() & ~Qt::ItemIsEditable);
}

QStringList ValueListEditor::PickList(int row) const
{
    // The bounds check guards the vector index; other rows have no pick list.
    return row >= 1 && row < RowCount() ? pickLists_[row - 1] : QStringList();
}

void ValueListEditor::AppendPickListEntry(int row, const QString& entry)
{
    if (row >= 1 && row < RowCount())
        pickLists_[row - 1] << entry;
}

void ValueListEditor::SetRowHeight(int pixels)
{
    // The minimum is lowered to 0 so heights below the style's minimum section size still apply.
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setDefaultSectionSize(pixels);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The title row is the horizontal header, so its height is set here to match the keyed rows.
    horizontalHeader()->setFixedHeight(pixels);
}

QTableWidgetItem* ValueListEditor::valueItem(int row) const
{
    return row >= 1 && row < RowCount() ? item(row - 1, ValueColumn) : nullptr;
}
