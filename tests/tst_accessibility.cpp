// What a screen reader finds in every window, walked through Qt's
// accessibility tree while the window is up with real data: every control a
// user meets is named in Russian, fields read with their text, and the
// result grid is a table of rows and cells.

#include "support/TestSupport.h"

#include "platform/Actions.h"
#include "platform/FreeButton.h"
#include "platform/Grids.h"
#include "ui/MainWindow.h"
#include "ui/DetailWindow.h"
#include "ui/AboutWindow.h"
#include "ui/DescriptionWindow.h"
#include "ui/SearchWindow.h"

#include <QAccessible>
#include <QLineEdit>
#include <QtTest>

#include <functional>

namespace {

// Pairs an accessible interface with the trail of roles and names that led to it, so a failed
// check can print where each control sits.
struct Node
{
    // Interfaces handed out by QAccessible belong to Qt, not to the node, so the pointer is used
    // only while the window is still up.
    QAccessibleInterface *iface;
    QString path; // roles and names from the window down, for messages
};

// Every interface under (and including) root, depth first.
QList<Node> walk(QAccessibleInterface *root, const QString &path = {})
{
    // Builds the list in pre-order: the root first, then the whole subtree of each child in child
    // order. The first match find returns is therefore the one nearest the top.
    QList<Node> nodes;
    if (!root)
        return nodes;
    // Each step adds the role in hex and the name. For example, a window named W holding a button
    // named OK gives "/9:W" for the window and "/9:W/2b:OK" for the button.
    const QString here = path + "/" + QString::number(root->role(), 16) + ":" + root->text(QAccessible::Name);
    nodes.append({root, here});
    // A null child ends its branch at the null check above, so a child index that yields no
    // interface does not stop the walk.
    for (int i = 0; i < root->childCount(); ++i)
        nodes += walk(root->child(i), here);
    return nodes;
}

// Starts at the window's own interface. A widget without one yields an empty list, which the
// callers' checks then fail on.
QList<Node> walk(QWidget *window)
{
    return walk(QAccessible::queryAccessibleInterface(window));
}

// The roles of what a user works with or reads; panels, gradients and
// other containers (Client, Border) carry nothing to read.
bool mustBeNamed(QAccessible::Role role)
{
    // Dialog is not among these roles, so a dialog's own name is not held to this rule. Any role
    // not listed returns false and is skipped.
    switch (role) {
    case QAccessible::Window:
    case QAccessible::MenuBar:
    case QAccessible::PopupMenu:
    case QAccessible::MenuItem:
    case QAccessible::Button:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::StaticText:
    case QAccessible::Graphic:
    case QAccessible::StatusBar:
    case QAccessible::ScrollBar:
    case QAccessible::Table:
    case QAccessible::Cell:
        return true;
    default:
        return false;
    }
}

// Returns the first interface in walk order whose role and exact name both match, or null when
// none does. The callers turn null into a failure message.
QAccessibleInterface *find(const QList<Node> &nodes, QAccessible::Role role, const QString &name)
{
    for (const Node &node : nodes) {
        if (node.iface->role() == role && node.iface->text(QAccessible::Name) == name)
            return node.iface;
    }
    return nullptr;
}

// Reaches the grid through the global frmFind, so it is only meaningful while the search window is
// up. Returns null if the grid has no interface or that interface offers no table.
QAccessibleTableInterface *resultTable()
{
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(frmFind->StringGrid1);
    return grid ? grid->tableInterface() : nullptr;
}

} // namespace

// Each test brings one window up through whileUp and does its checks inside the callback. The
// dialogs are modal, so the checks must run while a dialog is on screen, not after the call that
// showed it.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void noControlIsNameless_data();
    void noControlIsNameless();
    void controlsRead_data();
    void controlsRead();
    void listsAreLabelledByTheirCaption();
    void windowsReadAsTheyAppear_data();
    void windowsReadAsTheyAppear();
    void fieldsAreLabelledByTheirCaption_data();
    void fieldsAreLabelledByTheirCaption();

    void gridIsATableOfTheResults();
    void gridFindsTheCellUnderAPoint();
    void aShorterResultLeavesNoStaleCell();

private:
    // Starts the program, brings `window` up the way a user does, with the
    // entry E100 looked up and "кислота" searched for, and runs `check`
    // while it is up.
    void whileUp(const QString &window, const std::function<void(QWidget *)> &check);
    // Replaces the search field's text with the given text and presses the window's search button.
    // The search window must already be up.
    void search(const QString &text);
};

// One reference database beside the executable serves every test. E100 fills the detail and
// description windows, and three entries have "кислота" in their names, so the search grid holds
// exactly three rows.
void TestAccessibility::initTestCase()
{
    RemoveDatabaseBesideExecutable();
    WriteReferenceDatabase(DatabaseBesideExecutable(),
                           {
                               {"E100", "Куркумин", "ЕС и США", "Краситель", "Жёлтый краситель из куркумы."},
                               {"E260", "Уксусная кислота", "ЕС", "Регулятор кислотности", ""},
                               {"E330", "Лимонная кислота", "ЕС", "Антиоксидант", ""},
                               {"E334", "Винная кислота", "ЕС", "Регулятор кислотности", ""},
                           },
                           "2026.12");
}

// Removes the database again so that no other run finds it.
void TestAccessibility::cleanupTestCase()
{
    RemoveDatabaseBesideExecutable();
}

void TestAccessibility::search(const QString &text)
{
    // Waits for the modal search window to become active, since clicks and keys sent before that
    // would not reach its field.
    QVERIFY(QTest::qWaitForWindowActive(frmFind));
    QTest::mouseClick(frmFind->txtFind, Qt::LeftButton);
    // Keys go to whichever widget took the focus from the click, not to txtFind itself.
    QWidget *const edit = QApplication::focusWidget();
    QVERIFY(edit);
    // Ctrl+A selects what the field already holds, so the letters typed next replace it. A second
    // search in the same window then starts from an empty field.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // As the window system reports a letter of any alphabet: its upper-case
    // code point as the key, the letter itself as the text.
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(letter.toUpper().unicode()), letter, Qt::NoModifier);
    // The search is started with the button, not with Return.
    QTest::mouseClick(frmFind->FreeButton1, Qt::LeftButton);
}

void TestAccessibility::whileUp(const QString &window, const std::function<void(QWidget *)> &check)
{
    // Records every message box the program would show while the window is up. Any recorded box
    // fails the test at the end.
    MessageBoxRecorder boxes;
    ProgramSession session;
    frmMain->Show();
    // Set only when the check actually runs. If a window never appears, WhenModal never calls
    // back, and without this flag the test would pass having checked nothing.
    bool ran = false;
    auto run = [&](QWidget *form) {
        ran = true;
        check(form);
    };
    // For the main window, keys 1, 0, 0 are typed first, so the display holds the code 100 that
    // controlsRead expects.
    if (window == "main") {
        for (const char key : {'1', '0', '0'})
            QTest::keyClick(frmMain, key);
        run(frmMain);
    } else if (window == "search") {
        // The handler is armed before the click, because the window opens modally during the click
        // that follows and the checks must run inside it.
        WhenModal(frmFind, [&] {
            search("кислота");
            run(frmFind);
        });
        // This click on a main-window button is what opens the search window that the handler
        // above waits for.
        QTest::mouseClick(frmMain->FreeButton(13), Qt::LeftButton);
    } else if (window == "about") {
        WhenModal(frmAbout, [&] { run(frmAbout); });
        // The About window opens from the menu item of that name.
        TriggerMenuItem(frmMain, "О программе");
    } else {
        // Detail and description both start from the detail window: typing 100 and pressing Return
        // below shows the entry E100.
        WhenModal(frmData, [&] {
            if (window == "detail") {
                run(frmData);
            } else {
                // The description window is a further modal window opened from the detail window.
                // Its handler is armed inside the detail handler, before aMore runs.
                WhenModal(frmMore, [&] { run(frmMore); });
                frmData->aMore->Execute();
            }
        });
        for (const char key : {'1', '0', '0'})
            QTest::keyClick(frmMain, key);
        QTest::keyClick(frmMain, Qt::Key_Return);
    }
    // Fails with the window's name when no check ran.
    QVERIFY2(ran, qPrintable(window));
    // A message box anywhere in the walk-through fails the test, with all box texts joined by " |
    // ".
    QVERIFY2(boxes.Requests().empty(), qPrintable(boxes.Texts().join(" | ")));
}

void TestAccessibility::noControlIsNameless_data()
{
    QTest::addColumn<QString>("window");
    // Every window of the program is walked, each as a row of its own.
    for (const char *window : {"main", "detail", "description", "search", "about"})
        QTest::newRow(window) << window;
}

void TestAccessibility::noControlIsNameless()
{
    QFETCH(QString, window);
    whileUp(window, [](QWidget *form) {
        QStringList nameless;
        const QList<Node> nodes = walk(form);
        for (const Node &node : nodes) {
            // A name made only of spaces counts as missing, since a screen reader would read
            // nothing for it.
            if (mustBeNamed(node.iface->role()) && node.iface->text(QAccessible::Name).trimmed().isEmpty())
                nameless << node.path;
        }
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join('\n')));
        // The walk reached the controls, not only the window.
        QVERIFY(nodes.size() > 5);
    });
}

// Rows give the window, the control's role and exact name, its value, and its description.
void TestAccessibility::controlsRead_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // An empty value "" demands an empty value.
    QTest::addColumn<QString>("description"); // null: not checked

    // Roles are kept as int so that they fit a test column.
    const int button = QAccessible::Button;
    const int text = QAccessible::StaticText;
    const int editable = QAccessible::EditableText;
    // Digit keys are checked by caption only; 7 stands for any of them.
    QTest::newRow("digit key") << "main" << button << "7" << "" << QString();
    // Keys read as captioned, as a sighted user sees them; the description
    // says what they do.
    QTest::newRow("DEL") << "main" << button << "DEL" << "" << "Стирает весь набранный код";
    QTest::newRow("OK") << "main" << button << "OK" << ""
                        << "Показывает добавку с набранным кодом";
    QTest::newRow("search button") << "main" << button << "Поиск" << "" << "Поиск добавок по части названия";
    // The display's name joins a caption with the typed code, while its value is just the code:
    // 100, after whileUp typed 1, 0, 0.
    QTest::newRow("display") << "main" << text << "Набранный код: 100" << "100"
                             << "Цифры Е-кода, не больше четырёх";
    QTest::newRow("logo") << "main" << int(QAccessible::Graphic) << "Логотип Zolvin" << "" << QString();
    QTest::newRow("menu item") << "main" << int(QAccessible::MenuItem) << "О программе" << "" << QString();
    QTest::newRow("code") << "detail" << text << "Код: E100" << "E100" << QString();
    QTest::newRow("name") << "detail" << text << "Название: Куркумин" << "Куркумин" << QString();
    QTest::newRow("status") << "detail" << text << "Статус: ЕС и США" << "ЕС и США" << QString();
    // Comments are an editable text whose value is the entry's comments field, Краситель for E100.
    QTest::newRow("comments") << "detail" << editable << "Комментарии" << "Краситель" << QString();
    QTest::newRow("description")
        << "description" << editable << "Подробное описание" << "Жёлтый краситель из куркумы." << QString();
    QTest::newRow("search text") << "search" << editable << "Часть названия" << "кислота"
                                 << "Ищется в названиях добавок так, как набрана";
    QTest::newRow("search OK") << "search" << button << "OK" << ""
                               << "Ищет добавки по части названия и статусу";
    // Three of the four entries contain "кислота", so the status bar reports 3 records.
    QTest::newRow("status bar") << "search" << int(QAccessible::StatusBar) << "Итог поиска: Записей: 3"
                                << "Записей: 3" << QString();
    QTest::newRow("program version") << "about" << text << "Версия программы: 0.95" << "0.95" << QString();
    QTest::newRow("database version") << "about" << text << "Версия базы: 2026.12" << "2026.12" << QString();
    QTest::newRow("site") << "about" << text << "Сайт: zolvin.example.org" << "zolvin.example.org" << QString();
}

// On a miss, the failure lists every path of the walk, so a renamed or re-roled control shows what
// it became.
void TestAccessibility::controlsRead()
{
    QFETCH(QString, window);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, description);
    whileUp(window, [&](QWidget *form) {
        const QList<Node> nodes = walk(form);
        QAccessibleInterface *control = find(nodes, QAccessible::Role(role), name);
        QStringList all;
        for (const Node &node : nodes)
            all << node.path;
        QVERIFY2(control, qPrintable(all.join('\n')));
        // The value is compared even when empty, so a control meant to carry no value must read
        // "".
        QCOMPARE(control->text(QAccessible::Value), value);
        if (!description.isNull())
            QCOMPARE(control->text(QAccessible::Description), description);
    });
}

// Each control must name exactly one caption through the Label relation. The combo is found by the
// name Все and the edit by its own name, and each caption is compared with its trailing space.
void TestAccessibility::listsAreLabelledByTheirCaption()
{
    whileUp("search", [](QWidget *form) {
        const QList<Node> nodes = walk(form);
        const QList<std::pair<QString, QAccessible::Role>> controls{{"Все", QAccessible::ComboBox},
                                                                   {"Часть названия", QAccessible::EditableText}};
        const QStringList captions{"Статус: ", "Что искать будем: "};
        for (int i = 0; i < controls.size(); ++i) {
            QAccessibleInterface *control = find(nodes, controls[i].second, controls[i].first);
            QVERIFY2(control, qPrintable(controls[i].first));
            // relations returns pairs of the related interface and the relation flags; .first is
            // the caption's interface.
            const auto labels = control->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.front().first->text(QAccessible::Name), captions[i]);
        }
    });
}

// A screen reader reads a dialog's description as the dialog appears, then
// what has the focus: the entry before its comments, both versions in About.
void TestAccessibility::windowsReadAsTheyAppear_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("description");
    // The main window is a plain Window with an empty description, while the detail and About
    // dialogs describe their content.
    QTest::newRow("main") << "main" << int(QAccessible::Window) << "";
    QTest::newRow("detail") << "detail" << int(QAccessible::Dialog)
                            << "Код: E100. Название: Куркумин. Статус: ЕС и США";
    // Built from SoftVersion and SiteAddress, so this row follows those constants.
    QTest::newRow("about") << "about" << int(QAccessible::Dialog)
                           << QString("Версия программы: %1. Версия базы: 2026.12. Сайт: %2").arg(SoftVersion, SiteAddress);
    // The search dialog is expected to carry no description.
    QTest::newRow("search") << "search" << int(QAccessible::Dialog) << "";
}

void TestAccessibility::windowsReadAsTheyAppear()
{
    QFETCH(QString, window);
    QFETCH(int, role);
    QFETCH(QString, description);
    whileUp(window, [&](QWidget *form) {
        // The interface checked is the top-level window's own, not one of its children.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(form);
        QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Description), description);
    });
}

void TestAccessibility::fieldsAreLabelledByTheirCaption_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    // Captions are compared exactly, trailing spaces included: some captions end with a space and
    // some do not.
    QTest::newRow("code") << "detail" << "Код: E100" << "Код:";
    QTest::newRow("name") << "detail" << "Название: Куркумин" << "Название: ";
    QTest::newRow("status") << "detail" << "Статус: ЕС и США" << "Статус:";
    QTest::newRow("comments") << "detail" << "Комментарии" << "Комментарии:";
    QTest::newRow("program version") << "about" << QString("Версия программы: ") + SoftVersion << "Версия программы: ";
    QTest::newRow("database version") << "about" << "Версия базы: 2026.12" << "Версия базы: ";
}

void TestAccessibility::fieldsAreLabelledByTheirCaption()
{
    QFETCH(QString, window);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    whileUp(window, [&](QWidget *form) {
        const QList<Node> nodes = walk(form);
        QAccessibleInterface *control = nullptr;
        // Keeps the first interface with this name in walk order, whatever its role, since the
        // fields differ in kind (static text, editable text).
        for (const Node &node : nodes) {
            if (!control && node.iface->text(QAccessible::Name) == field)
                control = node.iface;
        }
        QVERIFY2(control, qPrintable(field));
        const auto labels = control->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QAccessibleInterface *label = labels.front().first;
        QCOMPARE(label->text(QAccessible::Name), caption);
        // And the caption names what it labels, both ways.
        const auto labelled = label->relations(QAccessible::Labelled);
        // Exactly one labelled control, and it must be the very interface found above, which
        // relies on Qt handing out one interface per object.
        QCOMPARE(labelled.size(), 1);
        QCOMPARE(labelled.front().first, control);
    });
}

void TestAccessibility::gridIsATableOfTheResults()
{
    whileUp("search", [](QWidget *) {
        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(frmFind->StringGrid1);
        // The grid must read as a table named for its content, not as a generic control.
        QCOMPARE(grid->role(), QAccessible::Table);
        QCOMPARE(grid->text(QAccessible::Name), QString("Найденные добавки"));
        QAccessibleTableInterface *table = grid->tableInterface();
        QVERIFY(table);
        // Three rows, one per entry containing "кислота". The column headers are not counted as
        // rows; they read as column descriptions.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->columnDescription(0), QString("Код"));
        QCOMPARE(table->columnDescription(1), QString("Название"));

        // Each row reads as the code and the name the grid shows, and every
        // cell is a child at its row-by-row place.
        QCOMPARE(grid->childCount(), 6);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 2; ++column) {
                QAccessibleInterface *cell = table->cellAt(row, column);
                QVERIFY(cell);
                QCOMPARE(cell->role(), QAccessible::Cell);
                // Cells takes the column first and then the row, the reverse of cellAt.
                QCOMPARE(cell->text(QAccessible::Name), frmFind->StringGrid1->Cells(column, row));
                // Each cell's description is its column header, so a reader moving across a row
                // hears which column it is in.
                QCOMPARE(cell->text(QAccessible::Description), table->columnDescription(column));
                QCOMPARE(cell->parent(), grid);
                QCOMPARE(grid->indexOfChild(cell), row * 2 + column);
                QCOMPARE(grid->child(row * 2 + column), cell);
            }
        }
        // One past the last row and one past the last child both give null, not an interface
        // outside the grid.
        QCOMPARE(table->cellAt(3, 0), nullptr);
        QCOMPARE(grid->child(6), nullptr);
        QStringList codes;
        for (int row = 0; row < 3; ++row)
            codes << table->cellAt(row, 0)->text(QAccessible::Name);
        // Sorted, because the order in which the search lists its rows is not what is checked
        // here.
        codes.sort();
        QCOMPARE(codes, QStringList({"E260", "E330", "E334"}));
    });
}

void TestAccessibility::gridFindsTheCellUnderAPoint()
{
    whileUp("search", [](QWidget *) {
        TStringGrid *grid = frmFind->StringGrid1;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(grid);
        QAccessibleTableInterface *table = iface->tableInterface();
        // Only the size is compared with the grid's CellRect (column, row order), since rect() is
        // in screen coordinates and the two need not share an origin.
        const QRect lastName = table->cellAt(2, 1)->rect();
        QCOMPARE(lastName.size(), grid->CellRect(1, 2).size());
        // childAt takes screen coordinates, the same ones rect() gives, so the centre of a cell
        // must hit that cell.
        QCOMPARE(iface->childAt(lastName.center().x(), lastName.center().y()), table->cellAt(2, 1));
        const QRect firstCode = table->cellAt(0, 0)->rect();
        QCOMPARE(iface->childAt(firstCode.center().x(), firstCode.center().y()), table->cellAt(0, 0));
        // The grey space below the rows is no cell, though a tap there picks
        // the last row.
        const QPoint below = lastName.center() + QPoint(0, lastName.height());
        // Confirms the point is still on the grid's viewport, so the null expected below means "no
        // cell here", not "a point outside the grid".
        QVERIFY(grid->viewport()->rect().contains(grid->viewport()->mapFromGlobal(below)));
        QCOMPARE(iface->childAt(below.x(), below.y()), nullptr);
    });
}

void TestAccessibility::aShorterResultLeavesNoStaleCell()
{
    whileUp("search", [this](QWidget *) {
        QAccessibleTableInterface *table = resultTable();
        // The id is kept for the third row rather than a pointer, since that interface may be
        // removed when the rows shrink, and an id can still be looked up afterwards.
        const QAccessible::Id third = QAccessible::uniqueId(table->cellAt(2, 1));
        // A pointer is kept for the first row, which must stay the same interface across the new
        // search.
        QAccessibleInterface *first = table->cellAt(0, 1);
        // The full name of E100 matches one entry only, so the grid shrinks from three rows to
        // one.
        search("Куркумин");
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->cellAt(2, 1), nullptr);
        // A screen reader still holding a cell of the old result finds it
        // gone, and one still in the grid reads what the grid shows now.
        QAccessibleInterface *stale = QAccessible::accessibleInterface(third);
        // Either Qt has dropped the interface (null), or it is still there but reports itself
        // invalid and reads an empty name.
        QVERIFY(!stale || (!stale->isValid() && stale->state().invalid && stale->text(QAccessible::Name).isEmpty()));
        // The first row's interface is reused, and it reads the grid's new content.
        QCOMPARE(table->cellAt(0, 1), first);
        QCOMPARE(first->text(QAccessible::Name), QString("Куркумин"));
    });
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
