#pragma once

#include <QString>
#include <QtGlobal>

struct TPathSyntax;

// State the windows share. Only the main window's creation step writes it,
// once, before any other window is created: the search window created after
// it reads the path in its own creation step, which is why the main window
// is created first. Until then the sizes are 0 and the path is empty. The
// windows that fill the screen size themselves (TForm::SetFillsScreen); the
// sizes record the screen the program started on.
extern qint32 ScreenWidth;
extern qint32 ScreenHeight;
// Set whether or not the file exists; only handing it to the datasets
// depends on that.
extern QString DBFileName;

// The path of "e.db3" in the directory of the executable at exePath, read
// and extended in the given path syntax.
QString DatabaseFileName(const QString &exePath, const TPathSyntax &syntax);
