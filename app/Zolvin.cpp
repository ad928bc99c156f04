#include "app/Zolvin.h"

#include "platform/Application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"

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
