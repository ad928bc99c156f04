// How each window looks on the screen it gets: one table per window, a row
// per control, as the window's layout table designs it (place, colour read
// from the rendered window, font, text, alignment, visibility, focus, the
// buttons' drawing). Run at 240 x 320 and at 320 x 240. The About window's
// table lives with its other tests in tst_about.

#include "support/ProgramTest.h"
#include "support/TestSupport.h"

#include "platform/Actions.h"
#include "platform/Colors.h"
#include "platform/Controls.h"
#include "platform/FreeButton.h"
#include "platform/Grids.h"
#include "platform/WinApi.h"
#include "ui/MainWindow.h"
#include "ui/AboutWindow.h"
#include "ui/DetailWindow.h"
#include "ui/DescriptionWindow.h"
#include "ui/SearchWindow.h"

#include "data/DBCtrls.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

bool landscape()
{
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
}

// A rect by orientation: portrait as designed, landscape as it comes out.
QRect byScreen(const QRect &portrait, const QRect &wide)
{
    return landscape() ? wide : portrait;
}

ControlLook freeButton(const QRect &rect, const QString &caption, bool shadow, bool light)
{
    ControlLook look;
    look.rect = rect;
    look.text = caption;
    look.bold = 1;
    look.pixelHeight = 24;
    look.face = ccBottleGreen;
    look.back = clGreen;
    look.shadow = shadow;
    look.light = light;
    return look;
}

ControlLook menuItem(bool bold)
{
    ControlLook look;
    look.bold = bold;
    return look;
}

// WCAG's contrast ratio of two colours, 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast of a text's ink with what lies under it: the
// window rendered with the text and without it differ exactly where the text
// paints, and there the second shows the background.
double inkContrast(const QImage &withText, const QImage &withoutText, QColor *ink, QColor *background)
{
    double best = 0;
    for (int y = 0; y < withText.height(); ++y) {
        for (int x = 0; x < withText.width(); ++x) {
            const QColor seen = withText.pixelColor(x, y);
            const QColor behind = withoutText.pixelColor(x, y);
            const double ratio = seen == behind ? 0 : contrast(seen, behind);
            if (ratio > best) {
                best = ratio;
                *ink = seen;
                *background = behind;
            }
        }
    }
    return best;
}

// What a control shows as its text, and the same text changed.
QString textOf(QWidget *control)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *edit = qobject_cast<QLineEdit *>(control))
        return edit->text();
    if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        return memo->toPlainText();
    if (auto *list = qobject_cast<QComboBox *>(control))
        return list->currentText();
    return {};
}

void setTextOf(QWidget *control, const QString &text)
{
    if (auto *label = qobject_cast<QLabel *>(control))
        label->setText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(text);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
        memo->setPlainText(text);
    else if (auto *list = qobject_cast<QComboBox *>(control))
        list->setItemText(list->currentIndex(), text);
}

// A desktop's dark palette: light text on dark surfaces, as in dark themes.
QPalette darkPalette()
{
    QPalette dark;
    const QColor surface(53, 53, 53);
    const QColor base(35, 35, 35);
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        dark.setColor(role, surface);
    dark.setColor(QPalette::Base, base);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText,
                            QPalette::ToolTipText, QPalette::HighlightedText})
        dark.setColor(role, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::Light, QColor(80, 80, 80));
    dark.setColor(QPalette::Midlight, QColor(66, 66, 66));
    dark.setColor(QPalette::Mid, QColor(45, 45, 45));
    dark.setColor(QPalette::Dark, QColor(25, 25, 25));
    dark.setColor(QPalette::Shadow, QColor(10, 10, 10));
    return dark;
}

const QString Comments = QStringLiteral("Кислота, регулятор кислотности");
const QString Description = QStringLiteral("Лимонная кислота — органическая кислота.");

} // namespace

class TestLook : public ProgramTest
{
    Q_OBJECT

public:
    TestLook();

private slots:
    void mainWindow_data();
    void mainWindow();
    void detailWindow_data();
    void detailWindow();
    void descriptionWindow_data();
    void descriptionWindow();
    void searchWindow_data();
    void searchWindow();
    void textReadableOnADarkPalette_data();
    void textReadableOnADarkPalette();
    void menuBarGrowsWithItsFont_data();
    void menuBarGrowsWithItsFont();
    void aPressedKeysFaceMoves_data();
    void aPressedKeysFaceMoves();

private:
    // Checks a row: a control found by its name, or a menu item
    // ("menu: OK"), on the window as rendered.
    void checkRow(TForm *form, const std::map<QString, QWidget *> &controls);
};

TestLook::TestLook()
    : ProgramTest({
          {"E330", "Лимонная кислота", "ЕС", Comments, Description},
          {"E260", "Уксусная кислота", "ЕС", "", ""},
          {"E270", "Молочная кислота", "ЕС", "", ""},
          {"E100", "Куркумин", "ЕС и США", "", ""},
      })
{
}

void TestLook::checkRow(TForm *form, const std::map<QString, QWidget *> &controls)
{
    QFETCH(QString, control);
    QFETCH(ControlLook, look);
    const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (control.startsWith("menu: ")) {
        const QString caption = control.mid(6);
        QMenuBar *const bar = form->menuBar();
        const QList<QAction *> items = bar->actions();
        const auto item = std::find_if(items.begin(), items.end(), [&](QAction *a) { return a->text() == caption; });
        QVERIFY2(item != items.end(), qPrintable(caption));
        QCOMPARE(DrawnBold(bar, shot, bar->actionGeometry(*item), caption), bool(look.bold));
        return;
    }
    const auto found = controls.find(control);
    QVERIFY2(found != controls.end(), qPrintable(control));
    CheckLook(form, shot, found->second, look);
}

void TestLook::mainWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<ControlLook>("look");
    const int w = landscape() ? 320 : 240;

    ControlLook window;
    window.rect = QRect(0, 0, w, landscape() ? 240 : 320);
    window.takesFocus = true; // no control takes the keys: the window has them
    QTest::newRow("frmMain") << "frmMain" << window;

    ControlLook strip;
    strip.rect = QRect(0, 20, w, 66); // below the 20-pixel menu bar
    strip.background = clGreen;
    strip.sample = {2, 2}; // through the logo's transparent corner
    QTest::newRow("Panel1") << "Panel1" << strip;

    ControlLook logo;
    logo.rect = QRect(1, 21, 64, 64);
    logo.background = clGreen;
    logo.sample = {1, 1};
    QTest::newRow("Image1") << "Image1" << logo;

    ControlLook display;
    display.rect = QRect(65, 21, w - 66, 64);
    display.background = clSilver;
    display.sample = {3, 60};
    display.bold = 1;
    display.pixelHeight = 43;
    display.text = "330";
    display.alignment = Qt::AlignHCenter | Qt::AlignTop;
    QTest::newRow("txtE") << "txtE" << display;

    ControlLook keypad;
    keypad.rect = byScreen({0, 86, 240, 234}, {0, 86, 320, 154});
    keypad.background = clGreen;
    keypad.sample = {160, 46}; // between the search bar and the first row
    QTest::newRow("Panel2") << "Panel2" << keypad;

    QTest::newRow("FreeButton13") << "FreeButton13"
                                  << freeButton({1, 87, w - 2, 44}, "Поиск", true, true);
    // Portrait: the designed keypad. Landscape (panel 320 x 154): the
    // columns scale apart as designed; the rows would overlap each other and
    // the search bar, so they share the 108 pixels below it, 25 high each.
    const char *const captions[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "DEL", "OK"};
    for (int i = 0; i < 12; ++i) {
        const int column = i % 3;
        const int row = i / 3;
        const QRect portrait(1 + 79 * column, 140 + 45 * row, 80, 40);
        const QRect wide(15 + 105 * column, 135 + 26 * row, 80, 25);
        const QString name = "FreeButton" + QString::number(i + 1);
        QTest::newRow(qPrintable(name)) << name << freeButton(byScreen(portrait, wide), captions[i], false, false);
    }
    QTest::newRow("menu: Файл") << "menu: Файл" << menuItem(false);
    QTest::newRow("menu: OK (default item)") << "menu: OK" << menuItem(true);
}

void TestLook::mainWindow()
{
    for (const int digit : {3, 3, 0})
        frmMain->aButton[size_t(digit)]->Execute();
    std::map<QString, QWidget *> controls{{"frmMain", frmMain},       {"Panel1", frmMain->Panel1},
                                          {"Image1", frmMain->Image1}, {"txtE", frmMain->txtE},
                                          {"Panel2", frmMain->Panel2}};
    for (int number = 1; number <= 13; ++number)
        controls["FreeButton" + QString::number(number)] = frmMain->FreeButton(number);
    checkRow(frmMain, controls);
}

void TestLook::detailWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<ControlLook>("look");
    const int w = landscape() ? 320 : 240;
    const int h = landscape() ? 240 : 320;

    ControlLook panel;
    panel.rect = QRect(0, 20, w, h - 20);
    panel.background = clGreen;
    panel.sample = {200, 110};
    QTest::newRow("Panel2") << "Panel2" << panel;

    // The labels size themselves to their text: the designed widths came
    // from a narrower font and would cut "Название:" and "Комментарии:".
    QTest::newRow("Label1") << "Label1" << BoldLabelSizedToText({8, 28}, "Код:");
    QTest::newRow("Label3") << "Label3" << BoldLabelSizedToText({96, 28}, "Статус:");
    QTest::newRow("Label2") << "Label2" << BoldLabelSizedToText({8, 52}, "Название: ");
    QTest::newRow("Label4") << "Label4" << BoldLabelSizedToText({8, 124}, "Комментарии:");

    ControlLook code;
    code.rect = QRect(48, 28, 39, 16);
    code.bold = 0;
    code.pixelHeight = -1;
    code.text = "E330";
    code.wordWrap = 0;
    QTest::newRow("DBText1") << "DBText1" << code;

    ControlLook status = code;
    status.rect = QRect(151, 28, 87, 16);
    status.text = "ЕС";
    QTest::newRow("DBText3") << "DBText3" << status;

    // Designed 240 wide at x 8; on a 240-pixel screen cut at the window's
    // inner edge (231), so the name wraps where it can be seen.
    ControlLook name = code;
    name.rect = byScreen({8, 76, 231, 38}, {8, 76, 240, 38});
    name.text = "Лимонная кислота";
    name.wordWrap = 1;
    QTest::newRow("DBText2") << "DBText2" << name;

    // Anchored on all four sides: 2 left, 1 right, 128 top, 4 bottom.
    ControlLook comments;
    comments.rect = QRect(2, 148, w - 3, h - 20 - 132);
    comments.background = clSilver;
    comments.sample = {100, 80};
    comments.pixelHeight = -1;
    comments.bold = 0;
    comments.text = Comments;
    comments.takesFocus = true; // the window's only tab stop
    QTest::newRow("DBMemo1") << "DBMemo1" << comments;

    ControlLook window;
    window.rect = QRect(0, 0, w, h);
    QTest::newRow("frmData") << "frmData" << window;
    QTest::newRow("menu: Ещё...") << "menu: Ещё..." << menuItem(false);
}

void TestLook::detailWindow()
{
    const std::map<QString, QWidget *> controls{
        {"frmData", frmData},           {"Panel2", frmData->Panel2},   {"Label1", frmData->Label1},
        {"Label2", frmData->Label2},    {"Label3", frmData->Label3},   {"Label4", frmData->Label4},
        {"DBText1", frmData->DBText1}, {"DBText2", frmData->DBText2}, {"DBText3", frmData->DBText3},
        {"DBMemo1", frmData->DBMemo1}};
    bool shown = false;
    WhenModal(frmData, [&] {
        shown = true;
        checkRow(frmData, controls);
    });
    for (const int digit : {3, 3, 0})
        frmMain->aButton[size_t(digit)]->Execute();
    frmMain->aOK->Execute();
    QVERIFY(shown);
}

void TestLook::descriptionWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<ControlLook>("look");
    const int w = landscape() ? 320 : 240;
    const int h = landscape() ? 240 : 320;

    ControlLook window;
    window.rect = QRect(0, 0, w, h); // no menu: the panel takes it all
    QTest::newRow("frmMore") << "frmMore" << window;

    ControlLook panel;
    panel.rect = QRect(0, 0, w, h);
    QTest::newRow("Panel2") << "Panel2" << panel;

    ControlLook text;
    text.rect = QRect(1, 1, w - 2, h - 2); // inside the panel's bevel
    text.background = clSilver;
    text.sample = {100, 200};
    text.bold = 0;
    text.pixelHeight = -1;
    text.text = Description;
    text.takesFocus = true;
    QTest::newRow("DBMemo1") << "DBMemo1" << text;
}

void TestLook::descriptionWindow()
{
    const std::map<QString, QWidget *> controls{
        {"frmMore", frmMore}, {"Panel2", frmMore->Panel2}, {"DBMemo1", frmMore->DBMemo1}};
    bool shown = false;
    WhenModal(frmData, [&] {
        WhenModal(frmMore, [&] {
            shown = true;
            checkRow(frmMore, controls);
        });
        frmData->aMore->Execute();
    });
    for (const int digit : {3, 3, 0})
        frmMain->aButton[size_t(digit)]->Execute();
    frmMain->aOK->Execute();
    QVERIFY(shown);
}

void TestLook::searchWindow_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<ControlLook>("look");

    // 240 x 320 as designed; on the 240-pixel-high screen it fits the
    // screen and the grid gives up the difference.
    ControlLook window;
    window.rect = byScreen({0, 0, 240, 320}, {0, 0, 240, 240});
    QTest::newRow("frmFind") << "frmFind" << window;

    ControlLook strip;
    strip.rect = QRect(0, 0, 160, 80);
    strip.background = clGreen;
    strip.sample = {80, 78}; // below the status list
    QTest::newRow("Panel3") << "Panel3" << strip;

    // Optimal fill picks the font size that fills the label; it is not fixed.
    ControlLook prompt;
    prompt.rect = QRect(0, 0, 160, 16);
    prompt.bold = 1;
    prompt.text = "Что искать будем: ";
    prompt.alignment = Qt::AlignLeft | Qt::AlignTop;
    QTest::newRow("Label1") << "Label1" << prompt;

    ControlLook edit;
    edit.rect = QRect(0, 16, 160, 24);
    edit.background = clSilver;
    edit.sample = {3, 3};
    edit.bold = 0;
    edit.pixelHeight = 13;
    edit.text = "кисл";
    edit.alignment = Qt::AlignCenter;
    edit.takesFocus = true;
    QTest::newRow("txtFind") << "txtFind" << edit;

    ControlLook statusCaption;
    statusCaption.rect = QRect(0, 40, 160, 15);
    statusCaption.bold = 1;
    statusCaption.pixelHeight = 12;
    statusCaption.text = "Статус: ";
    QTest::newRow("Label2") << "Label2" << statusCaption;

    ControlLook statuses;
    statuses.rect = QRect(0, 55, 160, 21);
    statuses.background = clSilver;
    statuses.sample = {100, 10};
    statuses.text = "Все";
    statuses.takesFocus = true;
    QTest::newRow("boxStatus") << "boxStatus" << statuses;

    QTest::newRow("FreeButton1") << "FreeButton1" << freeButton({160, 0, 80, 80}, "OK", true, false);

    ControlLook grid;
    grid.rect = byScreen({0, 80, 240, 217}, {0, 80, 240, 137});
    grid.background = clGray; // below the last row
    grid.sample = {5, 130};
    grid.takesFocus = true;
    QTest::newRow("StringGrid1") << "StringGrid1" << grid;

    // Cells of the three results; the first row is the current one.
    ControlLook code;
    code.background = clRed;
    code.bold = 1;
    QTest::newRow("code cell") << "StringGrid1 cell 0,1" << code;
    ControlLook title;
    title.background = clGray;
    title.bold = 0;
    QTest::newRow("name cell") << "StringGrid1 cell 1,1" << title;
    ControlLook current;
    current.background = QApplication::palette().color(QPalette::Highlight);
    QTest::newRow("current row") << "StringGrid1 cell 0,0" << current;

    ControlLook bar;
    bar.rect = byScreen({0, 297, 240, 23}, {0, 217, 240, 23});
    bar.background = clSilver;
    bar.sample = {230, 12};
    bar.text = "Записей: 3";
    QTest::newRow("StatusBar1") << "StatusBar1" << bar;
}

void TestLook::searchWindow()
{
    QFETCH(QString, control);
    QFETCH(ControlLook, look);
    bool shown = false;
    WhenModal(frmFind, [&] {
        shown = true;
        frmFind->txtFind->setText("кисл");
        Tap(frmFind->FreeButton1);
        QCoreApplication::processEvents();
        TStringGrid *const grid = frmFind->StringGrid1;
        const QRegularExpressionMatch cell = QRegularExpression("cell (\\d),(\\d)$").match(control);
        if (cell.hasMatch()) {
            // A cell: its colour where the text does not reach, its font.
            const int column = cell.captured(1).toInt();
            const int row = cell.captured(2).toInt();
            const QImage shot = grid->viewport()->grab().toImage();
            const QColor seen = shot.pixelColor(grid->CellRect(column, row).topLeft() + QPoint(1, 1));
            QVERIFY2(Near(seen, look.background, 2), Describe(seen));
            if (look.bold >= 0)
                QCOMPARE(grid->Columns()[column].Font.resolve(grid->font()).bold(), bool(look.bold));
            return;
        }
        const std::map<QString, QWidget *> controls{
            {"frmFind", frmFind},         {"Panel3", frmFind->Panel3},         {"Label1", frmFind->Label1},
            {"txtFind", frmFind->txtFind}, {"Label2", frmFind->Label2},        {"boxStatus", frmFind->boxStatus},
            {"FreeButton1", frmFind->FreeButton1}, {"StringGrid1", grid},     {"StatusBar1", frmFind->StatusBar1}};
        checkRow(frmFind, controls);
    });
    frmMain->aFind->Execute();
    QVERIFY(shown);
}

void TestLook::textReadableOnADarkPalette_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::newRow("main: display") << "main" << "txtE";
    QTest::newRow("detail: code on green") << "detail" << "DBText1";
    QTest::newRow("detail: caption on green") << "detail" << "Label4";
    QTest::newRow("detail: comments") << "detail" << "DBMemo1";
    QTest::newRow("description") << "description" << "DBMemo1";
    QTest::newRow("search: text") << "search" << "txtFind";
    QTest::newRow("search: status list") << "search" << "boxStatus";
    QTest::newRow("search: count") << "search" << "StatusBar1";
    QTest::newRow("search: name cell") << "search" << "name cell";
    QTest::newRow("About: site on the gradient") << "About" << "lSite";
    QTest::newRow("About: caption on the gradient") << "About" << "Label2";
}

void TestLook::textReadableOnADarkPalette()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    // The desktop's palette is there before the program starts.
    m_program.reset();
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(darkPalette());
    const auto restore = qScopeGuard([&] { QApplication::setPalette(previous); });
    m_program = std::make_unique<ProgramOnScreen>();
    QVERIFY(QTest::qWaitForWindowActive(frmMain));

    bool checked = false;
    // The text's ink against what lies under it, as the window shows them.
    // WCAG asks 3 : 1 of large or bold text; the design's black on green
    // gives 4.1 : 1, a dark palette's light text on silver 1.5 : 1.
    const auto check = [&](TForm *form, QWidget *widget, std::function<void(bool)> blank = {}) {
        if (!blank) {
            const QString text = textOf(widget);
            QVERIFY2(!text.isEmpty(), "no text to read");
            blank = [widget, text](bool on) { setTextOf(widget, on ? QString() : text); };
        }
        const auto shot = [form] {
            QCoreApplication::processEvents();
            return form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage withText = shot();
        blank(true);
        const QImage withoutText = shot();
        blank(false);
        QColor ink;
        QColor background;
        const double ratio = inkContrast(withText, withoutText, &ink, &background);
        QVERIFY2(ratio >= 3, qPrintable(QStringLiteral("contrast %1 : 1, text %2 on %3")
                                            .arg(ratio, 0, 'f', 1)
                                            .arg(QString::fromLatin1(Describe(ink)))
                                            .arg(QString::fromLatin1(Describe(background)))));
        checked = true;
    };
    for (const int key : {3, 3, 0})
        Tap(frmMain->FreeButton(key == 0 ? 10 : key));
    if (window == "main") {
        check(frmMain, frmMain->txtE);
    } else if (window == "detail" || window == "description") {
        WhenModal(frmData, [&] {
            if (window == "detail") {
                QWidget *const widget = control == "DBText1" ? static_cast<QWidget *>(frmData->DBText1)
                                        : control == "Label4" ? static_cast<QWidget *>(frmData->Label4)
                                                              : static_cast<QWidget *>(frmData->DBMemo1);
                check(frmData, widget);
                return;
            }
            WhenModal(frmMore, [&] { check(frmMore, frmMore->DBMemo1); });
            TriggerMenuItem(frmData, "Ещё...");
        });
        Tap(frmMain->FreeButton(12));
    } else if (window == "search") {
        WhenModal(frmFind, [&] {
            Tap(frmFind->txtFind);
            TypeText("кисл");
            Tap(frmFind->FreeButton1);
            if (control == "name cell") {
                // The second row: the first is the current one, in the
                // palette's own highlight colours.
                TStringGrid *const grid = frmFind->StringGrid1;
                const QString name = grid->Cells(1, 1);
                QVERIFY(!name.isEmpty());
                check(frmFind, grid, [grid, name](bool on) { grid->SetCells(1, 1, on ? QString() : name); });
                return;
            }
            QWidget *const widget = control == "txtFind"     ? static_cast<QWidget *>(frmFind->txtFind)
                                    : control == "boxStatus" ? static_cast<QWidget *>(frmFind->boxStatus)
                                                             : frmFind->StatusBar1->findChild<QLabel *>();
            check(frmFind, widget);
        });
        Tap(frmMain->FreeButton(13));
    } else {
        WhenModal(frmAbout, [&] {
            check(frmAbout, control == "lSite" ? frmAbout->lSite : frmAbout->Label2);
        });
        TriggerMenuItem(frmMain, "О программе");
    }
    QVERIFY(checked);
}

void TestLook::menuBarGrowsWithItsFont_data()
{
    QTest::addColumn<int>("pixelSize"); // 0: the designed font
    QTest::addColumn<int>("height");    // the bar's; 0: as high as the text needs
    QTest::newRow("designed font") << 0 << 20;
    QTest::newRow("a desktop's larger font") << 22 << 0;
}

void TestLook::menuBarGrowsWithItsFont()
{
    QFETCH(int, pixelSize);
    QFETCH(int, height);
    const QFont previous = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(previous); });
    if (pixelSize) {
        QFont larger = previous;
        larger.setPixelSize(pixelSize);
        QApplication::setFont(larger);
    }
    QCoreApplication::processEvents();
    for (TForm *form : {static_cast<TForm *>(frmMain), static_cast<TForm *>(frmData)}) {
        QMenuBar *const bar = form->menuBar();
        bar->ensurePolished();
        form->show();
        QCoreApplication::processEvents();
        if (height)
            QCOMPARE(bar->height(), height);
        // Every item's caption fits in the bar, and the client area starts
        // below it.
        for (QAction *item : bar->actions()) {
            const QRect place = bar->actionGeometry(item);
            QVERIFY2(bar->rect().contains(place),
                     qPrintable(item->text() + QString(" at %1,%2 %3x%4 in a bar %5 high")
                                                   .arg(place.x()).arg(place.y()).arg(place.width())
                                                   .arg(place.height()).arg(bar->height())));
            QVERIFY2(place.height() >= QFontMetrics(bar->font()).height(), qPrintable(item->text()));
        }
        QTRY_COMPARE(form->ClientArea()->y(), bar->height());
        if (form != frmMain)
            form->hide();
    }
}

namespace {

// The top-left corner of what a button draws on its background: the face,
// and a shadow, which lies below and to the right of it.
QPoint drawnTopLeft(const QImage &image, const QColor &background)
{
    QPoint corner(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) != background) {
                corner.setX(std::min(corner.x(), x));
                corner.setY(std::min(corner.y(), y));
            }
        }
    }
    return corner;
}

} // namespace

void TestLook::aPressedKeysFaceMoves_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("moves"); // right and down, in pixels
    // Where the face casts a shadow it sinks further, into the shadow.
    QTest::newRow("key 5, flat") << 5 << 1;
    QTest::newRow("search button, with a shadow") << 13 << 2;
}

void TestLook::aPressedKeysFaceMoves()
{
    QFETCH(int, number);
    QFETCH(int, moves);
    TFreeButton *const button = frmMain->FreeButton(number);
    const QColor background = button->BackColor();
    const QPoint centre = button->rect().center();
    const QPoint raised = drawnTopLeft(button->grab().toImage(), background);
    QVERIFY(raised.x() < centre.x() && raised.y() < centre.y());

    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    const QPoint pressed = drawnTopLeft(button->grab().toImage(), background);
    if (number == 13)
        WhenModal(frmFind, [] {});
    QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
    QCOMPARE(pressed, raised + QPoint(moves, moves));
    // Released, it is back where it was.
    QCOMPARE(drawnTopLeft(button->grab().toImage(), background), raised);
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
