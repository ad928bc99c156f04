#pragma once

#include <QString>
#include <QtGlobal>

// The few operating-system calls the program makes, in the device's terms.

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// SM_CXSCREEN / SM_CYSCREEN: the primary screen's width / height in pixels.
int GetSystemMetrics(int index);

// The full path of the running executable.
QString GetModuleFileName();

constexpr quint32 INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;
constexpr quint32 FILE_ATTRIBUTE_DIRECTORY = 0x10u;
constexpr quint32 FILE_ATTRIBUTE_NORMAL = 0x80u;

// The attributes of the file or directory at a path, or
// INVALID_FILE_ATTRIBUTES when nothing is there.
quint32 GetFileAttributes(const QString &path);

// How a platform writes paths. The handheld knows drives ("C:") and takes
// both a backslash and "/" between names; on Linux a name may hold ":" or a
// backslash, so only "/" separates.
struct TPathSyntax
{
    QString Delimiters;  // the characters that end a directory name
    bool Drives = false; // whether ":" ends a drive name
    QChar Delimiter;     // the one appended where a delimiter is missing
};
inline const TPathSyntax DevicePathSyntax{QStringLiteral("\\/"), true, QLatin1Char('\\')};
inline const TPathSyntax PosixPathSyntax{QStringLiteral("/"), false, QLatin1Char('/')};

// The syntax of the platform the program runs on.
const TPathSyntax &PlatformPathSyntax();

// The directory part of a path: up to the last path or drive delimiter; the
// delimiter itself belongs to it for a drive, a root, or a doubled
// delimiter. Empty when the path holds no delimiter.
QString ExtractFileDir(const QString &path, const TPathSyntax &syntax);

// The directory with the syntax's delimiter appended unless it already ends
// in a path delimiter.
QString IncludeTrailingPathDelimiter(const QString &dir, const TPathSyntax &syntax);
