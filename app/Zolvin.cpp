#include "app/Zolvin.h"

#include "platform/Application.h"
#include "ui/MainWindow.h"
#include "ui/DetailWindow.h"
#include "ui/AboutWindow.h"
#include "ui/DescriptionWindow.h"
#include "ui/SearchWindow.h"

#include <QGuiApplication>

void CreateZolvinForms(TApplication &application)
{
    application.SetTitle(QStringLiteral("Zolvin"));
    // Ties the windows to the menu entry (and its icon) on Wayland and in
    // the task switchers that read it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.zolvin"));
    application.Initialize();
    application.CreateForm(frmMain);
    application.CreateForm(frmData);
    application.CreateForm(frmAbout);
    application.CreateForm(frmMore);
    application.CreateForm(frmFind);
}
