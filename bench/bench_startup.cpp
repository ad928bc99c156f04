// Start-up time as a person meets it: from the start of main, through the
// QApplication, the creation of every window by the program's own start-up
// code and the show of the main window, until that window is on screen.
// It reads the shipped e.db3 beside this executable, as the program does.
//
//   QT_QPA_PLATFORM=offscreen bench_startup [--repeat N]
//
// One run per process is the honest figure: libraries, fonts and the file
// are cold only once. --repeat N then builds the windows N more times in
// the same process, to tell the windows' own cost from Qt's first-use cost.

#include "bench/BenchSupport.h"
#include "bench/MessageBoxCollector.h"

#include "app/Zolvin.h"
#include "platform/Application.h"
#include "ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// The moments of one start-up, in milliseconds from its beginning.
struct StartupMoments
{
    double formsCreated = 0;
    double exposed = 0;
    double painted = 0;
    qint64 exposedAt = 0; // wall clock, for the script that started us
    bool reachedScreen = false;
};

// Creates the windows as main() does and shows the main window; the windows
// live until the next run or the end of the process, as they would.
StartupMoments startProgram(TApplication &application, const QElapsedTimer &clock)
{
    StartupMoments moments;
    CreateZolvinForms(application);
    moments.formsCreated = ElapsedMs(clock);
    ScreenArrival arrival(frmMain);
    frmMain->Show();
    moments.reachedScreen = arrival.WaitUntilExposed();
    moments.exposed = ElapsedMs(clock);
    moments.exposedAt = WallClockMicroseconds();
    moments.reachedScreen = moments.reachedScreen && arrival.WaitUntilPainted();
    moments.painted = ElapsedMs(clock);
    return moments;
}

void printMoments(const char *label, double base, const StartupMoments &moments)
{
    std::printf("  %-28s %8.1f ms\n", label, base);
    std::printf("  %-28s %8.1f ms\n", "windows created", moments.formsCreated);
    std::printf("  %-28s %8.1f ms\n", "main window exposed", moments.exposed);
    std::printf("  %-28s %8.1f ms\n", "first frame painted", moments.painted);
}

} // namespace

int main(int argc, char *argv[])
{
    // First thing: everything the program does in main counts.
    QElapsedTimer sinceMain;
    sinceMain.start();

    const int repeat = IntegerOption(argc, argv, "--repeat", 0);
    UseOffscreenPlatformUnlessChosen();
    QApplication qtApplication(argc, argv);
    const double qtReady = ElapsedMs(sinceMain);

    const MessageBoxCollector boxes;
    TApplication application;
    const StartupMoments first = startProgram(application, sinceMain);
    const double peakAtMainWindow = PeakResidentMiB();
    const long faultsAtMainWindow = MinorPageFaults();
    const double heapAtMainWindow = HeapInUseMiB();

    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("start-up to main window: %.1f ms\n", first.exposed);
    printMoments("QApplication constructed", qtReady, first);
    std::printf("main window exposed at: %lld us\n", static_cast<long long>(first.exposedAt));
    std::printf("peak resident memory at the main window: %.1f MiB\n", peakAtMainWindow);
    std::printf("page faults at the main window: %ld\n", faultsAtMainWindow);
    std::printf("heap in use at the main window: %.1f MiB\n", heapAtMainWindow);

    int status = 0;
    if (!first.reachedScreen) {
        std::fprintf(stderr, "bench_startup: the main window did not reach the screen\n");
        status = 1;
    }
    // A start-up that reported an error (no e.db3 beside us, say) took
    // another path than the one meant to be measured.
    if (!boxes.Texts().isEmpty()) {
        std::fprintf(stderr, "bench_startup: the program showed a message box: %s\n",
                     qPrintable(boxes.Texts().join(QStringLiteral(" | ")).replace(QLatin1Char('\r'), QLatin1Char(' '))));
        status = 1;
    }

    if (repeat > 0 && status == 0) {
        std::vector<double> exposed;
        std::vector<double> painted;
        for (int run = 0; run < repeat; ++run) {
            application.DestroyForms();
            QCoreApplication::processEvents(); // let the old windows go first
            QElapsedTimer clock;
            clock.start();
            const StartupMoments again = startProgram(application, clock);
            exposed.push_back(again.exposed);
            painted.push_back(again.painted);
        }
        std::printf("windows again in the same process (Qt already warm):\n");
        std::printf("  to main window exposed: %s\n", qPrintable(Describe(Summarize(exposed))));
        std::printf("  to first frame painted: %s\n", qPrintable(Describe(Summarize(painted))));
    }
    std::fflush(stdout);
    return status;
}
