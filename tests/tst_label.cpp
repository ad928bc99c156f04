// Optimal fill: a label on screen shows its caption in the largest font
// that fits the label, however it got there: shown for the first time,
// given another caption, resized, or recaptioned while hidden.

#include "platform/Controls.h"

#include <QFontMetrics>
#include <QtTest>

namespace {

bool fitsAt(const TLabel &label, int pixels)
{
    QFont font = label.font();
    font.setPixelSize(pixels);
    const QSize needed = QFontMetrics(font).size(Qt::TextSingleLine, label.text());
    return needed.width() <= label.width() && needed.height() <= label.height();
}

// The caption fits at the label's font size, and one pixel more would not
// fit (or would be taller than the label).
QString whyNotOptimal(const TLabel &label)
{
    const int pixels = label.font().pixelSize();
    if (pixels < 1)
        return QStringLiteral("no pixel size set");
    if (pixels > 1 && !fitsAt(label, pixels))
        return QStringLiteral("%1 px does not fit").arg(pixels);
    if (pixels < label.height() && fitsAt(label, pixels + 1))
        return QStringLiteral("%1 px fits as well as %2 px").arg(pixels + 1).arg(pixels);
    return {};
}

} // namespace

class TestLabel : public QObject
{
    Q_OBJECT

private slots:
    void fillsOnceShown_data();
    void fillsOnceShown();
    void refitsToCaptionAndSize();
};

void TestLabel::fillsOnceShown_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");

    // The search window's prompt as designed, and labels where the width or
    // the height is what limits the font.
    QTest::newRow("prompt") << QStringLiteral("Что искать будем: ") << QSize(160, 16);
    QTest::newRow("short and tall") << QStringLiteral("OK") << QSize(120, 40);
    QTest::newRow("long and narrow") << QStringLiteral("Версия программы: 0.95") << QSize(70, 30);
}

void TestLabel::fillsOnceShown()
{
    QFETCH(QString, caption);
    QFETCH(QSize, size);

    // Set up while its window is hidden, as every window is at start-up.
    QWidget window;
    window.resize(240, 80);
    auto *label = new TLabel(&window, caption);
    label->SetBold(true);
    label->SetFontHeight(16);
    label->setGeometry(QRect(QPoint(0, 0), size));
    label->SetOptimalFill(true);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString why = whyNotOptimal(*label);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(label->font().bold());
}

void TestLabel::refitsToCaptionAndSize()
{
    QWidget window;
    window.resize(240, 80);
    auto *label = new TLabel(&window, QStringLiteral("Статус"));
    label->setGeometry(0, 0, 160, 24);
    label->SetOptimalFill(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int shortCaption = label->font().pixelSize();

    label->SetCaption(QStringLiteral("Что искать будем: "));
    QString why = whyNotOptimal(*label);
    QVERIFY2(why.isEmpty(), qPrintable("longer caption: " + why));
    const int longCaption = label->font().pixelSize();
    QVERIFY(longCaption < shortCaption);

    label->resize(100, 24);
    why = whyNotOptimal(*label);
    QVERIFY2(why.isEmpty(), qPrintable("narrower: " + why));
    QVERIFY(label->font().pixelSize() < longCaption);

    // A caption given while the window is hidden is fitted when it is
    // shown again, without any change of size.
    window.hide();
    label->SetCaption(QStringLiteral("OK"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    why = whyNotOptimal(*label);
    QVERIFY2(why.isEmpty(), qPrintable("recaptioned while hidden: " + why));
}

QTEST_MAIN(TestLabel)
#include "tst_label.moc"
