/*
 * Checks TLazGradient, a widget that paints colours blended across its width from a begin colour
 * to an end colour, or, when rounded, from begin at the edges to end at the centre. Most tests
 * size a strip, grab its rendering and compare pixel columns either with colours worked out by
 * hand or with the static ColorAt, which takes a column, a width, both colours and the rounded
 * flag. Others check that colour is constant down each column, that a partial repaint uses the
 * strip's own columns, and how ColorAt treats too-narrow, out-of-range, translucent and non-RGB
 * input.
 */
#include "support/TestSupport.h"

#include "platform/Colors.h"
#include "platform/LazGradient.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cstdlib>

namespace {

// Height of the strips whose middle row, StripHeight / 2, is sampled; any height should give the
// same columns.
const int StripHeight = 144;

QImage Grab(TLazGradient &strip)
{
    // Converting to RGB32 makes pixelColor return opaque RGB, whatever format the grab comes in,
    // so colour comparisons are like for like.
    return strip.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestLazGradient : public QObject
{
    Q_OBJECT

private slots:
    void defaults();

    void landmarks_data();
    void landmarks();

    void everyColumnMatchesColorAt_data();
    void everyColumnMatchesColorAt();

    void constantDownEachColumn();
    void partialRepaintUsesWidgetColumns();
    void colorAtDegenerateInputs();
};

void TestLazGradient::defaults()
{
    const TLazGradient strip(nullptr);
    QCOMPARE(strip.BeginColor(), clGreen);
    QCOMPARE(strip.EndColor(), clSilver);
    QCOMPARE(strip.Orientation(), foLeftToRight);
    QVERIFY(!strip.Rounded());
    // The widget is expected to paint every pixel it is asked to, since Qt will not clear the area
    // behind it.
    QVERIFY(strip.testAttribute(Qt::WA_OpaquePaintEvent));
}

// Colours by hand for begin (0,128,0) and end (192,192,192) at the edges,
// quarters and centre; "quarter" n is column round(n / 4 * (width - 1)).
void TestLazGradient::landmarks_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<QColor>("expected");

    const QColor begin(0, 128, 0);
    const QColor mean(96, 160, 96);
    const QColor end(192, 192, 192);

    // An even and an odd width: at 240, quarter 1 lands on column round(59.75) = 60, while at 241
    // it is exactly 60.
    for (const int width : {240, 241}) {
        const QByteArray w = QByteArray::number(width);
        QTest::newRow("plain " + w + " left") << width << false << 0 << begin;
        // A quarter of the way is a quarter of each channel's span: 0 + 192 / 4 = 48 and 128 + 64
        // / 4 = 144.
        QTest::newRow("plain " + w + " 1/4") << width << false << 1 << QColor(48, 144, 48);
        QTest::newRow("plain " + w + " centre") << width << false << 2 << mean;
        QTest::newRow("plain " + w + " 3/4") << width << false << 3 << QColor(144, 176, 144);
        QTest::newRow("plain " + w + " right") << width << false << 4 << end;

        QTest::newRow("rounded " + w + " left") << width << true << 0 << begin;
        // Rounded runs begin to end to begin again, so its quarters fall where the plain strip has
        // its centre.
        QTest::newRow("rounded " + w + " 1/4") << width << true << 1 << mean;
        QTest::newRow("rounded " + w + " centre") << width << true << 2 << end;
        QTest::newRow("rounded " + w + " 3/4") << width << true << 3 << mean;
        QTest::newRow("rounded " + w + " right") << width << true << 4 << begin;
    }
}

void TestLazGradient::landmarks()
{
    QFETCH(int, width);
    QFETCH(bool, rounded);
    QFETCH(int, quarter);
    QFETCH(QColor, expected);

    TLazGradient strip(nullptr);
    strip.SetBeginColor(QColor(0, 128, 0));
    strip.SetEndColor(QColor(192, 192, 192));
    strip.SetRounded(rounded);
    strip.resize(width, StripHeight);
    const QImage image = Grab(strip);
    QCOMPARE(image.size(), QSize(width, StripHeight));

    // Column of landmark n; qRound picks the nearer pixel when (width - 1) is not a multiple of 4.
    const int x = qRound(quarter * (width - 1) / 4.0);
    // Edges must be exact; inside, an even width has no pixel on the exact
    // landmark, so one step of rounding is allowed.
    const bool edge = quarter == 0 || quarter == 4;
    const QColor actual = image.pixelColor(x, StripHeight / 2);
    QVERIFY2(Near(actual, expected, edge ? 0 : 1),
             "x " + QByteArray::number(x) + ": got " + Describe(actual) + ", expected "
                 + Describe(expected));
}

void TestLazGradient::everyColumnMatchesColorAt_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<QColor>("begin");
    QTest::addColumn<QColor>("end");

    QTest::newRow("plain, defaults") << 240 << false << clGreen << clSilver;
    QTest::newRow("rounded, defaults") << 240 << true << clGreen << clSilver;
    // Channels that fall as well as rise, so a swapped begin/end shows.
    QTest::newRow("plain, red to blue") << 241 << false << QColor(255, 0, 10) << QColor(0, 40, 250);
    QTest::newRow("rounded, red to blue, odd") << 241 << true << QColor(255, 0, 10) << QColor(0, 40, 250);
    // Seven columns rounded: the centre column 3 should be the end colour, with three columns on
    // each side.
    QTest::newRow("rounded, narrow") << 7 << true << clBlack << clWhite;
    QTest::newRow("one column") << 1 << true << clRed << clWhite;
}

void TestLazGradient::everyColumnMatchesColorAt()
{
    QFETCH(int, width);
    QFETCH(bool, rounded);
    QFETCH(QColor, begin);
    QFETCH(QColor, end);

    TLazGradient strip(nullptr);
    strip.SetBeginColor(begin);
    strip.SetEndColor(end);
    strip.SetRounded(rounded);
    strip.resize(width, 20);
    const QImage image = Grab(strip);

    // Every column is held to the static ColorAt, with one step of tolerance for rounding in
    // painting.
    for (int x = 0; x < width; ++x) {
        const QColor expected = TLazGradient::ColorAt(x, width, begin, end, rounded);
        const QColor actual = image.pixelColor(x, 10);
        QVERIFY2(Near(actual, expected, 1),
                 "x " + QByteArray::number(x) + ": got " + Describe(actual) + ", expected "
                     + Describe(expected));
    }
    // Column 0 must be the begin colour exactly, even for the one-column strip.
    QVERIFY(Near(image.pixelColor(0, 10), begin, 0));
}

void TestLazGradient::constantDownEachColumn()
{
    TLazGradient strip(nullptr);
    strip.SetRounded(true);
    strip.resize(240, StripHeight);
    const QImage image = Grab(strip);

    for (int x = 0; x < image.width(); ++x) {
        const QRgb top = image.pixel(x, 0);
        for (int y = 1; y < image.height(); ++y) {
            // Rows are compared as exact RGB values, so any vertical shading or dithering fails.
            if (image.pixel(x, y) != top)
                QFAIL(qPrintable(QStringLiteral("column %1 changes at row %2").arg(x).arg(y)));
        }
    }
}

// Qt repaints only the exposed part when a child over the strip moves; that
// part must get the colours of its own columns, not the strip's from x = 0.
void TestLazGradient::partialRepaintUsesWidgetColumns()
{
    TLazGradient strip(nullptr);
    strip.SetRounded(true);
    strip.resize(240, 40);

    QImage image(strip.size(), QImage::Format_RGB32);
    const QColor untouched(255, 0, 255);
    // A colour used nowhere in the gradient, so any pixel painted outside the exposed rectangle
    // stands out.
    image.fill(untouched);
    const QRect exposed(150, 10, 30, 12);
    // Renders only the exposed region, placed at its own position in the image, as a partial
    // repaint would.
    strip.render(&image, exposed.topLeft(), QRegion(exposed));

    for (int x = exposed.left(); x <= exposed.right(); ++x) {
        const QColor expected
            = TLazGradient::ColorAt(x, strip.width(), strip.BeginColor(), strip.EndColor(), true);
        // Row 13 lies inside the exposed band, rows 10 to 21.
        QVERIFY2(Near(image.pixelColor(x, exposed.top() + 3), expected, 1),
                 "x " + QByteArray::number(x));
    }
    // The pixels just left of and just above the exposed area must stay unpainted.
    QCOMPARE(image.pixelColor(exposed.left() - 1, exposed.top()), untouched);
    QCOMPARE(image.pixelColor(exposed.left(), exposed.top() - 1), untouched);
}

void TestLazGradient::colorAtDegenerateInputs()
{
    const QColor begin(10, 20, 30);
    const QColor end(200, 210, 220);

    // Too narrow to blend: the begin colour.
    QCOMPARE(TLazGradient::ColorAt(0, 1, begin, end, false), begin);
    QCOMPARE(TLazGradient::ColorAt(0, 0, begin, end, true), begin);

    // Two columns: plain has both ends; rounded has no centre column at all.
    QCOMPARE(TLazGradient::ColorAt(1, 2, begin, end, false), end);
    // At width 2 the rounded strip has only its two edges, both begin.
    QCOMPARE(TLazGradient::ColorAt(1, 2, begin, end, true), begin);

    // Off the strip clamps to its edges.
    QCOMPARE(TLazGradient::ColorAt(-5, 100, begin, end, false), begin);
    QCOMPARE(TLazGradient::ColorAt(500, 100, begin, end, false), end);

    // Translucent or non-RGB input still yields an opaque RGB colour.
    const QColor translucent = TLazGradient::ColorAt(0, 100, QColor(10, 20, 30, 40), end, false);
    // Alpha is dropped to 255 while the red channel keeps its value, 10.
    QCOMPARE(translucent.alpha(), 255);
    QCOMPARE(translucent.red(), 10);
    const QColor fromHsv = TLazGradient::ColorAt(0, 100, QColor::fromHsv(120, 255, 128), end, false);
    // QColor's == also compares the colour spec, so this passes only if ColorAt hands back an RGB
    // colour.
    QCOMPARE(fromHsv, QColor(0, 128, 0));
}

QTEST_MAIN(TestLazGradient)
#include "tst_lazgradient.moc"
