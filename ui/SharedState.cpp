/*
 * Holds the screen sizes and database path the windows share, and builds that path beside the
 * executable.
 */
#include "ui/SharedState.h"

#include "platform/WinApi.h"

qint32 ScreenWidth = 0;
qint32 ScreenHeight = 0;
QString DBFileName;

QString DatabaseFileName(const QString &exePath, const TPathSyntax &syntax)
{
    // The delimiter joins directory and file name.
    return IncludeTrailingPathDelimiter(ExtractFileDir(exePath, syntax), syntax) + QStringLiteral("e.db3");
}
