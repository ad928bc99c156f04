// One dataset over a given file, opened as the program opens it, for the
// figures of a bad file: how long each open takes, what it reports, and
// what lies beside the file afterwards. Run it under /usr/bin/time -v for
// the peak memory.
//
//   bench_badfile FILE [--sql SQL] [--opens N] [--budget MS] [--between COMMAND]
//
// --between runs a shell command after the first open (another program
// switching the file to WAL, say), as if it happened while Zolvin runs.

#include "data/Sqlite3Dataset.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fputs("usage: bench_badfile FILE [--sql SQL] [--opens N] [--budget MS] [--between COMMAND]\n", stderr);
        return 2;
    }
    const QString file = arguments.takeFirst();
    QString sql = QStringLiteral("select * from etable where code = 'E330'");
    QString between;
    int opens = 1;
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--sql"))
            sql = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--opens"))
            opens = arguments[i + 1].toInt();
        else if (arguments[i] == QLatin1String("--between"))
            between = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--budget"))
            SetDatasetLimits({std::chrono::milliseconds(arguments[i + 1].toInt()), DefaultDatasetLimits.BusyTimeout});
    }

    TSqlite3Dataset dataset(nullptr, QStringLiteral("Sqlite3Dataset1"));
    dataset.SetFileName(file);
    dataset.SetSQL(sql);
    for (int open = 0; open < opens; ++open) {
        if (open == 1 && !between.isEmpty())
            QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), between});
        QElapsedTimer timer;
        timer.start();
        QString result;
        try {
            dataset.Open();
            size_t rows = 0;
            for (; !dataset.EndOfRows(); dataset.NextRow())
                ++rows;
            result = QStringLiteral("%1 rows").arg(rows);
            dataset.Close();
        } catch (const std::exception &error) {
            result = QString::fromUtf8(error.what());
        } catch (...) {
            result = QStringLiteral("unknown exception");
        }
        std::printf("open %d: %.1f ms: %s\n", open + 1, double(timer.nsecsElapsed()) / 1e6, qPrintable(result));
        std::fflush(stdout);
    }
    const QFileInfo info(file);
    std::printf("beside it: %s\n",
                qPrintable(info.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                               .join(QLatin1Char(' '))));
    return 0;
}
