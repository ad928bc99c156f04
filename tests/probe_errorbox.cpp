// A program that raises two errors into the default error box, the real
// one on screen, and answers each box as a user would: with the button or
// key named on its command line ("ok", "cancel", "escape" or "enter"). The
// tests run it to see that Cancel and Escape end the program at once with
// exit code 0, while OK and Enter go on.

#include "platform/Application.h"
#include "platform/Guard.h"

#include <QApplication>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

void answer(QMessageBox *box, const std::string &how)
{
    std::printf("box: %s\n", box->text().replace(QLatin1Char('\n'), QLatin1String("\\n")).toUtf8().constData());
    std::fflush(stdout);
    if (how == "ok" || how == "cancel") {
        QAbstractButton *button = box->button(how == "ok" ? QMessageBox::Ok : QMessageBox::Cancel);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        QWidget *focus = QApplication::focusWidget() ? QApplication::focusWidget() : box;
        QTest::keyClick(focus, how == "escape" ? Qt::Key_Escape : Qt::Key_Return);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication qtApplication(argc, argv);
    TApplication application;
    application.SetTitle(QStringLiteral("Zolvin"));
    const std::string how = argc > 1 ? argv[1] : "ok";
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&how] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible())
            answer(box, how);
    });
    watcher.start();
    Guarded([] { throw std::runtime_error("first"); });
    Guarded([] { throw std::runtime_error("second"); });
    std::printf("went on\n");
    return 3;
}
