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

// The platform's path delimiter.
QChar PathDelim();

// The directory part of a path: up to the last path ("\" or "/") or drive
// (":") delimiter; the delimiter itself belongs to it for a drive, a root, or
// a doubled delimiter. Empty when the path holds no delimiter.
QString ExtractFileDir(const QString &path);

// The directory with the given delimiter appended unless it already ends in
// a path delimiter.
QString IncludeTrailingPathDelimiter(const QString &dir, QChar delimiter);
