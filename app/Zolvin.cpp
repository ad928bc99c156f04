#include "app/Zolvin.h"

#include "platform/Application.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit4.h"
#include "ui/Unit5.h"
#include "ui/Unit6.h"

void CreateZolvinForms(TApplication &application)
{
    application.SetTitle(QStringLiteral("Zolvin"));
    application.Initialize();
    application.CreateForm(frmMain);
    application.CreateForm(frmData);
    application.CreateForm(frmAbout);
    application.CreateForm(frmMore);
    application.CreateForm(frmFind);
}
