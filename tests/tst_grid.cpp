/*
 * Exercises the grid widget and the DrawText helper through QtTest, grouped as geometry, contents,
 * selection and input, kinetic scrolling, painting and text drawing. Most tests build their grid
 * with newGrid, a 240 x 320 widget with two listed columns. They place the pointer in units of the
 * default row height through at() and rowsThatFit(), so the expectations hold for any font. Event
 * handlers are lambdas that capture the test's locals by reference and record what the grid
 * raised, in the order it raised it. The grid is then checked against those records, against a
 * plain model table, or against pixels from grab().
 */
#include "platform/DrawText.h"
#include "platform/Grids.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <random>
#include <set>

namespace {

// Silver is the colour the grid lines are expected in. The other three are the column colour, the
// grid colour and the column font colour in the painting tests.
const QColor kSilver{192, 192, 192};
const QColor kMoneyGreen{192, 220, 192};
const QColor kCream{255, 255, 224};
const QColor kBlue{0, 0, 255};

// A 240 x 320 grid of two listed columns, as the windows use it.
std::unique_ptr<TStringGrid> newGrid(int rows, bool autoFill = true, QWidget *parent = nullptr)
{
    // The two Columns().Add() calls are the listed columns; ColCount only takes them on once rows
    // exist (see cleanedGridStartsAfresh).
    auto grid = std::make_unique<TStringGrid>(parent);
    grid->Columns().Add();
    grid->Columns().Add();
    // With auto-fill on, the columns share the grid's width. mouseToCell passes false so each
    // column keeps its default width of 64.
    grid->SetAutoFillColumns(autoFill);
    grid->resize(240, 320);
    for (int r = 0; r < rows; ++r) {
        // Rows are grown one at a time and the new row's two cells are written right after, the
        // same pattern hundredThousandRowsPaintOnlyTheVisibleOnes uses at scale.
        grid->SetRowCount(grid->RowCount() + 1);
        grid->SetCells(0, r, QStringLiteral("name %1").arg(r));
        grid->SetCells(1, r, QStringLiteral("value %1").arg(r));
    }
    return grid;
}

// Rows that fit fully in the grid's height at the default row height.
int rowsThatFit(const TStringGrid &grid)
{
    // Integer division drops a partly shown row. With a row height of 21, 320 / 21 = 15 rows fit
    // (315 px), and a sixteenth would be cut off.
    return grid.height() / grid.DefaultRowHeight();
}

// A point x pixels in and `rows` default row heights down.
QPoint at(const TStringGrid &grid, int x, double rows)
{
    // The y value is truncated toward zero. A value of 2.5 rows lands in the middle of the third
    // row; with h = 20 that is y = 50. It is measured from the viewport's top, so after scrolling
    // it counts from TopRow.
    return QPoint(x, int(rows * grid.DefaultRowHeight()));
}

// Returns the message of an EGridException thrown by the call, or an empty string when nothing is
// thrown; exceptions of any other type pass straight out to the test.
template <typename Call>
QString gridErrorOf(Call call)
{
    try {
        call();
    } catch (const EGridException &error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

// A white canvas, so that any pixel isInk finds was painted by the code under test.
QImage whiteImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Any pixel that is not opaque pure white counts, antialiased edges included.
bool isInk(QRgb pixel)
{
    return pixel != qRgb(255, 255, 255);
}

} // namespace

// Each _data slot fills the table for the slot of the same name without the suffix, which QtTest
// then runs once per row.
class TestGrid : public QObject
{
    Q_OBJECT

private slots:
    // Geometry
    void defaultRowHeightIsALineOfTextAndSeven_data();
    void defaultRowHeightIsALineOfTextAndSeven();
    void mouseToCell_data();
    void mouseToCell();
    void autoFillShares_data();
    void autoFillShares();
    void autoFillLeavesRoomForTheScrollBar();
    void scrollBarOnlyWhenRowsDoNotFit_data();
    void scrollBarOnlyWhenRowsDoNotFit();
    void rowHeightChangesLayOutAgain();
    void rowHeightsSetWhileDrawingSettle();

    // Contents
    void cellsOutOfRangeThrow_data();
    void cellsOutOfRangeThrow();
    void cleanedGridStartsAfresh();
    void cellsFollowAPlainTableThroughEveryChange();

    // Selection and input
    void setRow_data();
    void setRow();
    void setRowScrollsTheRowIntoSightBeforeTheClick();
    void clickHandlerExceptionReachesTheCaller();
    void keysMoveTheRow_data();
    void keysMoveTheRow();
    void takesFocusInTheTabChain();
    void clicks_data();
    void clicks();
    void mouseDownComesBeforeAnythingElse();
    void handlerHidingTheWindowDuringAPress();
    void enterOnAnEmptyGridChoosesNothing();

    // Kinetic scrolling
    void dragScrollsAndChoosesNothing_data();
    void dragScrollsAndChoosesNothing();
    void tapCountsWhereTheFingerWentDown_data();
    void tapCountsWhereTheFingerWentDown();
    void pressOnAGlidingListOnlyStopsIt();
    void dragOverAShortListChoosesNothing_data();
    void dragOverAShortListChoosesNothing();

    // Painting
    void canvasPreparedForEachCell_data();
    void canvasPreparedForEachCell();
    void defaultDrawingAndGridLines();
    void hundredThousandRowsPaintOnlyTheVisibleOnes();

    // DrawText
    void drawTextHeight_data();
    void drawTextHeight();
    void drawTextClips_data();
    void drawTextClips();
    void drawTextTabStops();
    void drawTextBreaksALongWord();
    void drawTextCalcRectDrawsNothing();
    void drawTextRejectsUnknownFlags();
};

// --- Geometry ----------------------------------------------------------------

void TestGrid::mouseToCell_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("colCount");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("x");
    QTest::addColumn<double>("yRows");
    QTest::addColumn<int>("expectedCol");
    QTest::addColumn<int>("expectedRow");

    // Columns keep their default width of 64 here: 0..63 and 64..127.
    QTest::newRow("first cell") << 5 << 2 << 0 << 10 << 0.5 << 0 << 0;
    QTest::newRow("inside, further in") << 5 << 2 << 0 << 70 << 2.5 << 1 << 2;
    QTest::newRow("on a cell's first pixel") << 5 << 2 << 0 << 64 << 1.0 << 1 << 1;
    // A point right of the last column still maps to the last column, not to -1.
    QTest::newRow("right of the last column") << 5 << 2 << 0 << 200 << 0.5 << 1 << 0;
    // Below the last of three rows the row is clamped to 2, the last one.
    QTest::newRow("below the last row") << 3 << 2 << 0 << 10 << 8.5 << 0 << 2;
    QTest::newRow("right of and below everything") << 3 << 2 << 0 << 239 << 12.0 << 1 << 2;
    // With TopRow at 40, the first visible row is row 40, so half a row down is row 40.
    QTest::newRow("after scrolling") << 100 << 2 << 40 << 10 << 0.5 << 0 << 40;
    QTest::newRow("after scrolling, lower") << 100 << 2 << 40 << 70 << 2.5 << 1 << 42;
    // Without rows or without columns, both results are -1.
    QTest::newRow("empty grid") << 0 << 2 << 0 << 10 << 0.5 << -1 << -1;
    QTest::newRow("rows but no columns") << 3 << 0 << 0 << 10 << 0.5 << -1 << -1;
}

void TestGrid::mouseToCell()
{
    QFETCH(int, rows);
    QFETCH(int, colCount);
    QFETCH(int, topRow);
    QFETCH(int, x);
    QFETCH(double, yRows);
    QFETCH(int, expectedCol);
    QFETCH(int, expectedRow);

    // SetColCount overrides the two listed columns, and 0 gives the case without columns.
    const auto grid = newGrid(rows, false);
    grid->SetColCount(colCount);
    grid->SetTopRow(topRow);
    // TopRow is checked before the hit test, so a scrolling failure is reported apart from
    // MouseToCell.
    QCOMPARE(grid->TopRow(), topRow);

    const QPoint point = at(*grid, x, yRows);
    // Starting from -2 shows that MouseToCell wrote both outputs, the -1 cases included.
    int col = -2;
    int row = -2;
    grid->MouseToCell(point.x(), point.y(), col, row);
    QCOMPARE(col, expectedCol);
    QCOMPARE(row, expectedRow);
}

void TestGrid::autoFillShares_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("sizePriorities");
    QTest::addColumn<bool>("autoFill");
    QTest::addColumn<QList<int>>("expectedWidths");

    QTest::newRow("two halves") << 240 << QList<int>{1, 1} << true << QList<int>{120, 120};
    // 241 / 2 = 120 for each column, and the leftover pixel goes to the last one: 120 and 121.
    QTest::newRow("odd pixel to the last") << 241 << QList<int>{1, 1} << true << QList<int>{120, 121};
    // 100 / 3 = 33 each, and the remainder of 1 goes to the last column: 33, 33, 34.
    QTest::newRow("three, remainder to the last") << 100 << QList<int>{1, 1, 1} << true << QList<int>{33, 33, 34};
    // A priority of 0 keeps the default 64; the remaining 240 - 64 = 176 go to the column of
    // priority 1.
    QTest::newRow("priority 0 keeps its width") << 240 << QList<int>{0, 1} << true << QList<int>{64, 176};
    QTest::newRow("off: default widths") << 240 << QList<int>{1, 1} << false << QList<int>{64, 64};
}

void TestGrid::autoFillShares()
{
    QFETCH(int, width);
    QFETCH(QList<int>, sizePriorities);
    QFETCH(bool, autoFill);
    QFETCH(QList<int>, expectedWidths);

    // Built without newGrid so the column list, with its SizePriority values, comes from the table
    // row.
    TStringGrid grid(nullptr);
    for (int priority : sizePriorities)
        grid.Columns().Add().SizePriority = priority;
    grid.SetAutoFillColumns(autoFill);
    grid.resize(width, 320);
    // The rows are added after the resize; ColCount is only read once rows exist, and three rows
    // fit in 320 px, so no scroll bar takes width.
    grid.SetRowCount(3);

    QList<int> widths;
    for (int c = 0; c < grid.ColCount(); ++c)
        widths << grid.ColWidths(c);
    QCOMPARE(widths, expectedWidths);
}

void TestGrid::autoFillLeavesRoomForTheScrollBar()
{
    const auto grid = newGrid(100);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));

    // A hundred rows do not fit, so the bar takes part of the width and the columns share the
    // viewport, not the full 240.
    QVERIFY(grid->verticalScrollBar()->isVisible());
    const int client = grid->viewport()->width();
    QVERIFY(client < 240);
    QCOMPARE(grid->ColWidths(0) + grid->ColWidths(1), client);
    // Column 0 gets the rounded-down half, so an odd viewport width leaves the extra pixel to
    // column 1.
    QCOMPARE(grid->ColWidths(0), client / 2);

    // Once the rows fit again the bar goes and the halves grow back.
    grid->SetRowCount(3);
    // The widths are checked right after SetRowCount with no event processing, so the layout is
    // recomputed at once when the bar goes.
    QCOMPARE(grid->ColWidths(0), 120);
    QCOMPARE(grid->ColWidths(1), 120);
    QVERIFY(!grid->verticalScrollBar()->isVisible());
    QCOMPARE(grid->viewport()->width(), 240);
}

void TestGrid::scrollBarOnlyWhenRowsDoNotFit_data()
{
    QTest::addColumn<int>("rowsBeyondFit");
    QTest::addColumn<bool>("expectBar");

    QTest::newRow("all fit exactly") << 0 << false;
    QTest::newRow("one more") << 1 << true;
    QTest::newRow("many more") << 500 << true;
}

void TestGrid::scrollBarOnlyWhenRowsDoNotFit()
{
    QFETCH(int, rowsBeyondFit);
    QFETCH(bool, expectBar);

    const auto grid = newGrid(0);
    // The rows are set before the grid is shown, so the range checked below must come from the
    // grid's own layout and not from a later resize.
    grid->SetRowCount(rowsThatFit(*grid) + rowsBeyondFit);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));

    QCOMPARE(grid->verticalScrollBar()->isVisible(), expectBar);
    // Scrolled to the end, the last row is the last fully visible one.
    QCOMPARE(grid->verticalScrollBar()->maximum(), rowsBeyondFit);
    // Asking for a top row past the end is clamped to the last top row that keeps the final row
    // fully shown. For example, 16 rows fit and there are 17, so TopRow becomes 1.
    grid->SetTopRow(grid->RowCount());
    QCOMPARE(grid->TopRow(), rowsBeyondFit);
}

void TestGrid::rowHeightChangesLayOutAgain()
{
    const auto grid = newGrid(0);
    grid->SetRowCount(rowsThatFit(*grid));
    const int h = grid->DefaultRowHeight();
    QCOMPARE(grid->verticalScrollBar()->maximum(), 0);

    grid->SetRowHeights(0, h);
    QCOMPARE(grid->RowHeights(0), h);
    // Setting a row to the height it already has leaves the range at 0.
    QCOMPARE(grid->verticalScrollBar()->maximum(), 0);

    // One taller row no longer fits: the range follows, and so do the rows.
    grid->SetRowHeights(0, 3 * h);
    QCOMPARE(grid->RowHeights(0), 3 * h);
    QCOMPARE(grid->TopRow(), 0);
    // The range is 1 because scrolling past the tall row 0 lets the remaining rows fit again; it
    // counts rows, not the 2h extra pixels.
    QCOMPARE(grid->verticalScrollBar()->maximum(), 1);
    // CellRect adds up the heights of the rows above, so row 1 starts at 3h.
    QCOMPARE(grid->CellRect(0, 1).top(), 3 * h);

    // Back to the default; the range follows once the event loop runs.
    grid->SetRowHeights(0, -1);
    // -1 restores the default height at once, but the scroll range is only updated by a posted
    // event; without sendPostedEvents the maximum would still read 1.
    QCOMPARE(grid->RowHeights(0), h);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(grid->verticalScrollBar()->maximum(), 0);
}

void TestGrid::rowHeightsSetWhileDrawingSettle()
{
    // Windows size rows to their wrapped text from inside OnDrawCell; the
    // repaint this causes must end once the heights stop changing.
    const auto grid = newGrid(30);
    // Counts OnDrawCell calls, reset before each round of event processing.
    int paints = 0;
    grid->OnDrawCell = [&](QObject *, int, int aRow, const QRect &, TGridDrawState) {
        ++paints;
        // The first call changes the row's height and causes a repaint. Later calls set the same
        // 40 again, and that must not trigger a further repaint.
        grid->SetRowHeights(aRow, 40);
    };
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));

    // Waits for the first paint to have run the handler on the top row.
    QTRY_VERIFY(grid->RowHeights(grid->TopRow()) == 40);
    // Up to ten rounds of pending events; the loop stops at the first round that draws no cell,
    // and the bound keeps a grid that never settles from hanging the test.
    int rounds = 0;
    do {
        paints = 0;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        ++rounds;
    } while (paints != 0 && rounds < 10);
    QCOMPARE(paints, 0);

    // 320 / 40 = 8 rows are visible and were drawn, so only those are sure to have been resized.
    for (int r = 0; r < 320 / 40; ++r)
        QCOMPARE(grid->RowHeights(r), 40);
    // Row 2 starts at 2 * 40 = 80.
    QCOMPARE(grid->CellRect(0, 2).top(), 80);
}

// --- Contents ----------------------------------------------------------------

void TestGrid::cellsOutOfRangeThrow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");

    QTest::newRow("column before") << 3 << -1 << 0;
    // Column 2 does not exist when there are two columns (0 and 1).
    QTest::newRow("column after") << 3 << 2 << 0;
    QTest::newRow("row before") << 3 << 0 << -1;
    QTest::newRow("row after") << 3 << 1 << 3;
    QTest::newRow("both") << 3 << 5 << 7;
    // On a grid without rows even cell 0,0 is out of range.
    QTest::newRow("empty grid") << 0 << 0 << 0;
}

void TestGrid::cellsOutOfRangeThrow()
{
    QFETCH(int, rows);
    QFETCH(int, col);
    QFETCH(int, row);

    const auto grid = newGrid(rows);
    // The message echoes the column and row as passed, negative values included.
    const QString expected = QStringLiteral("Index Out of range Cell[Col=%1 Row=%2]").arg(col).arg(row);
    // Both reading and writing throw, with the same text.
    QCOMPARE(gridErrorOf([&] { grid->Cells(col, row); }), expected);
    QCOMPARE(gridErrorOf([&] { grid->SetCells(col, row, QStringLiteral("x")); }), expected);
}

void TestGrid::cleanedGridStartsAfresh()
{
    const auto grid = newGrid(3);
    // A current row and tall rows are set up so the test can see that Clean and zero counts leave
    // none of them behind.
    grid->SetRow(2);
    for (int r = 0; r < 3; ++r)
        grid->SetRowHeights(r, 50);

    // Clean empties the texts but keeps the counts, so Cells(1, 2) is still in range.
    grid->Clean();
    QCOMPARE(grid->Cells(1, 2), QString());
    grid->SetRowCount(0);
    grid->SetColCount(0);
    QCOMPARE(grid->Row(), -1);
    QCOMPARE(grid->ColCount(), 0);
    // ColCount falls to 0 while the two listed columns stay defined.
    QCOMPARE(grid->Columns().Count(), 2);

    int clicks = 0;
    grid->OnClick = [&](QObject *) { ++clicks; };
    // The first row added brings ColCount back to the two listed columns and makes row 0 current
    // without raising OnClick.
    grid->SetRowCount(1);
    QCOMPARE(grid->ColCount(), 2);
    QCOMPARE(grid->Row(), 0);
    QCOMPARE(clicks, 0);

    // Rows added after the shrink start with the default height and empty texts, even though rows
    // of those numbers existed before with a height of 50 and text.
    grid->SetRowCount(3);
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(grid->RowHeights(r), grid->DefaultRowHeight());
        QCOMPARE(grid->Cells(0, r), QString());
        QCOMPARE(grid->Cells(1, r), QString());
    }
}

// Cells written, rewritten, cut off and reshaped in a long fixed sequence:
// after every step each cell reads what a plain table of strings holds.
// Texts of every length, rewritten often enough that the grid has to drop
// the ones it no longer uses more than once on the way.
void TestGrid::cellsFollowAPlainTableThroughEveryChange()
{
    TStringGrid grid(nullptr);
    grid.Columns().Add();
    grid.Columns().Add();
    std::vector<std::vector<QString>> table; // rows of cells
    int cols = 0;

    // QFAIL inside the lambda only returns from the lambda, so the loop checks currentTestFailed
    // after each step to stop there.
    const auto check = [&](int step) {
        QCOMPARE(grid.RowCount(), int(table.size()));
        QCOMPARE(grid.ColCount(), cols);
        for (int r = 0; r < int(table.size()); ++r) {
            for (int c = 0; c < cols; ++c) {
                if (grid.Cells(c, r) != table[size_t(r)][size_t(c)])
                    QFAIL(qPrintable(QStringLiteral("step %1, cell %2,%3: \"%4\" instead of \"%5\"")
                                         .arg(step).arg(c).arg(r)
                                         .arg(grid.Cells(c, r), table[size_t(r)][size_t(c)])));
            }
        }
    };

    // A fixed seed gives the same 3000-step sequence on every run, so a failure's step number can
    // be reproduced.
    std::mt19937 random(20240601);
    // Gives a value from 0 to n - 1; n must be positive, which the guards below ensure for the
    // table and column sizes.
    const auto pick = [&](int n) { return int(random() % std::uint32_t(n)); };
    for (int step = 0; step < 3000; ++step) {
        // Values 0–79 write a cell, 80–91 set the row count, 92–97 set the column count, and 98–99
        // clean the grid. A write with no rows or no columns falls through to setting the row
        // count.
        const int what = pick(100);
        if (what < 80 && !table.empty() && cols > 0) {
            const int r = pick(int(table.size()));
            const int c = pick(cols);
            // One write in ten is empty. The others repeat "Ж<step>-" 1 to 4 times, or 1 to 200
            // times in one case of eight. At step 12 with three repeats that gives "Ж12-Ж12-Ж12-".
            const QString text = pick(10) == 0 ? QString()
                                               : QStringLiteral("Ж%1-").arg(step).repeated(1 + pick(pick(8) == 0 ? 200 : 4));
            grid.SetCells(c, r, text);
            table[size_t(r)][size_t(c)] = text;
        } else if (what < 92) {
            // 0 to 39 rows; zero is allowed, and it empties the grid.
            const int rows = pick(40);
            // The listed columns come back when the first row is added.
            if (table.empty() && cols == 0 && rows > 0)
                cols = 2;
            grid.SetRowCount(rows);
            // New rows are padded with cols empty strings, and surplus rows are dropped, matching
            // the grid's behaviour.
            table.resize(size_t(rows), std::vector<QString>(size_t(cols)));
        } else if (what < 98) {
            // 0 to 3 columns, so the count can go above or below the two listed columns; existing
            // rows are padded or cut.
            cols = pick(4);
            grid.SetColCount(cols);
            for (auto &row : table)
                row.resize(size_t(cols));
        } else {
            // Clean blanks every cell and keeps both counts, so the model only clears its strings.
            grid.Clean();
            for (auto &row : table)
                std::fill(row.begin(), row.end(), QString());
        }
        check(step);
        if (QTest::currentTestFailed())
            return;
    }
}

// --- Selection and input -----------------------------------------------------

void TestGrid::setRow_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<int>("expectedClicks");

    QTest::newRow("to another row") << 5 << 0 << 3 << 3 << 1;
    QTest::newRow("to the current row") << 5 << 2 << 2 << 2 << 0;
    // Targets past the end are clamped to the last row, 4.
    QTest::newRow("past the end") << 5 << 0 << 99 << 4 << 1;
    // A negative target is clamped to row 0.
    QTest::newRow("before the start") << 5 << 3 << -7 << 0 << 1;
    // Clamping lands on the row already current, so no click is raised; OnClick only follows an
    // actual change.
    QTest::newRow("clamped onto the current row") << 5 << 4 << 99 << 4 << 0;
    // On an empty grid Row stays -1 and nothing is raised.
    QTest::newRow("empty grid") << 0 << -1 << 0 << -1 << 0;
}

void TestGrid::setRow()
{
    QFETCH(int, rows);
    QFETCH(int, startRow);
    QFETCH(int, target);
    QFETCH(int, expectedRow);
    QFETCH(int, expectedClicks);

    const auto grid = newGrid(rows);
    // The start row is set before the handler is attached, so its own click is not counted.
    grid->SetRow(startRow);
    QCOMPARE(grid->Row(), startRow);
    QList<int> rowsSeenByClicks;
    grid->OnClick = [&](QObject *sender) {
        QCOMPARE(sender, grid.get());
        rowsSeenByClicks << grid->Row();
    };

    grid->SetRow(target);
    QCOMPARE(grid->Row(), expectedRow);
    QCOMPARE(rowsSeenByClicks.size(), expectedClicks);
    // The handler already sees the new Row when it runs.
    if (expectedClicks > 0)
        QCOMPARE(rowsSeenByClicks.last(), expectedRow);
}

void TestGrid::setRowScrollsTheRowIntoSightBeforeTheClick()
{
    const auto grid = newGrid(1000);
    QRect rectAtClick;
    // Records the cell's rectangle at the moment OnClick runs, which shows whether the scroll
    // happened before the click.
    grid->OnClick = [&](QObject *) { rectAtClick = grid->CellRect(0, grid->Row()); };
    const QRect client(0, 0, 240, 320);

    grid->SetRow(500);
    QVERIFY2(client.contains(rectAtClick), "row 500 not fully visible when the click is raised");
    // Scrolling down leaves row 500 as the last fully visible row, whose bottom sits above the
    // client's bottom by the leftover 320 % h. With h = 21 that is 319 - 5 = 314.
    QCOMPARE(rectAtClick.bottom(), client.bottom() - 320 % grid->DefaultRowHeight());

    grid->SetRow(10);
    // Scrolling up instead puts the target row at the top.
    QCOMPARE(grid->TopRow(), 10);
    QCOMPARE(rectAtClick.top(), 0);

    // A visible row does not scroll.
    grid->SetRow(12);
    QCOMPARE(grid->TopRow(), 10);
}

void TestGrid::clickHandlerExceptionReachesTheCaller()
{
    const auto grid = newGrid(10);
    grid->OnClick = [](QObject *) { throw std::runtime_error("from the handler"); };
    // An exception from OnClick leaves SetRow to the caller, and the row has already changed to 7
    // by then.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, grid->SetRow(7));
    QCOMPARE(grid->Row(), 7);
}

void TestGrid::keysMoveTheRow_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("rowsMoved");
    QTest::addColumn<int>("pagesMoved");
    QTest::addColumn<int>("expectedClicks");

    // Moving the current row chooses nothing: the click waits for Enter or Space.
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << 1 << 0 << 0;
    QTest::newRow("up") << int(Qt::Key_Up) << 50 << -1 << 0 << 0;
    QTest::newRow("up at the first row") << int(Qt::Key_Up) << 0 << 0 << 0 << 0;
    QTest::newRow("down at the last row") << int(Qt::Key_Down) << 99 << 0 << 0 << 0;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << 0 << 1 << 0;
    // Page keys move by rowsThatFit rows, which the expectation multiplies by pagesMoved.
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 60 << 0 << -1 << 0;
    // From row 3, End moves 96 rows, to row 99, the last of 100.
    QTest::newRow("end") << int(Qt::Key_End) << 3 << 96 << 0 << 0;
    QTest::newRow("home") << int(Qt::Key_Home) << 30 << -30 << 0 << 0;
    QTest::newRow("enter") << int(Qt::Key_Return) << 7 << 0 << 0 << 1;
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << 7 << 0 << 0 << 1;
    QTest::newRow("space") << int(Qt::Key_Space) << 7 << 0 << 0 << 1;
}

void TestGrid::keysMoveTheRow()
{
    QFETCH(int, key);
    QFETCH(int, startRow);
    QFETCH(int, rowsMoved);
    QFETCH(int, pagesMoved);
    QFETCH(int, expectedClicks);

    const auto grid = newGrid(100);
    // The start row is also put at the top so that paging has room either way. SetRow runs before
    // the handler is attached, so its click is not counted.
    grid->SetRow(startRow);
    grid->SetTopRow(startRow);
    int clicks = 0;
    grid->OnClick = [&](QObject *) { ++clicks; };

    QTest::keyClick(grid.get(), Qt::Key(key));
    QCOMPARE(grid->Row(), startRow + rowsMoved + pagesMoved * rowsThatFit(*grid));
    QCOMPARE(clicks, expectedClicks);
}

void TestGrid::takesFocusInTheTabChain()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    layout->addWidget(edit);
    const auto grid = newGrid(3, true, &window);
    layout->addWidget(grid.get());
    window.show();
    window.activateWindow();
    // Waiting for the window to be active is needed before focus changes are reported by
    // focusWidget.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    edit->setFocus();
    // Tab from the edit lands on the grid, so the grid accepts focus from the tab chain.
    QTest::keyClick(edit, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), grid.get());
}

void TestGrid::clicks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QPoint>("press"); // x in pixels, y in default row heights
    QTest::addColumn<QPointF>("release");
    QTest::addColumn<int>("expectedClicks");

    QTest::newRow("press and release on a cell") << 3 << QPoint(60, 0) << QPointF(60, 0.5) << 1;
    // Releasing over another cell still completes the click.
    QTest::newRow("released on another cell") << 3 << QPoint(60, 0) << QPointF(180, 2.5) << 1;
    // Ten rows down is below the three rows but still inside the 320-px viewport, which counts.
    QTest::newRow("released below the rows, inside") << 3 << QPoint(60, 0) << QPointF(60, 10.0) << 1;
    // Releasing above the viewport cancels the click.
    QTest::newRow("released outside the grid") << 3 << QPoint(60, 0) << QPointF(60, -2.0) << 0;
    // A press at row 5.5 of three rows starts nothing, wherever the release lands.
    QTest::newRow("pressed below the last row") << 3 << QPoint(60, 5) << QPointF(60, 0.5) << 0;
    QTest::newRow("pressed on an empty grid") << 0 << QPoint(60, 0) << QPointF(60, 0.5) << 0;
}

void TestGrid::clicks()
{
    QFETCH(int, rows);
    QFETCH(QPoint, press);
    QFETCH(QPointF, release);
    QFETCH(int, expectedClicks);

    const auto grid = newGrid(rows);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    int clicks = 0;
    grid->OnClick = [&](QObject *) { ++clicks; };

    // The press's y gets 0.5 added to aim at the middle of its row, while the release's y is used
    // as given. No click may be raised on the press itself.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at(*grid, press.x(), press.y() + 0.5));
    QCOMPARE(clicks, 0);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at(*grid, int(release.x()), release.y()));
    QCOMPARE(clicks, expectedClicks);
}

void TestGrid::mouseDownComesBeforeAnythingElse()
{
    const auto grid = newGrid(5);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));

    // A snapshot of each OnMouseDown call: its arguments plus the Row and click count at that
    // moment, which shows what the grid had done before calling it.
    struct Press
    {
        Qt::MouseButton button;
        Qt::KeyboardModifiers shift;
        QPoint pos;
        int row;
        int clicks;
    };
    QList<Press> presses;
    int clicks = 0;
    // Switches the handler into selecting the row under the press, as a window might.
    bool select = false;
    grid->OnClick = [&](QObject *) { ++clicks; };
    grid->OnMouseDown = [&](QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        QCOMPARE(sender, grid.get());
        presses << Press{button, shift, QPoint(x, y), grid->Row(), clicks};
        if (select) {
            int col = -1;
            int row = -1;
            grid->MouseToCell(x, y, col, row);
            grid->SetRow(row);
        }
    };

    // The grid itself leaves the selection where it is on a press.
    const QPoint onRow2 = at(*grid, 150, 2.5);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, onRow2);
    QCOMPARE(presses.size(), 1);
    QCOMPARE(presses[0].button, Qt::LeftButton);
    QCOMPARE(presses[0].shift, Qt::ShiftModifier);
    QCOMPARE(presses[0].pos, onRow2);
    // A press alone leaves Row at 0.
    QCOMPARE(grid->Row(), 0);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, onRow2);
    QCOMPARE(clicks, 1);

    // A handler that selects: its SetRow raises a click, the release another.
    select = true;
    const QPoint onRow3 = at(*grid, 10, 3.5);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, onRow3);
    QCOMPARE(presses.size(), 2);
    // The handler saw Row 0 and one click, so OnMouseDown runs before the grid changes anything
    // for this press.
    QCOMPARE(presses[1].row, 0);
    QCOMPARE(presses[1].clicks, 1);
    QCOMPARE(grid->Row(), 3);
    // The handler's own SetRow(3) raised click 2, and the release below raises click 3.
    QCOMPARE(clicks, 2);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, onRow3);
    QCOMPARE(clicks, 3);
}

void TestGrid::handlerHidingTheWindowDuringAPress()
{
    QWidget window;
    window.resize(240, 320);
    const auto grid = newGrid(5, true, &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int clicks = 0;
    grid->OnClick = [&](QObject *) { ++clicks; };
    grid->OnMouseDown = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { window.hide(); };

    const QPoint onCell = at(*grid, 60, 1.5);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, onCell);
    // The handler hid the window during the press, so the grid is no longer visible when the
    // release arrives.
    QVERIFY(!grid->isVisible());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, onCell);
    QCOMPARE(clicks, 0);

    // Shown again, the grid carries nothing over from the interrupted press.
    grid->OnMouseDown = nullptr;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A lone release after the window is shown again does not complete the press the hide
    // interrupted.
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, onCell);
    QCOMPARE(clicks, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, onCell);
    QCOMPARE(clicks, 1);
}

void TestGrid::enterOnAnEmptyGridChoosesNothing()
{
    const auto grid = newGrid(0);
    int clicks = 0;
    grid->OnClick = [&](QObject *) { ++clicks; };
    // With no rows, neither selection keys nor movement keys choose anything or make a row
    // current.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Down, Qt::Key_End})
        QTest::keyClick(grid.get(), key);
    QCOMPARE(clicks, 0);
    QCOMPARE(grid->Row(), -1);
}

// --- Kinetic scrolling ---------------------------------------------------------

namespace {

// A grid of `rows` rows that scrolls kinetically, on screen, counting the
// presses and clicks it raises.
struct KineticGrid
{
    explicit KineticGrid(int rows)
        : grid(newGrid(rows))
    {
        grid->SetKineticScrolling(true);
        // Each click logs the Row current at that moment, and each press logs its point, so a test
        // can compare both lists.
        grid->OnClick = [this](QObject *) { clicks << grid->Row(); };
        grid->OnMouseDown = [this](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
            presses << QPoint(x, y);
        };
        // Shown at construction, but each test still waits for the window to be exposed before
        // dragging.
        grid->show();
    }
    // Waits until the list has stopped gliding.
    bool settles() const
    {
        // Waits up to ten seconds for the scroller to go idle and returns false on a timeout, so
        // QVERIFY reports a list that never stops.
        return QTest::qWaitFor([this] { return QScroller::scroller(grid.get())->state() == QScroller::Inactive; },
                               10000);
    }

    // grid is the first member and the only one set in the constructor; the lambdas reach clicks
    // and presses through this only when events arrive later.
    std::unique_ptr<TStringGrid> grid;
    QList<int> clicks;
    QList<QPoint> presses;
};

void addPointerRows()
{
    // Every kinetic test runs once with the mouse and once with a touch point, through
    // TestSupport's Pointer and Drag.
    QTest::addColumn<Pointer>("pointer");
    QTest::newRow("mouse") << Pointer::Mouse;
    QTest::newRow("finger") << Pointer::Finger;
}

} // namespace

void TestGrid::dragScrollsAndChoosesNothing_data()
{
    addPointerRows();
}

void TestGrid::dragScrollsAndChoosesNothing()
{
    QFETCH(Pointer, pointer);
    KineticGrid k(100);
    QVERIFY(QTest::qWaitForWindowExposed(k.grid.get()));
    QWidget *const viewport = k.grid->viewport();
    const int rowHeight = k.grid->DefaultRowHeight();

    // A drag up by ten rows, held before the lift: the rows follow the
    // finger and stop with it.
    Drag(viewport, pointer, at(*k.grid, 100, 12.5), at(*k.grid, 100, 2.5), 20, 20, 200);
    QVERIFY(k.settles());
    // The drag covers 12.5 - 2.5 = 10 rows, and a drift of one row either way is accepted.
    QVERIFY2(qAbs(k.grid->TopRow() - 10) <= 1, qPrintable(QString::number(k.grid->TopRow())));
    QCOMPARE(k.presses, QList<QPoint>());
    QCOMPARE(k.clicks, QList<int>());
    // A drag raises no press and no click, and row 0 stays current.
    QCOMPARE(k.grid->Row(), 0);

    // A quick flick up glides on past where the finger left off.
    const int before = k.grid->TopRow();
    Drag(viewport, pointer, QPoint(100, 8 * rowHeight), QPoint(100, 2 * rowHeight), 6, 5);
    // TopRow is recorded right after Drag returns; after gliding it must be more than two rows
    // further on.
    const int atLift = k.grid->TopRow();
    QVERIFY(k.settles());
    QVERIFY2(k.grid->TopRow() > atLift + 2,
             qPrintable(QStringLiteral("%1 at the lift, %2 after").arg(atLift).arg(k.grid->TopRow())));
    QVERIFY(atLift > before);
    QCOMPARE(k.clicks, QList<int>());

    // And a drag down brings the first row back; the list stops there.
    for (int i = 0; i < 4 && k.grid->TopRow() > 0; ++i) {
        Drag(viewport, pointer, QPoint(100, 20), QPoint(100, 300), 6, 5);
        QVERIFY(k.settles());
    }
    QCOMPARE(k.grid->TopRow(), 0);
    QCOMPARE(k.presses, QList<QPoint>());
    QCOMPARE(k.clicks, QList<int>());
}

void TestGrid::tapCountsWhereTheFingerWentDown_data()
{
    addPointerRows();
}

void TestGrid::tapCountsWhereTheFingerWentDown()
{
    QFETCH(Pointer, pointer);
    KineticGrid k(100);
    QVERIFY(QTest::qWaitForWindowExposed(k.grid.get()));
    // With TopRow at 20, 3.5 rows down is row 23.
    k.grid->SetTopRow(20);
    // Replaces the KineticGrid's press handler with one that also makes the row under the press
    // current.
    k.grid->OnMouseDown = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        k.presses << QPoint(x, y);
        int col = -1;
        int row = -1;
        k.grid->MouseToCell(x, y, col, row);
        k.grid->SetRow(row);
    };

    // Nothing counts while the finger is down: it may still become a drag.
    const QPoint onRow23 = at(*k.grid, 150, 3.5);
    if (pointer == Pointer::Mouse) {
        QTest::mousePress(k.grid->viewport(), Qt::LeftButton, {}, onRow23);
        QCOMPARE(k.presses, QList<QPoint>());
        // A one-pixel move, which must not turn the tap into a drag.
        QTest::mouseMove(k.grid->viewport(), onRow23 + QPoint(1, 1), 30);
        QCOMPARE(k.presses, QList<QPoint>());
        QTest::mouseRelease(k.grid->viewport(), Qt::LeftButton, {}, onRow23 + QPoint(1, 1), 30);
    } else {
        Drag(k.grid->viewport(), pointer, onRow23, onRow23 + QPoint(1, 1), 1, 30);
    }
    // Then the press, where it went down, and its click on the row under it.
    QCOMPARE(k.presses, QList<QPoint>{onRow23});
    QCOMPARE(k.grid->Row(), 23);
    // Two clicks on row 23: one from the handler's SetRow and one from the tap itself.
    QCOMPARE(k.clicks, QList<int>({23, 23}));
    // The tap did not scroll the list.
    QCOMPARE(k.grid->TopRow(), 20);
}

void TestGrid::pressOnAGlidingListOnlyStopsIt()
{
    KineticGrid k(1000);
    QVERIFY(QTest::qWaitForWindowExposed(k.grid.get()));
    Drag(k.grid->viewport(), Pointer::Mouse, QPoint(100, 300), QPoint(100, 60), 6, 5);
    // Waits until the flick has left the list gliding, so the click below lands during the glide.
    QTRY_VERIFY(QScroller::scroller(k.grid.get())->state() == QScroller::Scrolling);
    // That click only stops the glide: it raises neither a press nor a click.
    QTest::mouseClick(k.grid->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
    QVERIFY(k.settles());
    const int stoppedAt = k.grid->TopRow();
    QTest::qWait(100);
    // A moment later TopRow has not moved, so the list really stopped rather than slowing.
    QCOMPARE(k.grid->TopRow(), stoppedAt);
    QCOMPARE(k.presses, QList<QPoint>());
    QCOMPARE(k.clicks, QList<int>());

    // The next tap counts again.
    QTest::mouseClick(k.grid->viewport(), Qt::LeftButton, {}, QPoint(100, 5));
    QCOMPARE(k.presses, QList<QPoint>{QPoint(100, 5)});
    QCOMPARE(k.clicks.size(), 1);
}

void TestGrid::dragOverAShortListChoosesNothing_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("up") << QPoint(100, 60) << QPoint(100, 10);
    QTest::newRow("sideways") << QPoint(40, 10) << QPoint(200, 12);
    // A slow drag of exactly the toolkit's start-drag distance is also no tap.
    QTest::newRow("a little, slowly") << QPoint(100, 30) << QPoint(100, 30 + QApplication::startDragDistance());
}

void TestGrid::dragOverAShortListChoosesNothing()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    // Three rows: nothing to scroll, and still no choice.
    KineticGrid k(3);
    QVERIFY(QTest::qWaitForWindowExposed(k.grid.get()));
    Drag(k.grid->viewport(), Pointer::Mouse, from, to, 5, 20);
    QVERIFY(k.settles());
    QCOMPARE(k.presses, QList<QPoint>());
    QCOMPARE(k.clicks, QList<int>());
    // Three rows fit, so the list never scrolls.
    QCOMPARE(k.grid->TopRow(), 0);
}

// --- Painting ----------------------------------------------------------------

void TestGrid::canvasPreparedForEachCell_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("selected");
    // For selected rows, the expected brush comes from the palette's Highlight, so the table
    // leaves it invalid.
    QTest::addColumn<QColor>("brush"); // when not selected
    QTest::addColumn<QColor>("fontColor");
    QTest::addColumn<bool>("bold");

    // Column 0 has its own colour, text colour and bold font; column 1 none.
    QTest::newRow("own colours") << 0 << 0 << false << kMoneyGreen << kBlue << true;
    // An invalid font colour means the palette's Text colour is expected.
    QTest::newRow("grid colours") << 1 << 0 << false << kCream << QColor() << false;
    QTest::newRow("current row, own colours") << 0 << 1 << true << QColor() << QColor() << true;
    QTest::newRow("current row, grid colours") << 1 << 1 << true << QColor() << QColor() << false;
    QTest::newRow("below the current row") << 0 << 2 << false << kMoneyGreen << kBlue << true;
}

void TestGrid::canvasPreparedForEachCell()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(bool, selected);
    QFETCH(QColor, brush);
    QFETCH(QColor, fontColor);
    QFETCH(bool, bold);

    const auto grid = newGrid(3);
    grid->SetColor(kCream);
    grid->Columns()[0].Color = kMoneyGreen;
    grid->Columns()[0].Font.Color = kBlue;
    grid->Columns()[0].Font.setBold(true);
    // Row 1 is the current row, drawn with gdSelected.
    grid->SetRow(1);

    struct Seen
    {
        QColor brush;
        QColor fontColor;
        QFont font;
        TGridDrawState state;
    };
    std::map<std::pair<int, int>, Seen> seen;
    // The canvas is read inside the handler, so the values seen are those the grid prepared for
    // that cell before calling it.
    grid->OnDrawCell = [&](QObject *sender, int aCol, int aRow, const QRect &, TGridDrawState state) {
        QCOMPARE(sender, grid.get());
        TCanvas *canvas = grid->Canvas();
        seen[{aCol, aRow}] = Seen{canvas->Brush.Color, canvas->Font.Color, canvas->Font, state};
    };
    // grab() paints the widget offscreen, running OnDrawCell for the visible cells without showing
    // the grid.
    grid->grab();

    QVERIFY(seen.count({col, row}));
    const Seen cell = seen[{col, row}];
    const QPalette palette = grid->palette();
    QCOMPARE(cell.brush, selected ? palette.color(QPalette::Highlight) : brush);
    QCOMPARE(cell.fontColor, selected ? palette.color(QPalette::HighlightedText)
                             : fontColor.isValid() ? fontColor : palette.color(QPalette::Text));
    QCOMPARE(cell.state.testFlag(gdSelected), selected);
    QCOMPARE(cell.font.bold(), bold);
    // Only bold and colour come from the column font; the family and size stay the grid's own.
    QCOMPARE(cell.font.family(), grid->font().family());
    QCOMPARE(cell.font.pointSize(), grid->font().pointSize());
}

void TestGrid::defaultDrawingAndGridLines()
{
    const auto grid = newGrid(3);
    grid->SetColor(kCream);
    grid->Columns()[0].Color = kMoneyGreen;
    // A white column 1 shows any text that spills over from column 0 as ink.
    grid->Columns()[1].Color = Qt::white;
    // A hundred Ws cannot fit into column 0's 120 pixels, so clipping is what keeps them out of
    // column 1.
    grid->SetCells(0, 0, QString(100, QLatin1Char('W')));
    grid->SetCells(1, 0, QString());
    grid->SetCells(1, 2, QString());
    grid->SetRow(1);
    // Drawn after the default drawing, clipped to its cell, under the lines.
    grid->OnDrawCell = [&](QObject *, int aCol, int aRow, const QRect &rect, TGridDrawState) {
        if (aCol == 1 && aRow == 2) {
            grid->Canvas()->Brush.Color = Qt::red;
            // The fill reaches 30 px past the cell on every side; only clipping keeps it inside.
            grid->Canvas()->FillRect(rect.adjusted(-30, -30, 30, 30));
        }
    };
    const QImage image = grid->grab().toImage();
    const int h = grid->DefaultRowHeight();
    const auto pixel = [&](int x, int y) { return QColor(image.pixel(x, y)); };

    QCOMPARE(pixel(5, h - 3), kMoneyGreen);                  // below the text, inside the cell
    // In the current row the highlight replaces column 1's own white.
    QCOMPARE(pixel(200, h + h / 2), grid->palette().color(QPalette::Highlight));
    // With auto-fill, column 0 spans 0–119, so x = 119 is its right edge line.
    QCOMPARE(pixel(119, h / 2), kSilver);                    // right edge of column 0
    QCOMPARE(pixel(239, h / 2), kSilver);                    // right edge of column 1
    QCOMPARE(pixel(60, h - 1), kSilver);                     // bottom edge of row 0
    // There are only three rows; below them the grid's own colour shows.
    QCOMPARE(pixel(60, 3 * h + 10), kCream);                 // no cells down here
    QCOMPARE(pixel(200, 2 * h + h / 2), QColor(Qt::red));    // handler's fill
    // The bottom line of row 2, at 3h - 1, is drawn over the handler's red.
    QCOMPARE(pixel(200, 3 * h - 1), kSilver);                // lines over the handler's fill
    // Column 0 of row 2 stays green although the red fill spilled 30 px to the left.
    QCOMPARE(pixel(60, 2 * h + h / 2), kMoneyGreen);         // handler clipped to its cell

    // Text is drawn, and clipped at its cell: column 1 of row 0 stays white.
    bool inkInColumn0 = false;
    bool inkInColumn1 = false;
    // The scan stops above row 0's bottom line, and its x ranges skip the edge lines at 119 and
    // 239.
    for (int y = 0; y < h - 1; ++y) {
        for (int x = 0; x < 119; ++x)
            inkInColumn0 |= pixel(x, y) != kMoneyGreen;
        for (int x = 120; x < 239; ++x)
            inkInColumn1 |= pixel(x, y) != QColor(Qt::white);
    }
    QVERIFY(inkInColumn0);
    QVERIFY(!inkInColumn1);
}

void TestGrid::hundredThousandRowsPaintOnlyTheVisibleOnes()
{
    constexpr int kRows = 100000;
    const auto grid = newGrid(0);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));

    // The rows are added one at a time while the grid is shown, so each addition runs through the
    // grid's layout code.
    for (int r = 0; r < kRows; ++r) {
        grid->SetRowCount(grid->RowCount() + 1);
        grid->SetCells(0, r, QString::number(r));
        grid->SetCells(1, r, QStringLiteral("row %1").arg(r));
    }
    QCOMPARE(grid->RowCount(), kRows);
    QCOMPARE(grid->Cells(1, kRows - 1), QStringLiteral("row %1").arg(kRows - 1));

    std::set<int> drawnRows;
    int drawnCells = 0;
    grid->OnDrawCell = [&](QObject *, int, int aRow, const QRect &, TGridDrawState) {
        drawnRows.insert(aRow);
        ++drawnCells;
    };
    // Counts the partly shown row below the last one that fits.
    const int visible = rowsThatFit(*grid) + 1; // the last one partly
    grid->grab();
    QCOMPARE(*drawnRows.begin(), 0);
    // Only the rows on screen were drawn, and at most two cells for each of them.
    QVERIFY(*drawnRows.rbegin() < visible);
    QVERIFY(drawnCells <= 2 * visible);

    drawnRows.clear();
    // Making the last row current scrolls it to the bottom, so the rows drawn then run from TopRow
    // to the end.
    grid->SetRow(kRows - 1);
    grid->grab();
    QCOMPARE(*drawnRows.rbegin(), kRows - 1);
    QCOMPARE(*drawnRows.begin(), grid->TopRow());
    // The last row ends up fully visible at the bottom: TopRow = 100000 - rowsThatFit.
    QCOMPARE(grid->TopRow(), kRows - rowsThatFit(*grid));
}

// --- DrawText ----------------------------------------------------------------

void TestGrid::drawTextHeight_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("widthOf"); // the rectangle is as wide as this text; empty: wide
    QTest::addColumn<uint>("format");
    QTest::addColumn<int>("expectedLines");

    const uint wrap = DT_WORDBREAK | DT_EXPANDTABS;
    QTest::newRow("one line") << QStringLiteral("Fj") << QString() << wrap << 1;
    QTest::newRow("fits exactly") << QStringLiteral("alpha beta") << QStringLiteral("alpha beta") << wrap << 1;
    QTest::newRow("wraps to two") << QStringLiteral("alpha beta gamma") << QStringLiteral("alpha beta") << wrap << 2;
    QTest::newRow("wraps to three") << QStringLiteral("one two three") << QStringLiteral("three") << wrap << 3;
    QTest::newRow("line feed") << QStringLiteral("alpha\nbeta") << QString() << wrap << 2;
    QTest::newRow("carriage return, line feed") << QStringLiteral("alpha\r\nbeta") << QString() << wrap << 2;
    // The empty line between counts as a line of its own: three lines.
    QTest::newRow("empty line between") << QStringLiteral("a\n\nb") << QString() << wrap << 3;
    QTest::newRow("tabs on one line") << QStringLiteral("a\tb\tc") << QString() << wrap << 1;
    // Expanded, the tab reaches past the width of "abcd", so "b" wraps to a second line.
    QTest::newRow("expanded tab wraps") << QStringLiteral("a\tb") << QStringLiteral("abcd") << wrap << 2;
    // Without DT_EXPANDTABS the tab is as wide as a space and the text fits on one line.
    QTest::newRow("unexpanded tab is a space") << QStringLiteral("a\tb") << QStringLiteral("abcd") << uint(DT_WORDBREAK) << 1;
    QTest::newRow("no word break") << QStringLiteral("alpha beta gamma") << QStringLiteral("alpha") << uint(DT_EXPANDTABS) << 1;
    // DT_SINGLELINE ignores the line feed.
    QTest::newRow("single line") << QStringLiteral("a\nb") << QString() << uint(DT_SINGLELINE) << 1;
    // Empty text has a height of 0, not one line.
    QTest::newRow("empty text") << QString() << QString() << wrap << 0;
}

void TestGrid::drawTextHeight()
{
    QFETCH(QString, text);
    QFETCH(QString, widthOf);
    QFETCH(uint, format);
    QFETCH(int, expectedLines);

    QImage image = whiteImage(400, 200);
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font(), &image);
    // The extra pixel keeps a text of exactly that width from wrapping because of rounding.
    const int width = widthOf.isEmpty() ? 400 : metrics.horizontalAdvance(widthOf) + 1;
    QRect rect(0, 0, width, 200);

    // The height returned is the number of lines times the font's line height.
    QCOMPARE(DrawText(painter, text, rect, format), expectedLines * metrics.height());
    // Without DT_CALCRECT the rectangle is left as it was.
    QCOMPARE(rect, QRect(0, 0, width, 200));
}

void TestGrid::drawTextClips_data()
{
    QTest::addColumn<uint>("format");
    QTest::addColumn<bool>("inkOutside");

    QTest::newRow("clipped") << uint(DT_WORDBREAK | DT_EXPANDTABS) << false;
    QTest::newRow("not clipped") << uint(DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP) << true;
}

void TestGrid::drawTextClips()
{
    QFETCH(uint, format);
    QFETCH(bool, inkOutside);

    QImage image = whiteImage(200, 200);
    QPainter painter(&image);
    painter.setPen(Qt::red);
    const int lineHeight = QFontMetrics(painter.font(), &image).height();
    // Three lines of text into a box one line high.
    QRect rect(20, 20, 100, lineHeight);
    // The returned height counts every line, the ones clipped away included.
    const int height = DrawText(painter, QStringLiteral("alpha beta gamma delta epsilon zeta eta theta"), rect, format);
    // The painter is ended before the pixels are read.
    painter.end();
    QVERIFY(height >= 3 * lineHeight);

    bool redInside = false;
    bool anyOutside = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (rect.contains(x, y))
                redInside |= qRed(pixel) > 200 && qGreen(pixel) < 80;
            else
                anyOutside |= isInk(pixel);
        }
    }
    QVERIFY2(redInside, "the text is not drawn in the painter's pen");
    QCOMPARE(anyOutside, inkOutside);
}

void TestGrid::drawTextTabStops()
{
    // Scans columns left to right and returns the first one with ink, or -1 on a blank image.
    const auto leftmostInk = [](const QImage &image) {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (isInk(image.pixel(x, y)))
                    return x;
        return -1;
    };
    const auto draw = [](unsigned format) {
        QImage image = whiteImage(300, 40);
        QPainter painter(&image);
        QRect rect(0, 0, 300, 40);
        DrawText(painter, QStringLiteral("\tX"), rect, format);
        return image;
    };

    QImage probe = whiteImage(1, 1);
    // A tab stop is 8 average character widths of the painter's default font, measured with a
    // throwaway painter on a 1 x 1 image.
    const int stop = 8 * QFontMetrics(QPainter(&probe).font(), &probe).averageCharWidth();
    const int expanded = leftmostInk(draw(DT_WORDBREAK | DT_EXPANDTABS));
    // A pixel or so before the stop, and up to three pixels after it, allow for the glyph's side
    // bearing.
    QVERIFY2(expanded >= stop - 1 && expanded < stop + 4, qPrintable(QString::number(expanded)));
    // Without expansion the X starts well before half a stop.
    QVERIFY(leftmostInk(draw(DT_WORDBREAK)) < stop / 2);
}

void TestGrid::drawTextBreaksALongWord()
{
    QImage image = whiteImage(300, 300);
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font(), &image);
    // The rectangle is only as wide as "Pneumo", so the 45-letter word must be broken inside
    // itself.
    const int width = metrics.horizontalAdvance(QStringLiteral("Pneumo"));
    QRect rect(0, 0, width, 300);
    const int height = DrawText(painter, QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis"), rect,
                                DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP);
    painter.end();

    // The height is a whole number of lines, at least four.
    QCOMPARE(height % metrics.height(), 0);
    QVERIFY(height >= 4 * metrics.height());
    // With DT_NOCLIP any line wider than the rectangle would show as ink; the scan starts one
    // pixel past the width.
    for (int y = 0; y < image.height(); ++y)
        for (int x = width + 1; x < image.width(); ++x)
            QVERIFY2(!isInk(image.pixel(x, y)), "a line runs past the rectangle");
}

void TestGrid::drawTextCalcRectDrawsNothing()
{
    QImage image = whiteImage(200, 200);
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font(), &image);
    const int width = metrics.horizontalAdvance(QStringLiteral("alpha beta")) + 1;
    // Only 5 px high: DT_CALCRECT must grow the rectangle to the text.
    QRect rect(10, 10, width, 5);

    const int height = DrawText(painter, QStringLiteral("alpha beta gamma"), rect,
                                DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    painter.end();
    QCOMPARE(height, 2 * metrics.height());
    QCOMPARE(rect.topLeft(), QPoint(10, 10));
    // The rectangle keeps its top-left corner, takes the measured height, and is no wider than
    // before.
    QCOMPARE(rect.height(), height);
    QVERIFY(rect.width() <= width);
    // Measuring drew nothing: the image still equals a fresh white one.
    QCOMPARE(image, whiteImage(200, 200));
}

void TestGrid::drawTextRejectsUnknownFlags()
{
    QImage image = whiteImage(10, 10);
    QPainter painter(&image);
    QRect rect(0, 0, 10, 10);
    // A flag value named centre here, which DrawText does not accept; it must throw
    // std::invalid_argument rather than ignore it.
    const unsigned centre = 0x1;
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, DrawText(painter, QStringLiteral("x"), rect, centre));
}

void TestGrid::defaultRowHeightIsALineOfTextAndSeven_data()
{
    // 0 keeps the toolkit's font; 8 and 30 px check that the rule scales with small and large
    // fonts.
    QTest::addColumn<int>("pixelSize"); // of the grid's font; 0 keeps the toolkit's
    QTest::newRow("the toolkit's font") << 0;
    QTest::newRow("8 px") << 8;
    QTest::newRow("30 px") << 30;
}

void TestGrid::defaultRowHeightIsALineOfTextAndSeven()
{
    QFETCH(int, pixelSize);
    const auto grid = newGrid(3);
    if (pixelSize > 0) {
        QFont font = grid->font();
        font.setPixelSize(pixelSize);
        grid->setFont(font);
    }
    grid->show();
    // DefaultRowHeight is read once the grid is on screen, after the font change has reached it.
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    // The expected height is one line of the grid's font plus 7 pixels.
    const int height = QFontMetrics(grid->font()).height() + 7;
    QCOMPARE(grid->DefaultRowHeight(), height);
    // Every row starts at it, and is drawn so: each row's bottom line lies
    // that far below the one above.
    const QImage image = grid->grab().toImage();
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(grid->RowHeights(row), height);
        // Each row's silver line falls on its last pixel, and the pixel above it is not silver, so
        // every row is drawn at that height.
        QCOMPARE(QColor(image.pixel(60, (row + 1) * height - 1)), kSilver);
        QVERIFY(QColor(image.pixel(60, (row + 1) * height - 2)) != kSilver);
    }
}

// QTEST_MAIN supplies main and runs the private slots in the order they are declared; the moc
// include builds the Q_OBJECT class defined in this file.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
