#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QFlags>
#include <QFont>
#include <QRect>
#include <QSize>
#include <QList>
#include <QString>
#include <QStringView>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

class QPainter;
class QScroller;
class TStringGrid;

// A font that carries the colour its text is drawn in, as the toolkit's does.
// An invalid Color means "the colour the owner would use anyway".
class TFont : public QFont
{
public:
    TFont() = default;
    explicit TFont(const QFont &font, const QColor &color = QColor()) : QFont(font), Color(color) {}

    // Taking another QFont's face and size keeps the colour already chosen,
    // so "Font = someFont; Font.Color = c" and the reverse order agree.
    TFont &operator=(const QFont &font)
    {
        QFont::operator=(font);
        return *this;
    }

    QColor Color;
};

struct TBrush
{
    QColor Color;
};

// What a cell handler draws with. The grid fills Brush and Font for each cell
// before its default drawing and before OnDrawCell; outside a paint there is
// no painter, and only the measuring calls work.
class TCanvas
{
public:
    TBrush Brush;
    TFont Font;

    void FillRect(const QRect &rect);
    int TextHeight(const QString &text) const;

    // The paint's painter, set to Font, Font.Color and Brush.Color, for
    // drawing the canvas has no call for (DrawText, images, lines).
    // Throws std::logic_error when no paint is in progress.
    QPainter &Painter();

private:
    friend class TStringGrid;
    QPainter *m_painter = nullptr;
};

class EGridException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

enum TGridDrawStateFlag {
    gdSelected = 0x1, // the cell is in the current row
    gdFocused = 0x2,  // ... and the grid has the keyboard focus
};
using TGridDrawState = QFlags<TGridDrawStateFlag>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TGridDrawState)

// The grid draws no title row; the caption names the column to screen
// readers.
struct TGridColumnTitle
{
    QString Caption;
};

// A column's look. Fields left at their defaults fall back to the grid's:
// an invalid Color to the grid's Color, every font attribute that was not
// set on Font to the grid's font, an invalid Font.Color to the text colour.
struct TGridColumn
{
    QColor Color;
    TFont Font;
    // With AutoFillColumns, 0 keeps the column at its own width; columns
    // with any positive priority share what is left equally.
    int SizePriority = 1;
    TGridColumnTitle Title;
};

// The grid's list of columns. References returned by Add() and Items() stay
// valid while the grid lives: columns are never removed from the list.
class TGridColumns
{
public:
    TGridColumn &Add();
    int Count() const { return static_cast<int>(m_items.size()); }
    TGridColumn &Items(int index);
    const TGridColumn &Items(int index) const;
    TGridColumn &operator[](int index) { return Items(index); }
    const TGridColumn &operator[](int index) const { return Items(index); }

private:
    friend class TStringGrid;
    explicit TGridColumns(TStringGrid &grid) : m_grid(grid) {}

    TStringGrid &m_grid;
    std::deque<TGridColumn> m_items;
};

// A read-only grid of strings with whole-row selection, drawn by itself so
// that it stays light with a hundred thousand rows: a paint visits only the
// visible rows, and growing the grid defers all layout to one pass.
class TStringGrid : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;
    using TMouseEvent = std::function<void(QObject *Sender, Qt::MouseButton Button,
                                           Qt::KeyboardModifiers Shift, int X, int Y)>;
    using TDrawCellEvent = std::function<void(QObject *Sender, int aCol, int aRow,
                                              const QRect &aRect, TGridDrawState aState)>;

    explicit TStringGrid(QWidget *parent);
    ~TStringGrid() override;

    TGridColumns &Columns() { return m_columns; }
    const TGridColumns &Columns() const { return m_columns; }

    QColor Color() const;
    void SetColor(const QColor &color);
    QFont Font() const { return font(); }

    bool AutoFillColumns() const { return m_autoFillColumns; }
    void SetAutoFillColumns(bool on);

    int RowCount() const { return static_cast<int>(m_rowHeights.size()); }
    void SetRowCount(int count);
    int ColCount() const { return m_colCount; }
    void SetColCount(int count);

    QString Cells(int aCol, int aRow) const;
    void SetCells(int aCol, int aRow, const QString &text);
    void Clean();

    int DefaultRowHeight() const { return m_defaultRowHeight; }
    int RowHeights(int aRow) const;
    void SetRowHeights(int aRow, int height);
    static constexpr int DefaultColWidth = 64;
    int ColWidths(int aCol) const;

    int Row() const { return m_row; }
    // Moves the selection (kept within the rows), scrolls it into sight and
    // then calls OnClick; an exception from OnClick reaches the caller.
    void SetRow(int aRow);
    // The keys move the current row without a click; Enter or Space then
    // raises OnClick on it, as a tap on it would.

    // Kinetic scrolling, as a finger expects on a phone: a drag over the rows
    // scrolls them and a flick goes on scrolling, slowing down. A press then
    // counts (OnMouseDown, and OnClick on release) only once it is released
    // without having moved, where it went down; a press that stops a running
    // flick counts as nothing. Off, every press counts at once.
    bool KineticScrolling() const { return m_scroller != nullptr; }
    void SetKineticScrolling(bool on);
    int TopRow() const;
    void SetTopRow(int aRow);

    void MouseToCell(int x, int y, int &aCol, int &aRow) const;
    // The cell's rectangle in viewport pixels, whether visible or not.
    QRect CellRect(int aCol, int aRow) const;

    TCanvas *Canvas() { return &m_canvas; }

    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown;
    TDrawCellEvent OnDrawCell;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TGridColumns;

    void columnAdded();
    const TGridColumn &columnAt(int aCol) const;
    void checkCell(int aCol, int aRow) const;
    void checkRow(int aRow) const;
    int heightOf(int aRow) const;

    void scheduleLayout();
    void contentsChanged();
    void ensureLayout() const;
    void doLayout();
    int usableWidth() const;
    std::vector<int> columnWidths() const;
    int firstTopRowShowingLast() const;
    int fullyVisibleRowsFrom(int top) const;
    bool hitsCell(const QPoint &pos) const;
    void scrollToRow(int aRow);
    void announceCurrentRow();
    void moveCurrentRow(int aRow);
    void pressAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos);
    void releaseAt(Qt::MouseButton button, const QPoint &pos);
    qint64 pixelTopOf(int aRow) const;
    int rowNearestPixel(qint64 pixel) const;

    void drawCell(QPainter &painter, int aCol, int aRow, const QRect &rect);
    void prepareCanvas(int aCol, int aRow);

    // Where a cell's text lies in m_text.
    struct CellText
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    QStringView textOf(int aCol, int aRow) const;
    void dropUnusedText();

    TGridColumns m_columns;
    QColor m_color;
    bool m_autoFillColumns = false;

    int m_colCount = 0;
    // The cells' texts one after another in one string, and where each one
    // lies, row-major, m_colCount per row: a hundred thousand rows are a few
    // allocations instead of a string per cell, and take half the memory.
    // A cell given another text gets it at the end; the old one stays
    // unused until the grid is cleaned or emptied, or until it outweighs
    // the rest.
    QString m_text;
    QList<CellText> m_cells;
    qsizetype m_usedText = 0;
    QList<int> m_rowHeights; // kDefault for rows at the default height
    qint64 m_totalHeight = 0;
    int m_defaultRowHeight = 0;
    int m_row = -1;

    bool m_layoutPending = false;
    QSize m_laidOutSize;
    bool m_inLayout = false;
    bool m_scrollBarShown = false;
    bool m_pressOnCell = false;
    bool m_contentsChangePending = false;

    // A press held back while it may still become a drag.
    QScroller *m_scroller = nullptr;
    struct HeldPress
    {
        Qt::MouseButton button = Qt::NoButton;
        Qt::KeyboardModifiers modifiers;
        QPoint pos;
        bool dragged = false; // moved far enough to scroll, or stopped a flick
    };
    std::optional<HeldPress> m_heldPress;

    TCanvas m_canvas;
};
