#pragma once

#include <QString>
#include <QtGlobal>

struct TPathSyntax;

// State every window shares. Only the main window's creation step writes it,
// once, before any other window is created: the windows created after it
// read it in their own creation steps, which is why the main window is
// created first. Until then the sizes are 0 and the path is empty.
extern qint32 ScreenWidth;
extern qint32 ScreenHeight;
// Set whether or not the file exists; only handing it to the datasets
// depends on that.
extern QString DBFileName;

// The path of "e.db3" in the directory of the executable at exePath, read
// and extended in the given path syntax.
QString DatabaseFileName(const QString &exePath, const TPathSyntax &syntax);
