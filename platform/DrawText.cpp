/*
 * Lays out and draws text with QTextLayout: paragraphsOf normalises line breaks and tabs and
 * splits the text into paragraphs, DrawText lays each paragraph out into lines on one grid of the
 * font's line height, then either reports the extent (DT_CALCRECT) or paints every layout from the
 * rect's top-left corner.
 */
#include "platform/DrawText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QTextLayout>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Any flag outside this set makes DrawText throw; DT_LEFT and DT_TOP are zero and so always pass.
constexpr unsigned kKnownFlags = DT_WORDBREAK | DT_SINGLELINE | DT_EXPANDTABS | DT_NOCLIP | DT_CALCRECT;
// Wide enough for any unwrapped line, small enough for QTextLine's fixed point.
constexpr qreal kUnboundedWidth = 1e7;

QStringList paragraphsOf(const QString &text, unsigned format)
{
    QString source = text;
    source.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    source.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Without DT_EXPANDTABS tabs become spaces before layout, so the tab stops set later never
    // apply.
    if (!(format & DT_EXPANDTABS))
        source.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (format & DT_SINGLELINE)
        return {source.replace(QLatin1Char('\n'), QLatin1Char(' '))};
    // Splitting keeps empty paragraphs between breaks, so "a\n\nb" gives three paragraphs.
    return source.split(QLatin1Char('\n'));
}

} // namespace

int DrawText(QPainter &painter, const QString &text, QRect &rect, unsigned format)
{
    if (format & ~kKnownFlags)
        throw std::invalid_argument("DrawText: unsupported format flags 0x"
                                    + QString::number(format & ~kKnownFlags, 16).toStdString());
    if (text.isEmpty()) {
        if (format & DT_CALCRECT)
            rect.setSize(QSize(0, 0));
        return 0;
    }

    const QFont font = painter.font();
    const QPaintDevice *device = painter.device();
    const QFontMetrics metrics(font, device);
    const int lineHeight = metrics.height();
    const bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);

    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(8 * metrics.averageCharWidth());

    // One layout per paragraph, all placed on one grid of equal line steps,
    // so that the height is exactly lines times the line height.
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    int lines = 0;
    qreal widest = 0;
    for (const QString &paragraph : paragraphsOf(text, format)) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font, const_cast<QPaintDevice *>(device));
        layout->setTextOption(option);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            // A negative rect width counts as 0; unwrapped lines get a width no line reaches.
            line.setLineWidth(wrap ? qreal(std::max(0, rect.width())) : kUnboundedWidth);
            // A line's top is its index across all paragraphs times the line height: the third
            // line overall sits at 2 × lineHeight.
            line.setPosition(QPointF(0, qreal(lines) * lineHeight));
            widest = std::max(widest, line.naturalTextWidth());
            ++lines;
        }
        layout->endLayout();
        layouts.push_back(std::move(layout));
    }
    const int height = lines * lineHeight;

    if (format & DT_CALCRECT) {
        // The widest natural width is rounded up, so the rect takes in the last partial pixel of
        // the widest line.
        rect.setSize(QSize(int(std::ceil(widest)), height));
        return height;
    }

    painter.save();
    // Intersecting keeps any clip the caller already set; the save and restore around it undo it
    // afterwards.
    if (!(format & DT_NOCLIP))
        painter.setClipRect(rect, Qt::IntersectClip);
    for (const auto &layout : layouts)
        layout->draw(&painter, rect.topLeft());
    painter.restore();
    return height;
}
