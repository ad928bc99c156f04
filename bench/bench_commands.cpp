// The two commands a shopper runs most, with the shipped e.db3 beside this
// executable, each timed to what the shopper sees:
//   - the lookup: OK pressed on the main window with 330 typed, until the
//     detail window is on screen with its first frame painted;
//   - a search for "кисл": "Поиск" pressed on the main window until the
//     search window is painted, then OK pressed in it until the grid has
//     painted its results.
// Both should fit in one 16 ms frame. The first run of each is the
// session's first, with nothing warm yet; the median is of the later ones.
//
//   QT_QPA_PLATFORM=offscreen bench_commands [--repeat N]

#include "bench/BenchSupport.h"
#include "bench/MessageBoxCollector.h"

#include "app/Zolvin.h"
#include "platform/Actions.h"
#include "platform/Application.h"
#include "platform/Forms.h"
#include "platform/Controls.h"
#include "platform/Grids.h"
#include "ui/MainWindow.h"
#include "ui/DetailWindow.h"
#include "ui/SearchWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr double FrameMs = 16.0;

// Runs the main window's command, which shows `window` modally, until that
// window's first frame; the window is then closed, as Enter would close it.
double modalWindowMs(TAction *command, TForm *window)
{
    double painted = -1;
    QElapsedTimer clock;
    ScreenArrival arrival(window);
    // Runs inside the window's modal display, which the command opens.
    QTimer::singleShot(0, window, [&] {
        if (arrival.WaitUntilPainted())
            painted = ElapsedMs(clock);
        window->Close();
    });
    clock.start();
    command->Execute();
    if (painted < 0)
        throw std::runtime_error("a window did not reach the screen");
    return painted;
}

// OK on the main window with 330 typed, until the detail window's first
// frame.
double lookupMs()
{
    frmMain->aButtonDEL->Execute();
    for (const int digit : {3, 3, 0})
        frmMain->aButton[size_t(digit)]->Execute();
    return modalWindowMs(frmMain->aOK, frmData);
}

// Runs the event loop until the widget has painted.
void waitForPaint(QWidget *widget)
{
    struct PaintSeen : QObject
    {
        bool seen = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            seen = seen || event->type() == QEvent::Paint;
            return false;
        }
    } filter;
    widget->installEventFilter(&filter);
    QElapsedTimer waited;
    waited.start();
    while (!filter.seen && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    widget->removeEventFilter(&filter);
    if (!filter.seen)
        throw std::runtime_error("the grid did not paint");
}

struct SearchTimes
{
    double command = 0;
    double onScreen = 0;
};

// OK in the search window with "кисл" typed, until the grid has painted.
SearchTimes searchMs()
{
    frmFind->txtFind->setText(QStringLiteral("кисл"));
    frmFind->boxStatus->setCurrentIndex(0);
    SearchTimes times;
    QElapsedTimer clock;
    clock.start();
    frmFind->aOK->Execute();
    times.command = ElapsedMs(clock);
    waitForPaint(frmFind->StringGrid1->viewport());
    times.onScreen = ElapsedMs(clock);
    return times;
}

void report(const char *label, const std::vector<double> &times)
{
    const std::vector<double> later(times.begin() + 1, times.end());
    const TimingSummary summary = Summarize(later);
    std::printf("%-40s first %.1f ms, later %s\n", label, times.front(), qPrintable(Describe(summary)));
    std::printf("  within one %.0f ms frame: first %s, median %s\n", FrameMs, times.front() < FrameMs ? "yes" : "no",
                summary.median < FrameMs ? "yes" : "no");
}

int run(int repeat)
{
    const MessageBoxCollector boxes;
    TApplication application;
    CreateZolvinForms(application);
    ScreenArrival mainArrival(frmMain);
    frmMain->Show();
    if (!mainArrival.WaitUntilPainted())
        throw std::runtime_error("the main window did not reach the screen");

    std::vector<double> lookups;
    for (int run = 0; run <= repeat; ++run)
        lookups.push_back(lookupMs());
    std::vector<double> searchWindows;
    for (int run = 0; run <= repeat; ++run)
        searchWindows.push_back(modalWindowMs(frmMain->aFind, frmFind));

    ScreenArrival findArrival(frmFind);
    frmFind->Show();
    if (!findArrival.WaitUntilPainted())
        throw std::runtime_error("the search window did not reach the screen");
    std::vector<double> commands;
    std::vector<double> onScreen;
    for (int run = 0; run <= repeat; ++run) {
        const SearchTimes times = searchMs();
        commands.push_back(times.command);
        onScreen.push_back(times.onScreen);
    }
    const QString found = frmFind->StatusBar1->PanelText();

    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    report("lookup of 330, OK to painted:", lookups);
    report("opening the search window, to painted:", searchWindows);
    std::printf("search for \"кисл\" (%s):\n", qPrintable(found));
    report("  the command (aOK->Execute):", commands);
    report("  OK to the grid painted:", onScreen);
    std::fflush(stdout);

    if (!boxes.Texts().isEmpty()) {
        std::fprintf(stderr, "bench_commands: the program showed a message box: %s\n",
                     qPrintable(boxes.Texts().join(QStringLiteral(" | ")).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        return 1;
    }
    if (found == QStringLiteral("Записей: 0")) {
        std::fprintf(stderr, "bench_commands: the search found nothing; is the shipped e.db3 beside it?\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const int repeat = IntegerOption(argc, argv, "--repeat", 20);
    UseOffscreenPlatformUnlessChosen();
    QApplication qtApplication(argc, argv);
    try {
        return run(repeat);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "bench_commands: %s\n", error.what());
        return 1;
    }
}
