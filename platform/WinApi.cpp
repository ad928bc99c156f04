/*
 * Maps the few operating-system queries the program makes onto Qt and POSIX calls: screen size
 * from the primary screen, the executable's path, whether a path names a directory, and splitting
 * or joining paths under a chosen TPathSyntax. No screen means every metric reads 0.
 */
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
    // A path that cannot be stat-ed, for any reason, counts as absent; anything that is not a
    // directory reports FILE_ATTRIBUTE_NORMAL.
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

const TPathSyntax &PlatformPathSyntax()
{
#ifdef Q_OS_WIN
    return DevicePathSyntax;
#else
    return PosixPathSyntax;
#endif
}

QString ExtractFileDir(const QString &path, const TPathSyntax &syntax)
{
    const auto isPathDelimiter = [&syntax](QChar c) { return syntax.Delimiters.contains(c); };
    const auto isDriveDelimiter = [&syntax](QChar c) { return syntax.Drives && c == QLatin1Char(':'); };
    int i = int(path.size()) - 1;
    while (i >= 0 && !isPathDelimiter(path[i]) && !isDriveDelimiter(path[i]))
        --i;
    if (i < 0)
        return {};
    // With the device syntax, "C:\a\b" stops at index 4 and gives "C:\a"; "C:\a" keeps the
    // backslash after the drive colon and gives "C:\"; "\a" gives "\"; "C:a" gives "C:". With
    // POSIX, "a//b" keeps the second slash and gives "a//".
    const bool keepDelimiter = isDriveDelimiter(path[i]) || i == 0 || isPathDelimiter(path[i - 1])
                               || isDriveDelimiter(path[i - 1]);
    return path.left(keepDelimiter ? i + 1 : i);
}

QString IncludeTrailingPathDelimiter(const QString &dir, const TPathSyntax &syntax)
{
    if (!dir.isEmpty() && syntax.Delimiters.contains(dir.back()))
        return dir;
    return dir + syntax.Delimiter;
}
