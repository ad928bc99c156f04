#include "platform/LazGradient.h"

#include "platform/Colors.h"
#include "platform/Guard.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

TLazGradient::TLazGradient(QWidget *parent)
    : QWidget(parent), FBeginColor(clGreen), FEndColor(clSilver)
{
    // Every pixel is painted below, so Qt need not clear or paint the parent
    // underneath first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLazGradient::SetBeginColor(const QColor &color)
{
    if (color == FBeginColor)
        return;
    FBeginColor = color;
    update();
}

void TLazGradient::SetEndColor(const QColor &color)
{
    if (color == FEndColor)
        return;
    FEndColor = color;
    update();
}

void TLazGradient::SetOrientation(TGradientOrientation orientation)
{
    if (orientation == FOrientation)
        return;
    FOrientation = orientation;
    update();
}

void TLazGradient::SetRounded(bool rounded)
{
    if (rounded == FRounded)
        return;
    FRounded = rounded;
    update();
}

QColor TLazGradient::ColorAt(int x, int width, const QColor &begin, const QColor &end,
                             bool rounded) noexcept
{
    const QColor from = begin.toRgb();
    const QColor to = end.toRgb();
    if (width <= 1)
        return QColor(from.red(), from.green(), from.blue());

    // The blend weight of the end colour is num / span, kept in integers so
    // that both edges come out exactly and the mirrored halves are symmetric.
    const int span = width - 1;
    const int column = std::clamp(x, 0, span);
    const int num = rounded ? span - std::abs(2 * column - span) : column;
    const auto mix = [span, num](int a, int b) {
        return (a * (span - num) + b * num + span / 2) / span;
    };
    // Alpha is dropped: the widget promises Qt an opaque paint.
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

void TLazGradient::paintEvent(QPaintEvent *event)
{
    // foLeftToRight is the only orientation: colour varies along x alone, so
    // one column-wide rectangle per x covers the update region.
    Guarded([&] {
        QPainter painter(this);
        const QRect area = event->rect() & rect();
        const int w = width();
        for (int x = area.left(); x <= area.right(); ++x)
            painter.fillRect(x, area.top(), 1, area.height(), ColorAt(x, w, FBeginColor, FEndColor, FRounded));
    });
}
