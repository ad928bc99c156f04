// Renders every window of the program, as a user meets it with the shipped
// data, into PNG files for the README:
//   make_screens [--whole-screen] OUTDIR NAME
// writes OUTDIR/NAME-main.png, -detail, -description, -search and -about.
// With --whole-screen each picture is the whole X screen, with the frame a
// window manager draws around the window, taken once the window has fitted
// itself into that frame.
// It lives beside the shipped e.db3, as the program does, and runs on any
// screen Qt gives it (scripts/screens.sh picks the handheld's two).

#include "app/Zolvin.h"
#include "platform/Actions.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/DetailWindow.h"
#include "ui/AboutWindow.h"
#include "ui/DescriptionWindow.h"
#include "ui/SearchWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

QString g_folder;
QString g_size;
bool g_wholeScreen = false;
bool g_failed = false;

void save(TForm *form, const char *name)
{
    QApplication::processEvents();
    if (g_wholeScreen) {
        // The window manager frames the window after it is mapped, and the
        // window then fits itself into the frame.
        QElapsedTimer settling;
        settling.start();
        while (settling.elapsed() < 1000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
        }
    }
    const QString path = QDir(g_folder).filePath(g_size + QLatin1Char('-') + QLatin1String(name) + ".png");
    const QPixmap picture = g_wholeScreen ? form->screen()->grabWindow(0) : form->grab();
    if (!picture.save(path)) {
        std::fprintf(stderr, "make_screens: cannot write %s\n", qPrintable(path));
        g_failed = true;
    }
}

// Runs `then` once `form` is up as a modal window.
void whenShown(TForm *form, std::function<void()> then)
{
    auto *timer = new QTimer(form);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, form, [form, timer, then = std::move(then)] {
        if (!form->IsShownModally() || QApplication::activeWindow() != form)
            return;
        timer->stop();
        timer->deleteLater();
        then();
    });
    timer->start();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication qtApplication(argc, argv);
    int first = 1;
    if (argc > 1 && QByteArray(argv[1]) == "--whole-screen") {
        g_wholeScreen = true;
        first = 2;
    }
    if (argc != first + 2) {
        std::fputs("usage: make_screens [--whole-screen] OUTDIR NAME\n", stderr);
        return 2;
    }
    g_folder = QString::fromLocal8Bit(argv[first]);
    g_size = QString::fromLocal8Bit(argv[first + 1]);
    // A message box here would mean the shipped data were not found.
    SetMessageBoxAnswerer([](const TMessageBoxRequest &request) {
        std::fprintf(stderr, "make_screens: %s\n", qPrintable(request.Text));
        g_failed = true;
        return mrOK;
    });

    TApplication application;
    CreateZolvinForms(application);
    frmMain->Show();

    // A code typed on the keypad, then its detail and description.
    for (const int digit : {3, 3, 0})
        frmMain->aButton[size_t(digit)]->Execute();
    save(frmMain, "main");
    whenShown(frmData, [] {
        save(frmData, "detail");
        whenShown(frmMore, [] {
            save(frmMore, "description");
            frmMore->Close();
        });
        frmData->aMore->Execute();
        frmData->Close();
    });
    frmMain->aOK->Execute();

    whenShown(frmFind, [] {
        frmFind->txtFind->setText(QStringLiteral("кисл"));
        frmFind->aOK->Execute();
        save(frmFind, "search");
        frmFind->Close();
    });
    frmMain->aFind->Execute();

    whenShown(frmAbout, [] {
        save(frmAbout, "about");
        frmAbout->Close();
    });
    frmMain->aAbout->Execute();
    return g_failed ? 1 : 0;
}
