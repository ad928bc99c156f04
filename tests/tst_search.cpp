// The search window: its status list, the search itself, the result grid
// and the hand-back of a chosen code to the main window's display.

#include "support/ProgramTest.h"
#include "support/TestSupport.h"

#include "data/Sqlite3Dataset.h"
#include "platform/Actions.h"
#include "platform/DrawText.h"
#include "platform/FreeButton.h"
#include "platform/WinApi.h"
#include "ui/MainWindow.h"
#include "ui/SearchWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QtTest>

#include <memory>

// Qt Test case for the search window, built on ProgramTest, whose constructor takes the fixture
// table as rows of five texts; each slot drives the real frmMain and frmFind through mouse and key
// events and checks what they show.
class TestSearch : public ProgramTest
{
    Q_OBJECT

public:
    TestSearch();

private slots:
    void searchResultLeavesTheLongTextsOut_data();
    void searchResultLeavesTheLongTextsOut();
    void codePrefixOf_data();
    void codePrefixOf();
    void handedBackCode_data();
    void handedBackCode();

    void statusListHoldsAllThenTheDatabaseStatuses();
    void windowKeepsItsDesignedSize();
    void search_data();
    void search();
    void statusFilterThenBackToAll();
    void noMatchLeavesAnEmptyGrid();
    void gridColoursAndCurrentRow();
    void longNamesWrapAndASecondSearchResetsHeights();
    void aFailedSearchKeepsThePreviousResult();

    void tapHandsTheCodeBack_data();
    void tapHandsTheCodeBack();
    void tapBelowTheLastRowPicksTheLastRow();
    void tapOnAnEmptyGridKeepsTheEarlierChoice();
    void closingWithoutAChoicePutsBackTheLastCode();
    void closingTheWindowClosesAnOpenDataset_data();
    void closingTheWindowClosesAnOpenDataset();
    void everythingSurvivesClosingAndReopening();

private:
    // Runs the main window's search command with `inside` while the search
    // window is up; `inside` must close it.
    void withSearchWindow(const std::function<void()> &inside);
    // Sets both the text and the status index before clicking, so every call replaces both. The
    // default index 0 is the first entry of the status list, which takes every status. Callers
    // check the grid straight after the click, so the search runs within it.
    void runSearch(const QString &text, int statusIndex = 0);
    // Reads column 0 of the grid in row order, so comparisons check the order of the result too;
    // an empty grid gives an empty list.
    QStringList codes() const;
};

// Too wide for the 120-pixel name column, so it forces a wrapped, taller row; it is stored under
// E445.
static const QString LongName =
    "Эфиры глицерина и смоляных кислот, полученные из живицы, древесной смолы и талловой канифоли";

// Results come back in the order of these rows: the empty-text row of search_data is this list
// without E999. E999, with a null name and status, is never found, yet it gives the status list
// its NULL entry. " E101 " gives the empty-text status and checks trimming. "E" and "E12345" are
// the edge cases of the hand-back.
TestSearch::TestSearch()
    : ProgramTest({
          {"E100", "Куркумин", "ЕС и США", "", ""},
          {"E330", "Лимонная кислота", "ЕС", "", ""},
          {"E260", "Уксусная кислота", "ЕС", "", ""},
          {"E160a", "Каротины (Carotenes)", "США", "", ""},
          {"E999", QString(), QString(), "", ""},
          {" E101 ", "Рибофлавин", "", "", ""},
          {"E", "Только буква", "ЕС", "", ""},
          {"E12345", "Длинный код", "ЕС", "", ""},
          {"E200", "Сорбиновая 50% кислота", "ЕС", "", ""},
          {"E201", "Кавычки \"и\" апостроф'ы", "ЕС", "", ""},
          {"E445", LongName, "ЕС", "", ""},
          // Lettered codes, one stored with Cyrillic look-alikes, and a name
          // with digits in it.
          {"E160c", "Экстракт паприки", "ЕС", "", ""},
          {"Е150с", "Сахарный колер III", "ЕС", "", ""},
          {"E160a(ii)", "Бета-каротин из водорослей", "США", "", ""},
          {"E1201", "Поливинилпирролидон", "ЕС", "", ""},
          {"E954", "Сахарин, слаще сахара в 300-500 раз", "ЕС", "", ""},
          {"E472e", "Моно- и диглицериды", "ЕС", "", ""},
      })
{
}

void TestSearch::withSearchWindow(const std::function<void()> &inside)
{
    bool ran = false;
    // Registered before the click, because the click opens frmFind modally and returns only once
    // it has closed; `inside` runs within that modal loop, and `ran` proves the window really came
    // up.
    WhenModal(frmFind, [&] {
        ran = true;
        inside();
    });
    QTest::mouseClick(frmMain->FreeButton(13), Qt::LeftButton);
    QVERIFY(ran);
    QVERIFY(!frmFind->isVisible());
}

void TestSearch::runSearch(const QString &text, int statusIndex)
{
    frmFind->txtFind->setText(text);
    frmFind->boxStatus->setCurrentIndex(statusIndex);
    // Text and status must already be in place here, because FreeButton1 reads them when it starts
    // the search.
    QTest::mouseClick(frmFind->FreeButton1, Qt::LeftButton);
}

QStringList TestSearch::codes() const
{
    QStringList result;
    for (int row = 0; row < frmFind->StringGrid1->RowCount(); ++row)
        result << frmFind->StringGrid1->Cells(0, row);
    return result;
}

void TestSearch::searchResultLeavesTheLongTextsOut_data()
{
    // Index 0 is every status; index 2 is the single status "ЕС", the third entry of the status
    // list.
    QTest::addColumn<int>("statusIndex");
    QTest::newRow("every status") << 0;
    QTest::newRow("one status") << 2;
}

void TestSearch::codePrefixOf_data()
{
    // The rows give the rule: blanks around are trimmed, the text is upper-cased, the Cyrillic
    // look-alikes Е, С, А and І become Latin, and E is prepended when missing, so "е160а" gives
    // "E160A". Anything else gives a null result: E with no digits, letters first, a blank inside,
    // a wildcard or quote, another Cyrillic letter, non-ASCII digits or a doubled E.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prefix"); // null: not shaped like a code
    QTest::newRow("digits") << "160" << "E160";
    QTest::newRow("one digit") << "1" << "E1";
    QTest::newRow("E and digits") << "E1201" << "E1201";
    QTest::newRow("lower e") << "e472e" << "E472E";
    QTest::newRow("Cyrillic Е and С") << "Е160С" << "E160C";
    QTest::newRow("Cyrillic lower е and а") << "е160а" << "E160A";
    QTest::newRow("letter") << "160c" << "E160C";
    QTest::newRow("roman numeral") << "E160a(ii)" << "E160A(II)";
    QTest::newRow("roman numeral, Cyrillic і") << "Е160а(іі)" << "E160A(II)";
    QTest::newRow("roman numeral open") << "160a(i" << "E160A(I";
    QTest::newRow("bracket open") << "160a(" << "E160A(";
    QTest::newRow("blanks around") << "  160c\t" << "E160C";
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("E alone") << "E" << QString();
    QTest::newRow("letters first") << "c160" << QString();
    QTest::newRow("a word") << "кислота" << QString();
    QTest::newRow("blank inside") << "E 160" << QString();
    QTest::newRow("wildcard percent") << "160%" << QString();
    QTest::newRow("wildcard underscore") << "160_" << QString();
    QTest::newRow("quote") << "160'" << QString();
    QTest::newRow("other Cyrillic letter") << "160д" << QString();
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\u0661\u0666\u0660") << QString();
    QTest::newRow("two Es") << "EE160" << QString();
}

void TestSearch::codePrefixOf()
{
    QFETCH(QString, text);
    QFETCH(QString, prefix);
    const QString actual = CodePrefixOf(text);
    // Checked on its own because QCOMPARE treats a null and an empty QString as equal, while here
    // null means "not a code".
    QCOMPARE(actual.isNull(), prefix.isNull());
    QCOMPARE(actual, prefix);
}

void TestSearch::searchResultLeavesTheLongTextsOut()
{
    // The dataset holds a whole result while the grid fills: a search of
    // everything must not hold every entry's comments and description too.
    QFETCH(int, statusIndex);
    // Built with a null text, so the statement selects every name, restricted only by the status
    // index.
    const TSearchStatement statement = SearchStatement(QString(), statusIndex, "ЕС");
    TSqlite3Dataset dataset(nullptr, "Sqlite3Dataset1");
    dataset.SetFileName(DatabaseBesideExecutable());
    dataset.SetSQL(statement.SQL);
    dataset.SetParamValues(statement.ParamValues);
    dataset.Open();
    // At least one row was read, so the field checks below run against a real result.
    QVERIFY(!dataset.EndOfRows());
    // The grid fills its two columns from these two fields, in this order.
    QCOMPARE(dataset.FieldIndex("code"), 0);
    QCOMPARE(dataset.FieldIndex("title"), 1);
    // FieldIndex throws EDatabaseError for a field the select list lacks, so these checks prove
    // the long texts were never fetched.
    for (const char *field : {"comments", "descr"})
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, dataset.FieldIndex(field));
}

void TestSearch::handedBackCode_data()
{
    // The rows give the rule: whitespace, tabs and line breaks are trimmed, then one leading E,
    // Latin or Cyrillic, is dropped with no length limit, so "E12345" gives "12345". A code that
    // is only E or only blanks gives an empty text.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("handed");
    QTest::newRow("E100") << "E100" << "100";
    QTest::newRow("blanks around") << " E100 " << "100";
    QTest::newRow("tab and newline") << "\tE160a\r\n" << "160a";
    QTest::newRow("letter only") << "E" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blanks only") << "   " << "";
    QTest::newRow("long") << "E12345" << "12345";
    QTest::newRow("cyrillic E") << "Е100" << "100";
}

void TestSearch::handedBackCode()
{
    QFETCH(QString, stored);
    QFETCH(QString, handed);
    QCOMPARE(HandedBackCode(stored), handed);
}

void TestSearch::statusListHoldsAllThenTheDatabaseStatuses()
{
    // Index 4 holds the empty-text status, the one " E101 " carries; index 5 holds the NULL one,
    // carried by E999.
    QStringList items;
    for (int i = 0; i < frmFind->boxStatus->count(); ++i)
        items << frmFind->boxStatus->itemText(i);
    // NULL and empty text are two distinct values, both shown empty.
    QCOMPARE(items, QStringList({"Все", "ЕС и США", "ЕС", "США", "", ""}));
    // The list starts on the first entry, which takes every status.
    QCOMPARE(frmFind->boxStatus->currentIndex(), 0);
    // Not editable, so the index always stays on one of the listed entries.
    QVERIFY(!frmFind->boxStatus->isEditable());
    // The statuses were read when the window was created, and the dataset was closed again
    // afterwards.
    QVERIFY(!frmFind->Sqlite3Dataset1->Active());
}

void TestSearch::windowKeepsItsDesignedSize()
{
    // The screen size decides which of the two layouts applies.
    const QSize screen(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    withSearchWindow([&screen] {
        if (screen == QSize(240, 320)) {
            QCOMPARE(frmFind->size(), QSize(240, 320));
            QCOMPARE(frmFind->StringGrid1->geometry(), QRect(0, 0, 240, 217));
            QCOMPARE(frmFind->StatusBar1->geometry(), QRect(0, 217, 240, 23));
        } else {
            // Lower than designed: the window fits the screen, the grid takes
            // what is left and the record count stays in sight at the foot.
            QCOMPARE(frmFind->size(), QSize(240, 240));
            QCOMPARE(frmFind->StringGrid1->geometry(), QRect(0, 0, 240, 137));
            QCOMPARE(frmFind->StatusBar1->geometry(), QRect(0, 137, 240, 23));
        }
        frmFind->Close();
    });
    // Closing the search window leaves the main window still filling the whole screen.
    QCOMPARE(frmMain->size(), QSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
}

void TestSearch::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("statusIndex");
    QTest::addColumn<QStringList>("found");
    // Status indexes follow the status list: 0 takes every status, 1 "ЕС и США", 2 "ЕС", 3 "США",
    // 4 the empty text. The text is matched against names without regard to case, in Cyrillic and
    // Latin alike, with % and _ as wildcards and a trailing blank kept as part of the pattern.
    QTest::newRow("empty text lists every named entry")
        << "" << 0
        << QStringList{"E100", "E330", "E260", "E160a", " E101 ", "E", "E12345", "E200", "E201", "E445",
                       "E160c", "Е150с", "E160a(ii)", "E1201", "E954", "E472e"};
    QTest::newRow("cyrillic lower finds capital") << "куркумин" << 0 << QStringList{"E100"};
    QTest::newRow("cyrillic upper finds lower") << "КИСЛОТА" << 0 << QStringList{"E330", "E260", "E200"};
    QTest::newRow("latin lower") << "carot" << 0 << QStringList{"E160a"};
    QTest::newRow("latin upper") << "CAROTENES" << 0 << QStringList{"E160a"};
    QTest::newRow("spaces are part of the pattern") << "куркумин " << 0 << QStringList();
    QTest::newRow("percent is a wildcard") << "лимон%кисл" << 0 << QStringList{"E330"};
    QTest::newRow("underscore is a wildcard") << "к_рк" << 0 << QStringList{"E100"};
    QTest::newRow("apostrophe is plain") << "апостроф'" << 0 << QStringList{"E201"};
    QTest::newRow("double quote is plain") << "\"и\"" << 0 << QStringList{"E201"};
    QTest::newRow("status ЕС") << "кислота" << 2 << QStringList{"E330", "E260", "E200"};
    QTest::newRow("status США") << "" << 3 << QStringList{"E160a", "E160a(ii)"};
    QTest::newRow("empty status") << "" << 4 << QStringList{" E101 "};

    // A text shaped like a code finds the codes it begins, besides the names.
    QTest::newRow("code 160c") << "160c" << 0 << QStringList{"E160c"};
    QTest::newRow("code Е160С, Cyrillic") << "Е160С" << 0 << QStringList{"E160c"};
    QTest::newRow("code е160с, Cyrillic lower") << "е160с" << 0 << QStringList{"E160c"};
    QTest::newRow("code e472e") << "e472e" << 0 << QStringList{"E472e"};
    QTest::newRow("code E1201") << "E1201" << 0 << QStringList{"E1201"};
    QTest::newRow("code E160a(ii)") << "E160a(ii)" << 0 << QStringList{"E160a(ii)"};
    QTest::newRow("code being typed: E160a(i") << "E160a(i" << 0 << QStringList{"E160a(ii)"};
    QTest::newRow("code with blanks around") << " 160c " << 0 << QStringList{"E160c"};
    QTest::newRow("prefix 160a") << "160a" << 0 << QStringList{"E160a", "E160a(ii)"};
    QTest::newRow("prefix 160") << "160" << 0 << QStringList{"E160a", "E160c", "E160a(ii)"};
    // "150c" becomes E150C, which matches the stored "Е150с", so stored codes are also brought to
    // Latin capitals before they are compared.
    QTest::newRow("Latin finds a code stored in Cyrillic") << "150c" << 0 << QStringList{"Е150с"};
    QTest::newRow("stored blanks trimmed") << "E101" << 0 << QStringList{" E101 "};
    QTest::newRow("digits find names too") << "300" << 0 << QStringList{"E954"};
    QTest::newRow("code and status") << "160" << 3 << QStringList{"E160a", "E160a(ii)"};
    // E160c carries the status "ЕС", so the filter on index 3 ("США") drops it even though its
    // code matches.
    QTest::newRow("code, status excludes it") << "160c" << 3 << QStringList();
    // Anything else is a part of a name only.
    QTest::newRow("not a code: blank inside") << "160 c" << 0 << QStringList();
    QTest::newRow("not a code: letter first") << "c160" << 0 << QStringList();
    QTest::newRow("not a code: wildcard") << "16_" << 0 << QStringList();
    QTest::newRow("not a code: other Cyrillic letter") << "160д" << 0 << QStringList();
}

void TestSearch::search()
{
    QFETCH(QString, text);
    QFETCH(int, statusIndex);
    QFETCH(QStringList, found);
    withSearchWindow([&] {
        runSearch(text, statusIndex);
        frmFind->Close();
    });
    // Checked after the window has closed: the grid keeps its rows and its count text.
    QCOMPARE(codes(), found);
    QCOMPARE(frmFind->StatusBar1->PanelText(), QString("Записей: %1").arg(found.size()));
    // The dataset is closed once the grid is filled.
    QVERIFY(!frmFind->Sqlite3Dataset1->Active());
    // The two columns only exist when there are rows; an empty result leaves 0 columns.
    if (!found.isEmpty())
        QCOMPARE(frmFind->StringGrid1->ColCount(), 2);
}

void TestSearch::statusFilterThenBackToAll()
{
    withSearchWindow([this] {
        // Status 1 matches only E100, whose name has no "кислота", so the result is empty; the
        // next search at index 0 shows that the filter does not stick.
        runSearch("кислота", 1);
        QCOMPARE(codes(), QStringList());
        runSearch("кислота", 0);
        QCOMPARE(codes(), QStringList({"E330", "E260", "E200"}));
        frmFind->Close();
    });
}

void TestSearch::noMatchLeavesAnEmptyGrid()
{
    withSearchWindow([this] {
        // A search of three rows comes first, so the empty result below proves the grid was
        // cleared down to 0 rows by 0 columns.
        runSearch("кислота");
        runSearch("нет такого");
        QCOMPARE(frmFind->StringGrid1->RowCount(), 0);
        QCOMPARE(frmFind->StringGrid1->ColCount(), 0);
        QCOMPARE(frmFind->StatusBar1->PanelText(), QString("Записей: 0"));
        // Only the grid's grey background shows.
        const QImage shot = frmFind->StringGrid1->viewport()->grab().toImage();
        // One point near the top-left and one near the bottom-right both sample the grey 128
        // background.
        QCOMPARE(shot.pixelColor(5, 5), QColor(128, 128, 128));
        QCOMPARE(shot.pixelColor(shot.width() - 40, shot.height() - 5), QColor(128, 128, 128));
        frmFind->Close();
    });
}

void TestSearch::gridColoursAndCurrentRow()
{
    withSearchWindow([this] {
        runSearch("кислота");
        TStringGrid *const grid = frmFind->StringGrid1;
        // After a search the first row is the current one.
        QCOMPARE(grid->Row(), 0);
        const QImage shot = grid->viewport()->grab().toImage();
        const QColor highlight = grid->palette().color(QPalette::Highlight);
        // Pixels are sampled 2 below a row's top, at x 3 in the 120-wide code column and at x 237
        // in the name column.
        const int y0 = grid->CellRect(0, 0).top() + 2;
        const int y1 = grid->CellRect(0, 1).top() + 2;
        // Current row in the selection colour; others red code, grey name.
        QCOMPARE(shot.pixelColor(3, y0), highlight);
        QCOMPARE(shot.pixelColor(237, y0), highlight);
        QCOMPARE(shot.pixelColor(3, y1), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(237, y1), QColor(128, 128, 128));
        // The code column's font is bold, the name column's is not.
        QVERIFY(grid->Columns()[0].Font.bold());
        QVERIFY(!grid->Columns()[1].Font.bold());
        frmFind->Close();
    });
}

void TestSearch::longNamesWrapAndASecondSearchResetsHeights()
{
    withSearchWindow([this] {
        TStringGrid *const grid = frmFind->StringGrid1;
        runSearch("эфиры");
        QCOMPARE(codes(), QStringList{"E445"});
        // The 240-pixel grid is split into two columns of 120 each.
        QCOMPARE(grid->ColWidths(0), 120);
        QCOMPARE(grid->ColWidths(1), 120);
        // Straight after the search the row still has the default height; it grows only once the
        // grid is painted.
        QCOMPARE(grid->RowHeights(0), grid->DefaultRowHeight());
        grid->viewport()->repaint();

        // The height the name needs in its cell, measured as it is drawn.
        QImage scratch(grid->ColWidths(1), 400, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        painter.setFont(grid->font());
        QRect rect(0, 0, grid->ColWidths(1), 400);
        const int needed = DrawText(painter, LongName, rect, DT_WORDBREAK | DT_EXPANDTABS);
        QVERIFY(needed > grid->DefaultRowHeight());
        // QTRY_COMPARE waits for the resize that painting brings about; the row ends up 2 pixels
        // taller than the text.
        QTRY_COMPARE(grid->RowHeights(0), needed + 2);

        // A new search puts every row back to the default height, so no height carries over from
        // an earlier result.
        runSearch("");
        for (int row = 0; row < grid->RowCount(); ++row)
            QCOMPARE(grid->RowHeights(row), grid->DefaultRowHeight());
        frmFind->Close();
    });
}

// Changes the fixture through a connection of the test's own.
static void renameTable(const char *from, const char *to)
{
    // Runs on a connection separate from the window's own, against the same file beside the
    // executable.
    ExecuteOn(DatabaseBesideExecutable(), QString("ALTER TABLE %1 RENAME TO %2").arg(from, to));
}

void TestSearch::aFailedSearchKeepsThePreviousResult()
{
    withSearchWindow([this] {
        runSearch("кислота");
        // The table disappears under the program's feet, then comes back.
        renameTable("etable", "gone");
        // With etable renamed, this search fails with SQLITE_ERROR; the table is renamed back
        // before the checks.
        runSearch("куркумин");
        renameTable("gone", "etable");
        QCOMPARE(codes(), QStringList({"E330", "E260", "E200"}));
        QCOMPARE(frmFind->StatusBar1->PanelText(), QString("Записей: 3"));
        QVERIFY(!frmFind->Sqlite3Dataset1->Active());
        frmFind->Close();
    });
    // Exactly one error box was recorded, worded through ErrorBoxText; Clear then empties the
    // record.
    QCOMPARE(m_program->Boxes().Texts().size(), 1);
    QCOMPARE(m_program->Boxes().Texts().front(), ErrorBoxText("Sqlite3Dataset1 : SQLITE_ERROR - no such table: etable"));
    m_program->Boxes().Clear();
}

void TestSearch::tapHandsTheCodeBack_data()
{
    // afterTypingOne shows that the keypad appends a digit only while the display holds fewer than
    // four characters: "100" becomes "1001" and "" becomes "1", while "12345" and "160a" stay as
    // they are.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("afterTypingOne");
    QTest::newRow("E100") << "куркумин" << "100" << "1001";
    QTest::newRow("blanks trimmed") << "рибофлавин" << "101" << "1011";
    QTest::newRow("letter only") << "только буква" << "" << "1";
    QTest::newRow("longer than four is kept whole") << "длинный код" << "12345" << "12345";
    QTest::newRow("code with a letter") << "каротины" << "160a" << "160a";
}

void TestSearch::tapHandsTheCodeBack()
{
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(QString, afterTypingOne);
    withSearchWindow([&] {
        runSearch(text);
        QCOMPARE(frmFind->StringGrid1->RowCount(), 1);
        // The point (60, 5) lies in the code column of row 0; the tap also closes the window,
        // which withSearchWindow verifies.
        QTest::mouseClick(frmFind->StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(60, 5));
    });
    QCOMPARE(frmFind->SelectedCode, display);
    QCOMPARE(frmMain->txtE->Caption(), display);
    QTest::keyClick(frmMain, '1');
    QCOMPARE(frmMain->txtE->Caption(), afterTypingOne);
}

void TestSearch::tapBelowTheLastRowPicksTheLastRow()
{
    withSearchWindow([this] {
        runSearch("кислота");
        // The point (200, 200) lies below the three rows E330, E260 and E200, and it picks the
        // last one, so "200" is handed back.
        QTest::mouseClick(frmFind->StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(200, 200));
    });
    QCOMPARE(frmMain->txtE->Caption(), QString("200"));
}

void TestSearch::tapOnAnEmptyGridKeepsTheEarlierChoice()
{
    withSearchWindow([this] {
        runSearch("куркумин");
        QTest::mouseClick(frmFind->StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    });
    QCOMPARE(frmMain->txtE->Caption(), QString("100"));
    // Delete changes the display, so the "100" seen later must be put back from SelectedCode.
    QTest::keyClick(frmMain, Qt::Key_Delete);

    withSearchWindow([this] {
        runSearch("нет такого");
        // A tap on a grid with no rows still closes the window, and the earlier choice is kept.
        QTest::mouseClick(frmFind->StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    });
    QCOMPARE(frmFind->SelectedCode, QString("100"));
    QCOMPARE(frmMain->txtE->Caption(), QString("100"));
}

void TestSearch::closingWithoutAChoicePutsBackTheLastCode()
{
    // The digit typed here is replaced on closing: with no choice made yet, the code put back is
    // empty.
    QTest::keyClick(frmMain, '7');
    withSearchWindow([] { frmFind->close(); });
    QCOMPARE(frmMain->txtE->Caption(), QString());

    withSearchWindow([this] {
        runSearch("лимонная");
        QTest::mouseClick(frmFind->StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
    });
    // After 330 has been chosen and the display changed, closing without a choice puts 330 back.
    QTest::keyClick(frmMain, Qt::Key_Delete);
    withSearchWindow([] { frmFind->close(); });
    QCOMPARE(frmMain->txtE->Caption(), QString("330"));
}

void TestSearch::closingTheWindowClosesAnOpenDataset_data()
{
    QTest::addColumn<bool>("tapARow"); // or close the window without a choice
    QTest::newRow("closed") << false;
    QTest::newRow("a row tapped") << true;
}

void TestSearch::closingTheWindowClosesAnOpenDataset()
{
    QFETCH(bool, tapARow);
    withSearchWindow([&] {
        runSearch("лимонная");
        // A search whose rows could not all be read leaves its dataset open
        // until the window closes; opening it again here stands in for that.
        frmFind->Sqlite3Dataset1->Open();
        QVERIFY(frmFind->Sqlite3Dataset1->Active());
        if (tapARow)
            QTest::mouseClick(frmFind->StringGrid1->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        else
            frmFind->close();
    });
    QVERIFY(!frmFind->Sqlite3Dataset1->Active());
    // A tap hands back the code of E330; closing without a choice puts back an empty code, since
    // nothing was chosen earlier in this test.
    QCOMPARE(frmMain->txtE->Caption(), tapARow ? QString("330") : QString());
}

void TestSearch::everythingSurvivesClosingAndReopening()
{
    withSearchWindow([this] {
        runSearch("кислота", 2);
        frmFind->Close();
    });
    withSearchWindow([this] {
        // The second opening shows the text, the status, the rows and the count of the first
        // search without any new search.
        QCOMPARE(frmFind->txtFind->text(), QString("кислота"));
        QCOMPARE(frmFind->boxStatus->currentIndex(), 2);
        QCOMPARE(codes(), QStringList({"E330", "E260", "E200"}));
        QCOMPARE(frmFind->StatusBar1->PanelText(), QString("Записей: 3"));
        frmFind->Close();
    });
}

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
