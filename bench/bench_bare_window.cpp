// The floor under bench_startup: a bare Qt window of the program's size and
// nothing else, timed the same way from the start of main until it is on
// screen. It links Qt Widgets alone, so that what it loads before main is
// what any Qt Widgets program loads. run_startup.sh starts it alternately
// with bench_startup and divides the two.
//
// With --text the window shows one line of text as well: the floor of any
// window with words in it, which pays for reading the system's font
// configuration and loading a font before its first frame.
//
//   QT_QPA_PLATFORM=offscreen bench_bare_window [--text]

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWidget>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();

    UseOffscreenPlatformUnlessChosen();
    QApplication qtApplication(argc, argv);
    const double qtReady = ElapsedMs(sinceMain);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Zolvin"));
    window.resize(240, 320);
    const bool withText = argc > 1 && std::strcmp(argv[argc - 1], "--text") == 0;
    if (withText)
        (new QLabel(QStringLiteral("Поиск"), &window))->move(8, 8);
    ScreenArrival arrival(&window);
    window.show();
    const bool exposed = arrival.WaitUntilExposed();
    const double exposedMs = ElapsedMs(sinceMain);
    const qint64 exposedAt = WallClockMicroseconds();
    const long faultsAtWindow = MinorPageFaults();
    const double heapAtWindow = HeapInUseMiB();
    const bool painted = exposed && arrival.WaitUntilPainted();
    const double paintedMs = ElapsedMs(sinceMain);

    std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("start-up to main window: %.1f ms\n", exposedMs);
    std::printf("  %-28s %8.1f ms\n", "QApplication constructed", qtReady);
    std::printf("  %-28s %8.1f ms\n", "first frame painted", paintedMs);
    std::printf("main window exposed at: %lld us\n", static_cast<long long>(exposedAt));
    std::printf("peak resident memory at the main window: %.1f MiB\n", PeakResidentMiB());
    std::printf("page faults at the main window: %ld\n", faultsAtWindow);
    std::printf("heap in use at the main window: %.1f MiB\n", heapAtWindow);
    std::fflush(stdout);
    if (!painted) {
        std::fprintf(stderr, "bench_bare_window: the window did not reach the screen\n");
        return 1;
    }
    return 0;
}
