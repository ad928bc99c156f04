#include "platform/Application.h"

#include "platform/Accessibility.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Guard.h"

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdlib>

TApplication *Application = nullptr;

TApplication::TApplication()
{
    Application = this;
    QAccessible::installFactory(ZolvinAccessibleInterface);
}

TApplication::~TApplication()
{
    DestroyForms();
    QAccessible::removeFactory(ZolvinAccessibleInterface);
    if (Application == this)
        Application = nullptr;
}

QString TApplication::Title() const
{
    return QCoreApplication::applicationName();
}

void TApplication::SetTitle(const QString &title)
{
    // Not Qt's display name: the window system would show "Описание — Zolvin"
    // for a window captioned "Описание", since Qt appends that name to every
    // title that does not already end with it.
    QCoreApplication::setApplicationName(title);
}

void TApplication::Initialize()
{
    // Hidden modal windows must not end the program; only the main window
    // closing does.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The program's icon is its logo, where the program bundles one; read
    // as a pixmap, it is decoded into Qt's pixmap cache, where the windows
    // that show the logo find it again (TImage::LoadPicture). A window
    // manager draws a window's icon at 16 to 64 pixels (larger views take
    // the theme icon the desktop entry names), and the display is sent it
    // twice for every window shown, converted each time: the 256-pixel
    // logo is scaled down for it once.
    const QPixmap logo(QStringLiteral(":/images/logo.gif"));
    if (!logo.isNull())
        QGuiApplication::setWindowIcon(QIcon(logo.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TApplication::runCreationStep(TForm &form)
{
    Guarded([&form] { form.DoCreate(); });
}

void TApplication::Run()
{
    if (!m_mainForm)
        return;
    const auto connection = QObject::connect(m_mainForm, &TForm::Closed, qApp, &QCoreApplication::quit);
    m_mainForm->Show();
    QApplication::exec();
    QObject::disconnect(connection);
}

void TApplication::DestroyForms()
{
    while (!m_forms.empty()) {
        CreatedForm last = std::move(m_forms.back());
        m_forms.pop_back();
        last.clearGlobal();
        last.form.reset();
    }
    m_mainForm = nullptr;
}

QString ErrorBoxText(const QString &message)
{
    const QString sentence = message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
    return sentence + QStringLiteral("\r\rPress OK to ignore and risk data corruption.\rPress Cancel to kill the program.");
}

void ShowDefaultErrorBox(const QString &message)
{
    const TModalResult answer = MessageBox(
        {QCoreApplication::applicationName(), ErrorBoxText(message), TMsgDlgType::mtError, true});
    if (answer == mrCancel)
        std::_Exit(0);
}
