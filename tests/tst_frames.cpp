// Every window's outer size, frame included, as the X server has it: on a
// real display (Xvfb) of the handheld's two sizes and a desktop's, with the
// openbox window manager drawing title bars and borders and with none.
// CTest runs it through on_xvfb.sh, which sets ZOLVIN_WINDOW_MANAGER when a
// window manager frames the windows; the geometry is read back with xwininfo
// (the window's place and size) and xprop (_NET_FRAME_EXTENTS, the frame's
// width on each side), never from Qt's own idea of it.

#include "support/ProgramTest.h"

#include "platform/Actions.h"
#include "platform/Controls.h"
#include "platform/Forms.h"
#include "platform/FreeButton.h"
#include "data/DBCtrls.h"
#include "ui/MainWindow.h"
#include "ui/DetailWindow.h"
#include "ui/AboutWindow.h"
#include "ui/DescriptionWindow.h"
#include "ui/SearchWindow.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

// A window as the X server has it: the client window and the frame the
// window manager put around it (none without a window manager).
struct XGeometry
{
    QRect client;
    QMargins frame;
    QRect outer() const { return client.marginsAdded(frame); }
};

int field(const QString &text, const QString &name)
{
    const QRegularExpression pattern(QRegularExpression::escape(name) + QStringLiteral(":\\s*(-?\\d+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

std::optional<XGeometry> xGeometry(WId window)
{
    const QString id = QString::number(window);
    const std::optional<QString> info = ToolOutput("xwininfo", {"-id", id});
    const std::optional<QString> extents = ToolOutput("xprop", {"-id", id, "_NET_FRAME_EXTENTS"});
    if (!info || !extents)
        return std::nullopt;
    XGeometry geometry;
    geometry.client = QRect(field(*info, "Absolute upper-left X"), field(*info, "Absolute upper-left Y"),
                            field(*info, "Width"), field(*info, "Height"));
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom", or "not
    // found" where no window manager framed the window.
    const qsizetype equals = extents->indexOf('=');
    if (equals >= 0) {
        const QStringList sides = extents->mid(equals + 1).split(',');
        if (sides.size() == 4)
            geometry.frame = QMargins(sides[0].toInt(), sides[2].toInt(), sides[1].toInt(), sides[3].toInt());
    }
    return geometry;
}

QByteArray describe(const QRect &rect)
{
    return QByteArray::number(rect.x()) + ',' + QByteArray::number(rect.y()) + ' ' + QByteArray::number(rect.width())
           + 'x' + QByteArray::number(rect.height());
}

QByteArray describe(const XGeometry &geometry)
{
    const QMargins &f = geometry.frame;
    return "outer " + describe(geometry.outer()) + ", client " + describe(geometry.client) + ", frame "
           + QByteArray::number(f.left()) + '/' + QByteArray::number(f.top()) + '/' + QByteArray::number(f.right())
           + '/' + QByteArray::number(f.bottom());
}

bool underWindowManager()
{
    return qEnvironmentVariableIsSet("ZOLVIN_WINDOW_MANAGER");
}

// The area windows may take: the whole screen here, where nothing (a panel)
// reserves a strip of it.
QRect area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// What the X server must show of a window, or why not.
QByteArray wrongWith(TForm *form, const XGeometry &x, QWidget *lastControl)
{
    const QRect outer = x.outer();
    if (underWindowManager() && x.frame.isNull())
        return "no frame from the window manager";
    if (!area().contains(outer))
        return "partly off the screen";
    if (form->FillsScreen() && outer != area())
        return "does not fill the screen " + describe(area());
    if (!form->FillsScreen()) {
        // The designed client size where it fits; where it does not, the
        // window takes the whole of that side of the screen.
        const QSize designed(TfrmFind::DesignedWidth, TfrmFind::DesignedHeight);
        const QSize room = area().size().shrunkBy(x.frame);
        const QSize expected = designed.boundedTo(room);
        if (x.client.size() != expected)
            return "client not " + QByteArray::number(expected.width()) + 'x' + QByteArray::number(expected.height());
    }
    // The control at the window's foot shows whole.
    const QRect control(x.client.topLeft() + lastControl->mapTo(form, QPoint(0, 0)), lastControl->size());
    if (!x.client.contains(control))
        return "the control at its foot, at " + describe(control) + ", not inside the window";
    return {};
}

// Waits until the X server shows the window as it must, and keeps showing
// it so a moment later: the window manager frames a window after it is
// mapped, and the window fits itself into that frame then.
void checkOnScreen(TForm *form, QWidget *lastControl)
{
    QDeadlineTimer deadline(20000);
    XGeometry seen;
    QByteArray wrong = "not read";
    int goodReadings = 0;
    while (!deadline.hasExpired() && goodReadings < 2) {
        QTest::qWait(goodReadings ? 300 : 50);
        const std::optional<XGeometry> x = xGeometry(form->winId());
        if (!x)
            continue;
        seen = *x;
        wrong = wrongWith(form, seen, lastControl);
        goodReadings = wrong.isEmpty() ? goodReadings + 1 : 0;
    }
    QVERIFY2(goodReadings == 2, form->windowTitle().toUtf8() + ": " + wrong + " (" + describe(seen) + ")");
}

} // namespace

class TestFrames : public ProgramTest
{
    Q_OBJECT

public:
    TestFrames()
        : ProgramTest({{"E100", "Куркумин", "ЕС и США", "Краситель", "Описание"}})
    {
    }

private slots:
    void initTestCase();

    void everyWindowOnTheScreen_data();
    void everyWindowOnTheScreen();
};

void TestFrames::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    ProgramTest::initTestCase();
    qInfo("screen %s, area %s, %s", describe(QGuiApplication::primaryScreen()->geometry()).constData(),
          describe(area()).constData(), underWindowManager() ? "window manager" : "no window manager");
}

void TestFrames::everyWindowOnTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main") << "main";
    QTest::newRow("detail") << "detail";
    QTest::newRow("description") << "description";
    QTest::newRow("About") << "About";
    QTest::newRow("search") << "search";
}

void TestFrames::everyWindowOnTheScreen()
{
    QFETCH(QString, window);
    if (window == "main") {
        checkOnScreen(frmMain, frmMain->FreeButton(12));
        return;
    }
    // Each window opened as the program opens it, twice: a window manager
    // may frame a window anew each time it is shown.
    for (int time = 1; time <= 2; ++time) {
        bool checked = false;
        const auto check = [&](TForm *form, QWidget *lastControl) {
            return [&checked, form, lastControl] {
                checkOnScreen(form, lastControl);
                checked = true;
            };
        };
        if (window == "detail") {
            WhenModal(frmData, check(frmData, frmData->DBMemo1));
            frmMain->txtE->SetCaption("100");
            frmMain->aOK->Execute();
        } else if (window == "description") {
            WhenModal(frmData, [&] {
                WhenModal(frmMore, check(frmMore, frmMore->DBMemo1));
                frmData->aMore->Execute();
            });
            frmMain->txtE->SetCaption("100");
            frmMain->aOK->Execute();
        } else if (window == "About") {
            WhenModal(frmAbout, check(frmAbout, frmAbout->lSite));
            frmMain->aAbout->Execute();
        } else {
            WhenModal(frmFind, check(frmFind, frmFind->StatusBar1));
            frmMain->aFind->Execute();
        }
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(checked, qPrintable(window + " was not shown"));
    }
}

QTEST_MAIN(TestFrames)
#include "tst_frames.moc"
