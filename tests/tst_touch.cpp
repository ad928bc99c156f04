// The search results under a finger: a drag or a flick scrolls them and
// keeps the window open, and only a tap that does not move chooses, the row
// the finger went down on.

#include "support/ProgramTest.h"

#include "platform/FreeButton.h"
#include "platform/Grids.h"
#include "ui/MainWindow.h"
#include "ui/SearchWindow.h"

#include <QApplication>
#include <QScroller>
#include <QtTest>

#include <memory>

namespace {

constexpr int Acids = 60;

bool settles(TStringGrid *grid)
{
    return QTest::qWaitFor([grid] { return QScroller::scroller(grid)->state() == QScroller::Inactive; }, 10000);
}

} // namespace

class TestTouch : public ProgramTest
{
    Q_OBJECT

public:
    TestTouch();

private slots:
    void dragScrollsTheResultsAndATapChooses_data();
    void dragScrollsTheResultsAndATapChooses();
    void aTouchOnAGlidingListOnlyStopsIt();

private:
    // Opens the search window, lists the acids and runs `inside`.
    void withAcids(const std::function<void(TStringGrid *)> &inside);
};

namespace {

// More acids than the search grid shows at once, so that a drag can scroll.
std::vector<FixtureEntry> Entries()
{
    std::vector<FixtureEntry> entries;
    for (int i = 0; i < Acids; ++i)
        entries.push_back({QStringLiteral("E%1").arg(500 + i), QStringLiteral("Кислота номер %1").arg(i), "ЕС", "", ""});
    return entries;
}

} // namespace

TestTouch::TestTouch()
    : ProgramTest(Entries())
{
}

void TestTouch::withAcids(const std::function<void(TStringGrid *)> &inside)
{
    bool ran = false;
    WhenModal(frmFind, [&] {
        ran = true;
        frmFind->txtFind->setText(QStringLiteral("кислота"));
        Tap(frmFind->FreeButton1);
        QCOMPARE(frmFind->StringGrid1->RowCount(), Acids);
        QTest::qWait(20); // the screen catches up before the finger moves
        inside(frmFind->StringGrid1);
    });
    Tap(frmMain->FreeButton(13));
    QVERIFY(ran);
    QVERIFY(!frmFind->isVisible());
}

void TestTouch::dragScrollsTheResultsAndATapChooses_data()
{
    QTest::addColumn<Pointer>("pointer");
    QTest::newRow("finger") << Pointer::Finger;
    QTest::newRow("stylus, as a mouse") << Pointer::Mouse;
}

void TestTouch::dragScrollsTheResultsAndATapChooses()
{
    QFETCH(Pointer, pointer);
    QString underTheFinger;
    withAcids([&](TStringGrid *grid) {
        QWidget *const viewport = grid->viewport();
        const int rowHeight = grid->DefaultRowHeight();
        const int x = viewport->width() * 3 / 4; // on the names

        // A drag up by five rows, held, then lifted: the rows went with it.
        // From the lowest row in sight (the grid is shorter on a landscape screen).
        const QPoint from(x, viewport->height() - rowHeight / 2);
        QVERIFY(viewport->height() > 6 * rowHeight);
        Drag(viewport, pointer, from, from - QPoint(0, 5 * rowHeight), 10, 20, 200);
        QVERIFY(settles(grid));
        QVERIFY(frmFind->isVisible());
        QCOMPARE(frmFind->SelectedCode, QString());
        QVERIFY2(qAbs(grid->TopRow() - 5) <= 1, qPrintable(QString::number(grid->TopRow())));

        // A flick glides on after the finger has left.
        const int before = grid->TopRow();
        Drag(viewport, pointer, QPoint(x, viewport->height() - 10), QPoint(x, viewport->height() - 90), 4, 8);
        const int atLift = grid->TopRow();
        QVERIFY(settles(grid));
        QVERIFY(frmFind->isVisible());
        QVERIFY2(grid->TopRow() > atLift && atLift > before,
                 qPrintable(QStringLiteral("%1, %2 at the lift, %3 after").arg(before).arg(atLift).arg(grid->TopRow())));

        // A flick down goes back; the first row is where it stops.
        for (int i = 0; i < 6 && grid->TopRow() > 0; ++i) {
            Drag(viewport, pointer, QPoint(x, 10), QPoint(x, viewport->height() - 10), 5, 8);
            QVERIFY(settles(grid));
        }
        QCOMPARE(grid->TopRow(), 0);
        QVERIFY(frmFind->isVisible());
        QCOMPARE(frmFind->SelectedCode, QString());

        // Scrolled again, a tap chooses the row under the finger.
        Drag(viewport, pointer, from, from - QPoint(0, 4 * rowHeight), 8, 20, 200);
        QVERIFY(settles(grid));
        QVERIFY(grid->TopRow() > 0);
        const QPoint tap(x, 2 * rowHeight + rowHeight / 3);
        int column = -1;
        int row = -1;
        grid->MouseToCell(tap.x(), tap.y(), column, row);
        QCOMPARE(row, grid->TopRow() + 2);
        underTheFinger = grid->Cells(0, row);
        Drag(viewport, pointer, tap, tap, 0, 0, 60);
    });
    QCOMPARE(frmFind->SelectedCode, HandedBackCode(underTheFinger));
    QCOMPARE(frmMain->txtE->Caption(), HandedBackCode(underTheFinger));
}

void TestTouch::aTouchOnAGlidingListOnlyStopsIt()
{
    int stoppedAt = -1;
    int after = -1;
    withAcids([&](TStringGrid *grid) {
        QWidget *const viewport = grid->viewport();
        Drag(viewport, Pointer::Finger, QPoint(150, viewport->height() - 10), QPoint(150, 40), 4, 8);
        QTRY_VERIFY(QScroller::scroller(grid)->state() == QScroller::Scrolling);
        Drag(viewport, Pointer::Finger, QPoint(150, 50), QPoint(150, 50), 0, 0, 40);
        QVERIFY(settles(grid));
        QVERIFY(frmFind->isVisible());
        stoppedAt = grid->TopRow();
        QTest::qWait(100);
        after = grid->TopRow();
        frmFind->Close();
    });
    QCOMPARE(after, stoppedAt);
    QCOMPARE(frmMain->txtE->Caption(), QString());
}

QTEST_MAIN(TestTouch)
#include "tst_touch.moc"
