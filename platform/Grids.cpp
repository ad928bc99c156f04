#include "platform/Grids.h"

#include "platform/Controls.h"
#include "platform/Guard.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QScroller>
#include <QScrollerProperties>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Rows that were never given a height of their own follow the default one,
// so a change of font re-sizes them.
constexpr int kDefaultHeight = -1;
constexpr int kTextMargin = 2;
const QColor kGridLineColor{192, 192, 192};

std::string formatted(const char *format, int a, int b = 0)
{
    return QString::asprintf(format, a, b).toStdString();
}

} // namespace

// --- TCanvas ---------------------------------------------------------------

QPainter &TCanvas::Painter()
{
    if (!m_painter)
        throw std::logic_error("TCanvas: no paint in progress");
    m_painter->setFont(Font);
    m_painter->setPen(Font.Color);
    m_painter->setBrush(Brush.Color);
    return *m_painter;
}

void TCanvas::FillRect(const QRect &rect)
{
    Painter().fillRect(rect, Brush.Color);
}

int TCanvas::TextHeight(const QString &text) const
{
    Q_UNUSED(text) // one line of any text is as tall as the font
    const QPaintDevice *device = m_painter ? m_painter->device() : nullptr;
    return QFontMetrics(Font, device).height();
}

// --- TGridColumns ----------------------------------------------------------

TGridColumn &TGridColumns::Add()
{
    m_items.emplace_back();
    m_grid.columnAdded();
    return m_items.back();
}

TGridColumn &TGridColumns::Items(int index)
{
    return const_cast<TGridColumn &>(std::as_const(*this).Items(index));
}

const TGridColumn &TGridColumns::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EGridException(formatted("Index Out of range Column=%d", index));
    return m_items[static_cast<size_t>(index)];
}

// --- TStringGrid: data -----------------------------------------------------

TStringGrid::TStringGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_columns(*this)
    , m_defaultRowHeight(QFontMetrics(font()).height() + 7)
{
    // The cells reach the widget's edges: a 240-pixel grid shares 240 pixels.
    setFrameStyle(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid decides itself when the bar shows, so that column widths
    // follow at once instead of after Qt's queued show-or-hide.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setSingleStep(1);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
}

TStringGrid::~TStringGrid() = default;

QColor TStringGrid::Color() const
{
    return m_color.isValid() ? m_color : palette().color(QPalette::Base);
}

void TStringGrid::SetColor(const QColor &color)
{
    m_color = color;
    ForceBackground(this, {}, {QPalette::Text}, color);
    viewport()->update();
}

void TStringGrid::SetAutoFillColumns(bool on)
{
    if (m_autoFillColumns == on)
        return;
    m_autoFillColumns = on;
    viewport()->update();
}

void TStringGrid::SetRowCount(int count)
{
    if (count < 0)
        throw EGridException(formatted("Invalid RowCount %d", count));
    const int old = RowCount();
    if (count == old)
        return;
    if (old == 0 && m_colCount == 0 && m_columns.Count() > 0)
        SetColCount(m_columns.Count());

    if (count > old) {
        m_rowHeights.resize(count, kDefaultHeight);
        m_totalHeight += qint64(count - old) * m_defaultRowHeight;
    } else {
        for (int r = count; r < old; ++r)
            m_totalHeight -= heightOf(r);
        m_rowHeights.resize(count);
        for (qsizetype i = qsizetype(count) * m_colCount; i < m_cells.size(); ++i)
            m_usedText -= m_cells[i].length;
    }
    m_cells.resize(qsizetype(count) * m_colCount);

    if (count == 0) {
        // The texts go with the rows, but their memory stays for the rows
        // that come next: a new search fills the grid right after emptying it.
        m_text.truncate(0);
        m_row = -1;
        if (m_scroller)
            m_scroller->stop();
        // An emptied grid starts again at its top, so the next rows are seen
        // from the first one, wherever the old ones were scrolled to.
        verticalScrollBar()->setValue(0);
    } else {
        m_row = std::clamp(m_row, 0, count - 1);
    }
    scheduleLayout();
    contentsChanged();
}

void TStringGrid::SetColCount(int count)
{
    if (count < 0)
        throw EGridException(formatted("Invalid ColCount %d", count));
    if (count == m_colCount)
        return;
    const qsizetype rows = m_rowHeights.size();
    const qsizetype oldCols = m_colCount;
    const qsizetype newCols = count;
    QList<CellText> cells(rows * newCols);
    qsizetype used = 0;
    for (qsizetype r = 0; r < rows; ++r) {
        for (qsizetype c = 0; c < std::min(oldCols, newCols); ++c) {
            cells[r * newCols + c] = m_cells[r * oldCols + c];
            used += cells[r * newCols + c].length;
        }
    }
    m_cells = std::move(cells);
    m_usedText = used;
    m_colCount = count;
    viewport()->update();
    contentsChanged();
}

void TStringGrid::checkCell(int aCol, int aRow) const
{
    if (aCol < 0 || aCol >= m_colCount || aRow < 0 || aRow >= RowCount())
        throw EGridException(formatted("Index Out of range Cell[Col=%d Row=%d]", aCol, aRow));
}

void TStringGrid::checkRow(int aRow) const
{
    if (aRow < 0 || aRow >= RowCount())
        throw EGridException(formatted("Index Out of range Row=%d", aRow));
}

QStringView TStringGrid::textOf(int aCol, int aRow) const
{
    const CellText &cell = m_cells[qsizetype(aRow) * m_colCount + aCol];
    return QStringView(m_text).mid(cell.start, cell.length);
}

QString TStringGrid::Cells(int aCol, int aRow) const
{
    checkCell(aCol, aRow);
    return textOf(aCol, aRow).toString();
}

void TStringGrid::SetCells(int aCol, int aRow, const QString &text)
{
    checkCell(aCol, aRow);
    CellText &cell = m_cells[qsizetype(aRow) * m_colCount + aCol];
    m_usedText += text.size() - cell.length;
    cell = {m_text.size(), text.size()};
    m_text.append(text);
    // Texts replaced again and again would otherwise pile up unused.
    const qsizetype unused = m_text.size() - m_usedText;
    if (unused > 4096 && unused > m_usedText)
        dropUnusedText();
    contentsChanged();
    // A pending layout repaints everything anyway; this keeps a bulk fill
    // from queuing one update per cell.
    if (m_layoutPending)
        return;
    const int top = verticalScrollBar()->value();
    if (aRow >= top && aRow <= top + fullyVisibleRowsFrom(top))
        viewport()->update();
}

void TStringGrid::Clean()
{
    m_cells.fill(CellText());
    m_text.truncate(0);
    m_usedText = 0;
    viewport()->update();
    contentsChanged();
}

void TStringGrid::dropUnusedText()
{
    QString kept;
    kept.reserve(m_usedText);
    for (CellText &cell : m_cells) {
        const qsizetype start = kept.size();
        kept.append(QStringView(m_text).mid(cell.start, cell.length));
        cell.start = start;
    }
    m_text = std::move(kept);
}

int TStringGrid::heightOf(int aRow) const
{
    const int h = m_rowHeights[aRow];
    return h == kDefaultHeight ? m_defaultRowHeight : h;
}

int TStringGrid::RowHeights(int aRow) const
{
    checkRow(aRow);
    return heightOf(aRow);
}

void TStringGrid::SetRowHeights(int aRow, int height)
{
    checkRow(aRow);
    const int wanted = height < 0 ? m_defaultRowHeight : height;
    const int current = heightOf(aRow);
    // Handlers set heights while drawing; leaving equal heights alone is
    // what lets such a paint settle instead of scheduling itself forever.
    if (wanted == current)
        return;
    m_rowHeights[aRow] = height < 0 ? kDefaultHeight : height;
    m_totalHeight += wanted - current;
    scheduleLayout();
}

int TStringGrid::ColWidths(int aCol) const
{
    if (aCol < 0 || aCol >= m_colCount)
        throw EGridException(formatted("Index Out of range Col=%d", aCol));
    return columnWidths()[static_cast<size_t>(aCol)];
}

void TStringGrid::columnAdded()
{
    SetColCount(m_columns.Count());
}

const TGridColumn &TStringGrid::columnAt(int aCol) const
{
    static const TGridColumn unlisted;
    return aCol < m_columns.Count() ? m_columns.Items(aCol) : unlisted;
}

// --- TStringGrid: selection ------------------------------------------------

void TStringGrid::SetRow(int aRow)
{
    const int before = m_row;
    moveCurrentRow(aRow);
    if (m_row != before && OnClick)
        OnClick(this);
}

void TStringGrid::moveCurrentRow(int aRow)
{
    if (RowCount() == 0)
        return;
    const int row = std::clamp(aRow, 0, RowCount() - 1);
    if (row == m_row)
        return;
    m_row = row;
    scrollToRow(row);
    viewport()->update();
    announceCurrentRow();
}

int TStringGrid::TopRow() const
{
    ensureLayout();
    return verticalScrollBar()->value();
}

void TStringGrid::SetTopRow(int aRow)
{
    ensureLayout();
    verticalScrollBar()->setValue(aRow);
}

void TStringGrid::scrollToRow(int aRow)
{
    ensureLayout();
    const int top = verticalScrollBar()->value();
    if (aRow < top) {
        verticalScrollBar()->setValue(aRow);
        return;
    }
    if (aRow < top + fullyVisibleRowsFrom(top))
        return;
    // Bring the row in at the bottom: the lowest top row that still shows it.
    const int viewHeight = contentsRect().height();
    int first = aRow;
    int used = heightOf(aRow);
    while (first > 0 && used + heightOf(first - 1) <= viewHeight)
        used += heightOf(--first);
    verticalScrollBar()->setValue(first);
}

void TStringGrid::contentsChanged()
{
    // A screen reader keeps what it has read of the grid; tell it once, after
    // a whole fill, to read again.
    if (m_contentsChangePending || !QAccessible::isActive())
        return;
    m_contentsChangePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            Guarded([this] {
                m_contentsChangePending = false;
                QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
                QAccessible::updateAccessibility(&event);
            });
        },
        Qt::QueuedConnection);
}

void TStringGrid::announceCurrentRow()
{
    // The current row's first cell takes the screen reader's focus, which
    // reads it with the rest of its row ("E330 Лимонная кислота").
    if (!QAccessible::isActive() || !hasFocus() || m_row < 0 || m_row >= RowCount() || m_colCount == 0)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(m_row * m_colCount);
    QAccessible::updateAccessibility(&event);
}

// --- TStringGrid: geometry -------------------------------------------------

void TStringGrid::scheduleLayout()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QMetaObject::invokeMethod(
        this, [this] { Guarded([this] { ensureLayout(); }); }, Qt::QueuedConnection);
}

void TStringGrid::ensureLayout() const
{
    // The scroll state is a cache of the rows and the size; reading any
    // geometry brings it up to date first, whatever is still queued.
    if (m_layoutPending || contentsRect().size() != m_laidOutSize)
        const_cast<TStringGrid *>(this)->doLayout();
}

void TStringGrid::doLayout()
{
    if (m_inLayout)
        return;
    m_inLayout = true;
    m_layoutPending = false;
    m_laidOutSize = contentsRect().size();

    const bool needBar = m_totalHeight > m_laidOutSize.height();
    if (needBar != m_scrollBarShown) {
        m_scrollBarShown = needBar;
        setVerticalScrollBarPolicy(needBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setRange(0, needBar ? firstTopRowShowingLast() : 0);
    bar->setPageStep(std::max(1, fullyVisibleRowsFrom(bar->value())));
    m_inLayout = false;
    viewport()->update();
}

int TStringGrid::firstTopRowShowingLast() const
{
    const int viewHeight = m_laidOutSize.height();
    int first = RowCount() - 1;
    if (first < 0)
        return 0;
    int used = heightOf(first);
    while (first > 0 && used + heightOf(first - 1) <= viewHeight)
        used += heightOf(--first);
    return first;
}

int TStringGrid::fullyVisibleRowsFrom(int top) const
{
    const int viewHeight = contentsRect().height();
    int bottom = 0;
    int r = top;
    for (; r < RowCount(); ++r) {
        bottom += heightOf(r);
        if (bottom > viewHeight)
            break;
    }
    return r - top;
}

int TStringGrid::usableWidth() const
{
    ensureLayout();
    const int bar = m_scrollBarShown ? verticalScrollBar()->sizeHint().width() : 0;
    return std::max(0, contentsRect().width() - bar);
}

std::vector<int> TStringGrid::columnWidths() const
{
    std::vector<int> widths(size_t(m_colCount), DefaultColWidth);
    if (!m_autoFillColumns || widths.empty())
        return widths;

    int keptWidth = 0;
    std::vector<size_t> sharing;
    for (size_t c = 0; c < widths.size(); ++c) {
        if (columnAt(static_cast<int>(c)).SizePriority > 0)
            sharing.push_back(c);
        else
            keptWidth += widths[c];
    }
    if (sharing.empty())
        return widths;
    const int share = std::max(0, usableWidth() - keptWidth);
    const int n = static_cast<int>(sharing.size());
    for (size_t c : sharing)
        widths[c] = share / n;
    widths[sharing.back()] += share % n;
    return widths;
}

namespace {

// The index whose span [start, start + size) holds pos, counting spans from
// first; last + 1 when pos lies beyond them all. Positions before the first
// span count as inside it.
template <typename SizeOf>
int spanAt(int pos, int first, int last, SizeOf sizeOf)
{
    int end = 0;
    for (int i = first; i <= last; ++i) {
        end += sizeOf(i);
        if (pos < end)
            return i;
    }
    return last + 1;
}

} // namespace

void TStringGrid::MouseToCell(int x, int y, int &aCol, int &aRow) const
{
    if (m_colCount == 0 || RowCount() == 0) {
        aCol = -1;
        aRow = -1;
        return;
    }
    const std::vector<int> widths = columnWidths();
    aCol = std::min(spanAt(x, 0, m_colCount - 1, [&](int c) { return widths[c]; }), m_colCount - 1);
    aRow = std::min(spanAt(y, TopRow(), RowCount() - 1, [&](int r) { return heightOf(r); }),
                    RowCount() - 1);
}

bool TStringGrid::hitsCell(const QPoint &pos) const
{
    if (m_colCount == 0 || RowCount() == 0 || pos.x() < 0 || pos.y() < 0)
        return false;
    const std::vector<int> widths = columnWidths();
    return spanAt(pos.x(), 0, m_colCount - 1, [&](int c) { return widths[c]; }) < m_colCount
        && spanAt(pos.y(), TopRow(), RowCount() - 1, [&](int r) { return heightOf(r); }) < RowCount();
}

QRect TStringGrid::CellRect(int aCol, int aRow) const
{
    checkCell(aCol, aRow);
    const std::vector<int> widths = columnWidths();
    int x = 0;
    for (int c = 0; c < aCol; ++c)
        x += widths[static_cast<size_t>(c)];
    const int top = TopRow();
    int y = 0;
    for (int r = top; r < aRow; ++r)
        y += heightOf(r);
    for (int r = aRow; r < top; ++r)
        y -= heightOf(r);
    return QRect(x, y, widths[static_cast<size_t>(aCol)], heightOf(aRow));
}

// --- TStringGrid: painting -------------------------------------------------

void TStringGrid::paintEvent(QPaintEvent *event)
{
    Guarded([&] {
        ensureLayout();
        QPainter painter(viewport());
        // The canvas points at this paint's painter only while it lasts,
        // even when a cell handler throws.
        struct CanvasAttachment
        {
            TCanvas &canvas;
            CanvasAttachment(TCanvas &c, QPainter &p) : canvas(c) { canvas.m_painter = &p; }
            ~CanvasAttachment() { canvas.m_painter = nullptr; }
        } attachment(m_canvas, painter);

        const QRect dirty = event->rect();
        painter.fillRect(dirty, Color());

        const std::vector<int> widths = columnWidths();
        int y = 0;
        // Counts are re-read every pass: a cell handler may shrink the grid.
        for (int r = verticalScrollBar()->value(); r < RowCount() && y <= dirty.bottom(); ++r) {
            const int h = heightOf(r);
            if (y + h > dirty.top()) {
                int x = 0;
                for (int c = 0; c < std::min(m_colCount, int(widths.size())) && x <= dirty.right(); ++c) {
                    const QRect cell(x, y, widths[static_cast<size_t>(c)], h);
                    if (cell.intersects(dirty))
                        drawCell(painter, c, r, cell);
                    x += cell.width();
                }
            }
            y += h;
        }
    });
}

void TStringGrid::prepareCanvas(int aCol, int aRow)
{
    const TGridColumn &column = columnAt(aCol);
    const bool current = aRow == m_row;
    m_canvas.Font = TFont(column.Font.resolve(font()));
    if (current) {
        m_canvas.Brush.Color = palette().color(QPalette::Highlight);
        m_canvas.Font.Color = palette().color(QPalette::HighlightedText);
    } else {
        m_canvas.Brush.Color = column.Color.isValid() ? column.Color : Color();
        m_canvas.Font.Color = column.Font.Color.isValid() ? column.Font.Color
                                                          : palette().color(QPalette::Text);
    }
}

void TStringGrid::drawCell(QPainter &painter, int aCol, int aRow, const QRect &rect)
{
    prepareCanvas(aCol, aRow);

    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, m_canvas.Brush.Color);
    painter.setFont(m_canvas.Font);
    painter.setPen(m_canvas.Font.Color);
    // The last pixel column and row belong to the grid lines.
    const QRect textRect = rect.adjusted(kTextMargin, 0, -kTextMargin - 1, -1);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, textOf(aCol, aRow).toString());
    painter.restore();

    if (OnDrawCell) {
        TGridDrawState state;
        if (aRow == m_row) {
            state |= gdSelected;
            if (hasFocus())
                state |= gdFocused;
        }
        painter.save();
        painter.setClipRect(rect);
        OnDrawCell(this, aCol, aRow, rect, state);
        painter.restore();
    }

    painter.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), kGridLineColor);
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), kGridLineColor);
}

// --- TStringGrid: input and other events -----------------------------------

void TStringGrid::mousePressEvent(QMouseEvent *event)
{
    Guarded([&] {
        event->accept();
        const QPoint pos = event->position().toPoint();
        if (!m_scroller) {
            pressAt(event->button(), event->modifiers(), pos);
            return;
        }
        // A press on a list still gliding only stops it, as on a phone.
        const bool flicking = m_scroller->state() == QScroller::Scrolling;
        m_heldPress = HeldPress{event->button(), event->modifiers(), pos, flicking};
        if (event->button() == Qt::LeftButton)
            m_scroller->handleInput(QScroller::InputPress, pos, qint64(event->timestamp()));
    });
}

void TStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    Guarded([&] {
        event->accept();
        if (!m_scroller || !m_heldPress)
            return;
        const QPoint pos = event->position().toPoint();
        // The scroller never drags along an axis with nothing to scroll (a
        // short list): the distance is measured here as well, so that a
        // drag over a short list does not end as a tap.
        if ((pos - m_heldPress->pos).manhattanLength() >= QApplication::startDragDistance())
            m_heldPress->dragged = true;
        if (event->buttons() & Qt::LeftButton)
            m_scroller->handleInput(QScroller::InputMove, pos, qint64(event->timestamp()));
    });
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    Guarded([&] {
        event->accept();
        const QPoint pos = event->position().toPoint();
        if (!m_scroller) {
            releaseAt(event->button(), pos);
            return;
        }
        if (!m_heldPress || event->button() != m_heldPress->button)
            return;
        if (event->button() == Qt::LeftButton)
            m_scroller->handleInput(QScroller::InputRelease, pos, qint64(event->timestamp()));
        const HeldPress press = *m_heldPress;
        m_heldPress.reset();
        if (press.dragged)
            return;
        // A tap: the press it held back, where the finger went down, then
        // its release.
        pressAt(press.button, press.modifiers, press.pos);
        releaseAt(press.button, pos);
    });
}

void TStringGrid::pressAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint &pos)
{
    m_pressOnCell = false;
    if (OnMouseDown)
        OnMouseDown(this, button, modifiers, pos.x(), pos.y());
    // The handler may have hidden the window or emptied the grid: only a
    // press that still lands on a visible cell can become a click.
    m_pressOnCell = button == Qt::LeftButton && isVisible() && hitsCell(pos);
}

void TStringGrid::releaseAt(Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::LeftButton)
        return;
    const bool click = m_pressOnCell && viewport()->rect().contains(pos);
    m_pressOnCell = false;
    if (click && OnClick)
        OnClick(this);
}

void TStringGrid::SetKineticScrolling(bool on)
{
    if (on == KineticScrolling())
        return;
    m_heldPress.reset();
    if (!on) {
        m_scroller->stop();
        m_scroller->deleteLater();
        m_scroller = nullptr;
        return;
    }
    m_scroller = QScroller::scroller(this);
    QScrollerProperties properties = m_scroller->scrollerProperties();
    // The rows end where they end: no rubber band beyond the first or last.
    const QVariant off = QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, off);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, off);
    m_scroller->setScrollerProperties(properties);
    connect(m_scroller, &QScroller::stateChanged, this, [this](QScroller::State state) {
        if (state == QScroller::Dragging && m_heldPress)
            m_heldPress->dragged = true;
    });
}

bool TStringGrid::event(QEvent *event)
{
    // The scroller works in pixels; the grid scrolls by whole rows, so a
    // position is the top of a row, and the nearest row's top is taken.
    if (event->type() == QEvent::ScrollPrepare) {
        Guarded([&] {
            ensureLayout();
            auto *const prepare = static_cast<QScrollPrepareEvent *>(event);
            prepare->setViewportSize(QSizeF(viewport()->size()));
            prepare->setContentPosRange(QRectF(0, 0, 0, qreal(pixelTopOf(verticalScrollBar()->maximum()))));
            prepare->setContentPos(QPointF(0, qreal(pixelTopOf(verticalScrollBar()->value()))));
            prepare->accept();
        });
        return true;
    }
    if (event->type() == QEvent::Scroll) {
        Guarded([&] {
            const auto *const scroll = static_cast<QScrollEvent *>(event);
            verticalScrollBar()->setValue(rowNearestPixel(qint64(std::llround(scroll->contentPos().y()))));
        });
        return true;
    }
    return QAbstractScrollArea::event(event);
}

qint64 TStringGrid::pixelTopOf(int aRow) const
{
    qint64 top = 0;
    for (int r = 0; r < std::min(aRow, RowCount()); ++r)
        top += heightOf(r);
    return top;
}

int TStringGrid::rowNearestPixel(qint64 pixel) const
{
    const int last = verticalScrollBar()->maximum();
    qint64 top = 0;
    int row = 0;
    while (row < last && top + heightOf(row) / 2 < pixel)
        top += heightOf(row++);
    return row;
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    Guarded([&] {
        const int page = std::max(1, fullyVisibleRowsFrom(TopRow()));
        switch (event->key()) {
        case Qt::Key_Up: moveCurrentRow(m_row - 1); break;
        case Qt::Key_Down: moveCurrentRow(m_row + 1); break;
        case Qt::Key_PageUp: moveCurrentRow(m_row - page); break;
        case Qt::Key_PageDown: moveCurrentRow(m_row + page); break;
        case Qt::Key_Home: moveCurrentRow(0); break;
        case Qt::Key_End: moveCurrentRow(RowCount() - 1); break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (m_row >= 0 && OnClick)
                OnClick(this);
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        event->accept();
    });
}

void TStringGrid::resizeEvent(QResizeEvent *event)
{
    Guarded([&] {
        QAbstractScrollArea::resizeEvent(event);
        if (!m_inLayout)
            scheduleLayout();
    });
}

void TStringGrid::changeEvent(QEvent *event)
{
    Guarded([&] {
        QAbstractScrollArea::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            m_defaultRowHeight = QFontMetrics(font()).height() + 7;
            m_totalHeight = 0;
            for (int r = 0; r < RowCount(); ++r)
                m_totalHeight += heightOf(r);
            scheduleLayout();
        } else if (event->type() == QEvent::PaletteChange) {
            viewport()->update();
        }
    });
}

void TStringGrid::focusInEvent(QFocusEvent *event)
{
    Guarded([&] {
        QAbstractScrollArea::focusInEvent(event);
        viewport()->update();
        // Qt announces the grid itself as focused after this event; the
        // current row follows it.
        QMetaObject::invokeMethod(
            this, [this] { Guarded([this] { announceCurrentRow(); }); }, Qt::QueuedConnection);
    });
}

void TStringGrid::focusOutEvent(QFocusEvent *event)
{
    Guarded([&] {
        QAbstractScrollArea::focusOutEvent(event);
        viewport()->update();
    });
}

void TStringGrid::hideEvent(QHideEvent *event)
{
    Guarded([&] {
        m_pressOnCell = false;
        m_heldPress.reset();
        if (m_scroller)
            m_scroller->stop();
        QAbstractScrollArea::hideEvent(event);
    });
}

void TStringGrid::scrollContentsBy(int dx, int dy)
{
    Guarded([&] {
        Q_UNUSED(dx)
        Q_UNUSED(dy)
        if (!m_inLayout)
            verticalScrollBar()->setPageStep(std::max(1, fullyVisibleRowsFrom(verticalScrollBar()->value())));
        viewport()->update();
    });
}
