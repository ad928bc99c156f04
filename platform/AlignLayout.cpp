/*
 * Lays out a parent's controls from their designed rectangles whenever Qt sets the layout's
 * geometry. Each control is kept as a Placement that owns its layout item. arrange docks the
 * aligned ones with dock, moves the rest axis by axis with anchorAxis, and trims those marked by
 * KeepInside. Then, for each KeepApart group, apart checks the current spans against the design,
 * and spread redistributes any axis that no longer stays apart.
 */
#include "platform/AlignLayout.h"

#include "platform/Guard.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// A control that sizes itself to its content (a label with AutoSize, which
// fixes its size policy) keeps that size; the design gives only its place.
bool sizesItself(const QWidget *control)
{
    return control->sizePolicy() == QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

TAlignLayout::TAlignLayout(QWidget *parent, QSize designSize)
    : QLayout(parent)
    , m_designSize(designSize)
{
    // Zero margins make contentsRect() the rect Qt passes in, and no size constraint leaves the
    // parent's size to its window rather than to this layout.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

TAlignLayout::~TAlignLayout()
{
    // The layout owns each item that came from Place or addItem; takeAt hands one back without
    // deleting it.
    for (const Placement &placement : m_placements)
        delete placement.item;
}

void TAlignLayout::Place(QWidget *control, TAlign align, const QRect &designRect, TAnchors anchors)
{
    addChildWidget(control);
    m_placements.push_back({new QWidgetItem(control), align, designRect, anchors});
    // Sets the design place at once, before any arrange runs; a self-sizing control keeps its size
    // hint instead of the designed size.
    control->setGeometry(QRect(designRect.topLeft(), sizesItself(control) ? control->sizeHint() : designRect.size()));
    invalidate();
}

void TAlignLayout::KeepInside(QWidget *control)
{
    for (Placement &placement : m_placements) {
        if (placement.item->widget() == control)
            placement.keepInside = true;
    }
    invalidate();
}

void TAlignLayout::KeepApart(std::vector<QWidget *> controls)
{
    m_apart.push_back(std::move(controls));
    invalidate();
}

void TAlignLayout::addItem(QLayoutItem *item)
{
    // Items that Qt adds stay unaligned and anchored top-left at their current geometry, so
    // arrange leaves them where they are.
    m_placements.push_back({item, TAlign::alNone, item->geometry(), akLeft | akTop});
}

QLayoutItem *TAlignLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_placements[size_t(index)].item : nullptr;
}

QLayoutItem *TAlignLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem *const item = m_placements[size_t(index)].item;
    m_placements.erase(m_placements.begin() + index);
    return item;
}

int TAlignLayout::count() const
{
    return int(m_placements.size());
}

QSize TAlignLayout::sizeHint() const
{
    // The design size is the preferred size; minimumSize is zero, so the parent may shrink below
    // it.
    return m_designSize;
}

QSize TAlignLayout::minimumSize() const
{
    return {0, 0};
}

namespace {

// One axis of an unaligned control: its start and length in a parent that
// measures `parent` now and measured `designed` when it was laid out.
std::pair<int, int> anchorAxis(int start, int length, int designed, int parent, bool nearEdge, bool farEdge)
{
    // Example: designed 400, start 300 and length 80 give farGap 20. With parent 500, both edges
    // give {300, 180}, the far edge alone gives {400, 80}, and neither edge centres at 340*500/400
    // = 425, giving {385, 80}.
    const int farGap = designed - (start + length);
    if (nearEdge && farEdge)
        return {start, parent - start - farGap};
    if (nearEdge)
        return {start, length};
    if (farEdge)
        return {parent - farGap - length, length};
    // A zero design size would divide by zero, so the control keeps its designed place.
    if (designed <= 0)
        return {start, length};
    const double centre = (start + length / 2.0) * parent / designed;
    return {int(std::lround(centre - length / 2.0)), length};
}

} // namespace

void TAlignLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    // Runs through Guarded, so an error while arranging is handled there and is not thrown out of
    // this override.
    Guarded([&] { arrange(rect); });
}

QRect TAlignLayout::dock(QRect free, bool place) const
{
    // Kinds go in this order and, within a kind, in placement order; hidden items count as empty
    // and take no room.
    for (const TAlign align : {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
        for (const Placement &p : m_placements) {
            if (p.align != align || p.item->isEmpty())
                continue;
            QRect target;
            switch (align) {
            case TAlign::alTop:
                // Example: free (0,0,300x200) and a top control 30 high give target (0,0,300x30)
                // and move free's top to 30.
                target = QRect(free.left(), free.top(), free.width(), p.design.height());
                free.setTop(target.bottom() + 1);
                break;
            case TAlign::alBottom:
                target = QRect(free.left(), free.bottom() - p.design.height() + 1, free.width(), p.design.height());
                free.setBottom(target.top() - 1);
                break;
            case TAlign::alLeft:
                target = QRect(free.left(), free.top(), p.design.width(), free.height());
                free.setLeft(target.right() + 1);
                break;
            case TAlign::alRight:
                target = QRect(free.right() - p.design.width() + 1, free.top(), p.design.width(), free.height());
                free.setRight(target.left() - 1);
                break;
            case TAlign::alClient:
                target = free;
                break;
            case TAlign::alNone:
                break;
            }
            if (place)
                p.item->widget()->setGeometry(target);
        }
    }
    return free;
}

void TAlignLayout::arrange(const QRect &rect)
{
    // Qt hands a layout its widget's rect less the widget's own frame, which
    // is where aligned controls go; anchored ones keep design coordinates of
    // the whole widget.
    const QRect whole = parentWidget() ? parentWidget()->rect() : rect;
    const QRect free = dock(contentsRect(), true);

    for (const Placement &p : m_placements) {
        if (p.align != TAlign::alNone || !p.item->widget())
            continue;
        QRect design = p.design;
        // A self-sizing control anchors from its current size hint, not from the designed size.
        if (sizesItself(p.item->widget()))
            design.setSize(p.item->sizeHint());
        const auto [x, w] = anchorAxis(design.x(), design.width(), m_designSize.width(), whole.width(),
                                       p.anchors & akLeft, p.anchors & akRight);
        const auto [y, h] = anchorAxis(design.y(), design.height(), m_designSize.height(), whole.height(),
                                       p.anchors & akTop, p.anchors & akBottom);
        // Example: with an inner right edge of 299, x 250 and w 80 give width min(80, 50) = 50;
        // the width never drops below zero.
        const int width = p.keepInside ? std::max(0, std::min(w, contentsRect().right() + 1 - x)) : w;
        p.item->widget()->setGeometry(x, y, width, h);
    }

    if (!m_apart.empty()) {
        // Removing this frame from the design-size rect and docking there without placing gives
        // the free space as designed, which spread maps onto the current free space.
        const QMargins frame(contentsRect().left() - whole.left(), contentsRect().top() - whole.top(),
                             whole.right() - contentsRect().right(), whole.bottom() - contentsRect().bottom());
        const QRect designFree = dock(QRect(QPoint(0, 0), m_designSize).marginsRemoved(frame), false);
        keepApart(free, designFree);
    }
}

namespace {

// One axis of a control kept apart from its group: where the design put it,
// and where it is now.
struct Span
{
    int designStart;
    int designLength;
    int start;
    int length;
};

int overlap(int startA, int lengthA, int startB, int lengthB)
{
    // Example: [0,10) and [5,20) overlap by min(10,20) - max(0,5) = 5; disjoint spans give 0, not
    // a negative number.
    return std::max(0, std::min(startA + lengthA, startB + lengthB) - std::max(startA, startB));
}

// Whether the spans, as placed now, stay inside [low, high) and overlap
// one another no more than their designs did.
bool apart(const std::vector<Span> &spans, int low, int high)
{
    for (size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].start < low || spans[i].start + spans[i].length > high)
            return false;
        for (size_t j = i + 1; j < spans.size(); ++j) {
            const Span &a = spans[i];
            const Span &b = spans[j];
            if (a.designStart == b.designStart)
                continue; // the same row or column
            if (overlap(a.start, a.length, b.start, b.length)
                > overlap(a.designStart, a.designLength, b.designStart, b.designLength))
                return false;
        }
    }
    return true;
}

// Places the spans' centres in proportion within [low, high) as the design
// placed them within [designLow, designHigh), each as long as its design
// but never longer than the distance to the nearest other centre, so that
// none overlaps another.
void spread(std::vector<Span> &spans, int low, int high, int designLow, int designHigh)
{
    // The max with 1 avoids dividing by zero. Example: free [0,300) over design [0,200) gives
    // scale 1.5, so a span designed at 50 with length 40 gets centre 70*1.5 = 105.
    const double scale = double(high - low) / std::max(1, designHigh - designLow);
    std::vector<double> centres;
    for (const Span &s : spans)
        centres.push_back(low + (s.designStart + s.designLength / 2.0 - designLow) * scale);
    for (size_t i = 0; i < spans.size(); ++i) {
        double room = high - low;
        for (size_t j = 0; j < spans.size(); ++j) {
            // Spans that share a design start are the same row or column, so they do not limit
            // each other.
            if (spans[j].designStart != spans[i].designStart)
                room = std::min(room, std::abs(centres[j] - centres[i]));
        }
        // Doubling the distances to the edges keeps the span inside [low, high). Example: a
        // neighbour centre at 150 leaves room 45 around 105, so the length stays 40 and the start
        // is lround(105 - 20) = 85.
        room = std::min({room, 2 * (centres[i] - low), 2 * (high - centres[i])});
        spans[i].length = std::min(spans[i].designLength, int(std::floor(room)));
        spans[i].start = int(std::lround(centres[i] - spans[i].length / 2.0));
    }
}

} // namespace

void TAlignLayout::keepApart(const QRect &free, const QRect &designFree)
{
    for (const std::vector<QWidget *> &group : m_apart) {
        std::vector<Span> columns;
        std::vector<Span> rows;
        for (QWidget *control : group) {
            const auto placed = std::find_if(m_placements.begin(), m_placements.end(),
                                             [control](const Placement &p) { return p.item->widget() == control; });
            if (placed == m_placements.end())
                continue;
            const QRect now = control->geometry();
            columns.push_back({placed->design.x(), placed->design.width(), now.x(), now.width()});
            rows.push_back({placed->design.y(), placed->design.height(), now.y(), now.height()});
        }
        // Both axes are checked against the space the aligned controls leave now, not against the
        // whole parent.
        const bool columnsApart = apart(columns, free.left(), free.right() + 1);
        const bool rowsApart = apart(rows, free.top(), free.bottom() + 1);
        if (columnsApart && rowsApart)
            continue;
        // Only a failing axis is spread; the other axis keeps the spans taken from the current
        // geometry.
        if (!columnsApart)
            spread(columns, free.left(), free.right() + 1, designFree.left(), designFree.right() + 1);
        if (!rowsApart)
            spread(rows, free.top(), free.bottom() + 1, designFree.top(), designFree.bottom() + 1);
        for (size_t i = 0; i < group.size() && i < columns.size(); ++i)
            group[i]->setGeometry(columns[i].start, rows[i].start, columns[i].length, rows[i].length);
    }
}
