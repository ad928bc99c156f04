#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <vector>

class QWidget;

// Helpers shared by the benchmarks. Nothing here judges a figure: the
// benchmarks print what they measured and leave the verdict to a person.

// Milliseconds since the timer started, with sub-millisecond resolution.
double ElapsedMs(const QElapsedTimer &timer);

// The smallest and the middle of repeated timings. The minimum is the least
// disturbed run; the median shows what a typical run costs.
struct TimingSummary
{
    double min = 0;
    double median = 0;
    int runs = 0;
};
TimingSummary Summarize(std::vector<double> milliseconds);
// "min 12.3 ms, median 13.0 ms (7 runs)"
QString Describe(const TimingSummary &summary);
// "13 12 15 ms": the runs in the order they ran, where a cold first run or
// a disturbed one shows up that the summary would hide.
QString InOrder(const std::vector<double> &milliseconds);

// The most memory the process has held in RAM so far (ru_maxrss).
double PeakResidentMiB();
// Page faults so far that the kernel served from memory (ru_minflt): each
// first touch of a page of a library, a font file or fresh heap. On a
// virtual machine each costs microseconds, so their count explains time
// that instruction counts do not show.
long MinorPageFaults();
// What the process holds in RAM right now (/proc/self/statm).
double CurrentResidentMiB();
// What the program holds on the heap right now: the bytes handed out by
// malloc and not yet freed (glibc's mallinfo2). Unlike the resident figure
// it does not depend on whether malloc has returned freed pages yet.
double HeapInUseMiB();

// The wall clock in microseconds since the epoch: a moment that a script
// can compare with the moment it started the process, so that the time
// before main (loading the libraries) counts too.
qint64 WallClockMicroseconds();

// The value of "--name N" on the command line, or fallback when absent.
// Read straight from argv so that it can be known before QApplication.
int IntegerOption(int argc, char *argv[], const char *name, int fallback);

// Without any platform chosen, runs on Qt's offscreen platform: the figures
// then do not depend on a display server, and a run over ssh still works.
void UseOffscreenPlatformUnlessChosen();

// Watches a window from before it is shown until it is on screen. The waits
// spin on the event loop instead of sleeping between looks, so that no
// polling interval is added to the figure.
class ScreenArrival : public QObject
{
public:
    explicit ScreenArrival(QWidget *window);
    ~ScreenArrival() override;

    // Each returns false when the window did not get there within timeoutMs.
    bool WaitUntilExposed(int timeoutMs = 5000);
    // Exposed, and its first frame painted and flushed.
    bool WaitUntilPainted(int timeoutMs = 5000);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool exposed() const;
    template<class Done>
    bool spinUntil(Done done, int timeoutMs);

    QWidget *m_window;
    bool m_painted = false;
};
