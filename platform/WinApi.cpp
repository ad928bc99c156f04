#include "platform/WinApi.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <sys/stat.h>

int GetSystemMetrics(int index)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    switch (index) {
    case SM_CXSCREEN: return screen->geometry().width();
    case SM_CYSCREEN: return screen->geometry().height();
    default: return 0;
    }
}

QString GetModuleFileName()
{
    return QCoreApplication::applicationFilePath();
}

quint32 GetFileAttributes(const QString &path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

QChar PathDelim()
{
    return QLatin1Char('/');
}

namespace {
bool isPathDelimiter(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}
} // namespace

QString ExtractFileDir(const QString &path)
{
    int i = int(path.size()) - 1;
    while (i >= 0 && !isPathDelimiter(path[i]) && path[i] != QLatin1Char(':'))
        --i;
    if (i < 0)
        return {};
    const bool keepDelimiter = path[i] == QLatin1Char(':') || i == 0
                               || isPathDelimiter(path[i - 1]) || path[i - 1] == QLatin1Char(':');
    return path.left(keepDelimiter ? i + 1 : i);
}

QString IncludeTrailingPathDelimiter(const QString &dir, QChar delimiter)
{
    if (!dir.isEmpty() && isPathDelimiter(dir.back()))
        return dir;
    return dir + delimiter;
}
