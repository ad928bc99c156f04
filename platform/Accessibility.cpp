#include "platform/Accessibility.h"

#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/Grids.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <map>
#include <utility>

// Qt calls these interfaces from its own frames (the screen-reader bridge),
// so none of them may throw: every grid index is checked before it is used.

namespace {

// A widget that shows one text. When it is given an accessible name, that
// names the field it shows ("Код") and the text is the field's value. Qt
// hands Linux screen readers a label's name but not its value, so the name
// carries both ("Код: E100"). Without one it reads as Qt reads a label: by
// its text.
class TTextAccessible : public QAccessibleWidget
{
public:
    using TextOf = QString (*)(const QWidget *);

    TTextAccessible(QWidget *widget, QAccessible::Role role, TextOf textOf)
        : QAccessibleWidget(widget, role)
        , m_textOf(textOf)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString field = widget()->accessibleName();
        const QString shown = m_textOf(widget());
        switch (t) {
        case QAccessible::Name:
            if (field.isEmpty() || shown.isEmpty())
                return field.isEmpty() ? shown : field;
            return field + QStringLiteral(": ") + shown;
        case QAccessible::Value:
            return field.isEmpty() ? QString() : shown;
        default:
            return QAccessibleWidget::text(t);
        }
    }

    // A caption labels the control it is the buddy of, as Qt's own labels
    // do; the control learns its label from Qt (QAccessibleWidget).
    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto related = QAccessibleWidget::relations(match);
        const auto *label = qobject_cast<const QLabel *>(widget());
        if ((match & QAccessible::Labelled) && label && label->buddy()) {
            if (QAccessibleInterface *buddy = QAccessible::queryAccessibleInterface(label->buddy()))
                related.append({buddy, QAccessible::Labelled});
        }
        return related;
    }

    // One text, read whole: the status bar's inner panel is no child of its own.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

private:
    TextOf m_textOf;
};

bool hasCell(const TStringGrid *grid, int row, int column)
{
    return grid && row >= 0 && column >= 0 && row < grid->RowCount() && column < grid->ColCount();
}

// One cell of the grid, named by its text and described by its column's
// title, so that a row reads as code and name.
class TStringGridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    TStringGridCellAccessible(TStringGrid *grid, int row, int column)
        : m_grid(grid)
        , m_row(row)
        , m_column(column)
    {
    }

    bool isValid() const override { return hasCell(m_grid, m_row, m_column); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_grid); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::Cell; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_grid->Cells(m_column, m_row);
        if (t == QAccessible::Description && m_column < m_grid->Columns().Count())
            return m_grid->Columns().Items(m_column).Title.Caption;
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = m_grid->CellRect(m_column, m_row);
        return {m_grid->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.readOnly = true;
        state.selectable = true;
        state.selected = isSelected();
        state.focusable = true;
        state.focused = isSelected() && m_grid->hasFocus() && m_column == 0;
        state.invisible = !m_grid->isVisible();
        state.offscreen = !m_grid->viewport()->rect().intersects(m_grid->CellRect(m_column, m_row));
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override { return isValid() && m_grid->Row() == m_row; }
    QList<QAccessibleInterface *> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override { return parent(); }

private:
    QPointer<TStringGrid> m_grid;
    int m_row;
    int m_column;
};

// The grid as a table: one child per cell, counted row by row. Cells are
// made on demand, registered with Qt, and dropped when the content changes.
class TStringGridAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TStringGridAccessible(TStringGrid *grid)
        : QAccessibleWidget(grid, QAccessible::Table)
    {
    }

    ~TStringGridAccessible() override { forgetCells(); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return rowCount() * columnCount(); }

    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0)
            return nullptr;
        return cellAt(index / columns, index % columns);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || child->role() != QAccessible::Cell)
            return -1;
        auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
        if (!cell || cell->table() != this || !hasCell(grid(), cell->rowIndex(), cell->columnIndex()))
            return -1;
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        TStringGrid *const g = grid();
        const QPoint at = g->viewport()->mapFromGlobal(QPoint(x, y));
        if (!g->viewport()->rect().contains(at))
            return nullptr;
        int column = -1;
        int row = -1;
        g->MouseToCell(at.x(), at.y(), column, row);
        // MouseToCell gives the last cell for a point beyond them all.
        if (!hasCell(g, row, column) || !g->CellRect(column, row).contains(at))
            return nullptr;
        return cellAt(row, column);
    }

    QAccessibleInterface *focusChild() const override
    {
        TStringGrid *const g = grid();
        return g->hasFocus() ? cellAt(g->Row(), 0) : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }

    QAccessibleInterface *cellAt(int row, int column) const override
    {
        if (!hasCell(grid(), row, column))
            return nullptr;
        const auto key = std::make_pair(row, column);
        const auto known = m_cells.find(key);
        if (known != m_cells.end())
            return QAccessible::accessibleInterface(known->second);
        auto *cell = new TStringGridCellAccessible(grid(), row, column);
        m_cells.emplace(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    int selectedCellCount() const override { return selectedRowCount() * columnCount(); }

    QList<QAccessibleInterface *> selectedCells() const override
    {
        QList<QAccessibleInterface *> cells;
        for (int column = 0; selectedRowCount() && column < columnCount(); ++column)
            cells << cellAt(grid()->Row(), column);
        return cells;
    }

    QString columnDescription(int column) const override
    {
        const TGridColumns &columns = grid()->Columns();
        return column >= 0 && column < columns.Count() ? columns.Items(column).Title.Caption : QString();
    }

    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return grid()->Row() >= 0 ? 1 : 0; }
    int columnCount() const override { return grid()->ColCount(); }
    int rowCount() const override { return grid()->RowCount(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return selectedRowCount() ? QList<int>{grid()->Row()} : QList<int>{}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return row >= 0 && row == grid()->Row(); }
    // A row is chosen by a tap or the keyboard, which also hands its code
    // back; a screen reader is offered no selection of its own.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    void modelChange(QAccessibleTableModelChangeEvent *) override
    {
        forgetCells();
        // Qt's AT-SPI bridge drops table-model events. What it does pass on
        // is a child added to the table, with the table's new number of
        // cells: a screen reader reads the table again from it. An emptied
        // table has no child to announce.
        if (childCount() > 0) {
            QAccessibleEvent added(grid(), QAccessible::ObjectCreated);
            added.setChild(0);
            QAccessible::updateAccessibility(&added);
        }
    }

private:
    TStringGrid *grid() const { return static_cast<TStringGrid *>(widget()); }

    void forgetCells()
    {
        for (const auto &[key, id] : m_cells)
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells;
};

// A window other than the main one is shown modally, as a dialog, and says
// so: a screen reader then reads its description when it appears, where
// for a plain window it reads the title alone.
class TFormAccessible : public QAccessibleWidget
{
public:
    explicit TFormAccessible(TForm *form)
        : QAccessibleWidget(form, QAccessible::Window)
    {
    }

    QAccessible::Role role() const override
    {
        // The main window is the first created, before any other exists.
        const TForm *const main = Application ? Application->MainForm() : nullptr;
        return main && main != widget() ? QAccessible::Dialog : QAccessible::Window;
    }
};

QString labelText(const QWidget *widget)
{
    return static_cast<const QLabel *>(widget)->text();
}

QString statusText(const QWidget *widget)
{
    return static_cast<const TStatusBar *>(widget)->PanelText();
}

} // namespace

QAccessibleInterface *ZolvinAccessibleInterface(const QString &, QObject *object)
{
    if (auto *grid = qobject_cast<TStringGrid *>(object))
        return new TStringGridAccessible(grid);
    if (auto *label = dynamic_cast<TLabel *>(object))
        return new TTextAccessible(label, QAccessible::StaticText, labelText);
    if (auto *statusBar = dynamic_cast<TStatusBar *>(object))
        return new TTextAccessible(statusBar, QAccessible::StatusBar, statusText);
    if (auto *form = qobject_cast<TForm *>(object))
        return new TFormAccessible(form);
    if (auto *image = dynamic_cast<TImage *>(object))
        return new QAccessibleWidget(image, QAccessible::Graphic);
    return nullptr;
}

void DescribeWindowBy(QWidget *window, const std::vector<QWidget *> &fields)
{
    QStringList read;
    for (QWidget *field : fields) {
        QAccessibleInterface *const iface = QAccessible::queryAccessibleInterface(field);
        const QString text = iface ? iface->text(QAccessible::Name).trimmed() : QString();
        if (!text.isEmpty())
            read << text;
    }
    window->setAccessibleDescription(read.join(QStringLiteral(". ")));
}
