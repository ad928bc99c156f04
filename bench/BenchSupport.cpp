/*
 * Gives the benchmarks their time and memory figures and a way to wait for a window to reach the
 * screen. Timings are reduced to a minimum and a median. Memory comes from getrusage,
 * /proc/self/statm and glibc's mallinfo2. ScreenArrival filters the watched window's paint events
 * and spins the event loop until the window is exposed, or exposed and painted, or the timeout
 * passes.
 */
#include "bench/BenchSupport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QWidget>
#include <QWindow>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

double ElapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

TimingSummary Summarize(std::vector<double> milliseconds)
{
    TimingSummary summary;
    summary.runs = int(milliseconds.size());
    if (milliseconds.empty())
        return summary;
    std::sort(milliseconds.begin(), milliseconds.end());
    const size_t n = milliseconds.size();
    summary.min = milliseconds.front();
    // For an even count the two middle runs are averaged: sorted 10 12 14 20 gives (12 + 14) / 2 =
    // 13; for three runs the middle one is taken.
    summary.median = n % 2 ? milliseconds[n / 2] : (milliseconds[n / 2 - 1] + milliseconds[n / 2]) / 2;
    return summary;
}

QString Describe(const TimingSummary &summary)
{
    return QStringLiteral("min %1 ms, median %2 ms (%3 run%4)")
        .arg(summary.min, 0, 'f', 1)
        .arg(summary.median, 0, 'f', 1)
        .arg(summary.runs)
        .arg(summary.runs == 1 ? "" : "s");
}

QString InOrder(const std::vector<double> &milliseconds)
{
    QStringList texts;
    for (const double ms : milliseconds)
        texts << QString::number(ms, 'f', ms < 10 ? 1 : 0);
    return texts.join(QLatin1Char(' ')) + QStringLiteral(" ms");
}

double PeakResidentMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // Linux reports KiB
}

long MinorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double CurrentResidentMiB()
{
    // statm: total and resident size, in pages.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    // The second field counts resident pages; 2560 pages of 4096 bytes give 10 MiB. An unreadable
    // file or a short line yields 0.
    return double(fields[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double HeapInUseMiB()
{
    const struct mallinfo2 info = mallinfo2();
    // The bytes in use from the main heap plus those in blocks that malloc mapped on their own.
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

qint64 WallClockMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int IntegerOption(int argc, char *argv[], const char *name, int fallback)
{
    // A name with no value after it, as the last argument, is ignored. The value is raised to at
    // least 1, so "--repeat 0" or a non-number gives 1.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

void UseOffscreenPlatformUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

ScreenArrival::ScreenArrival(QWidget *window)
    : m_window(window)
{
    // Installed before the show: on some platforms the first paint can
    // arrive before the caller gets control back.
    m_window->installEventFilter(this);
}

ScreenArrival::~ScreenArrival()
{
    m_window->removeEventFilter(this);
}

bool ScreenArrival::eventFilter(QObject *watched, QEvent *event)
{
    // The backing store paints the window itself first and its children in
    // the same flush, which is over when the event loop gets control back.
    if (watched == m_window && event->type() == QEvent::Paint)
        m_painted = true;
    return QObject::eventFilter(watched, event);
}

bool ScreenArrival::exposed() const
{
    const QWindow *handle = m_window->windowHandle();
    return handle && handle->isExposed();
}

template<class Done>
bool ScreenArrival::spinUntil(Done done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // The condition is checked before the clock, so one that already holds returns true even with
    // a zero timeout.
    while (!done()) {
        if (waited.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

bool ScreenArrival::WaitUntilExposed(int timeoutMs)
{
    return spinUntil([this] { return exposed(); }, timeoutMs);
}

bool ScreenArrival::WaitUntilPainted(int timeoutMs)
{
    // m_painted is never reset, so a paint seen before the window was exposed still counts.
    return spinUntil([this] { return exposed() && m_painted; }, timeoutMs);
}
