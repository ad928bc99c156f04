#pragma once

#include <vector>

class QAccessibleInterface;
class QObject;
class QString;
class QWidget;

// What a screen reader learns about our own widgets where Qt's generic
// answer says too little: a label that names the field it shows, the status
// bar as one text, the logo as a picture, and the self-painted string grid
// as a table of cells. A factory for QAccessible::installFactory; the
// application installs it for its lifetime.
QAccessibleInterface *ZolvinAccessibleInterface(const QString &className, QObject *object);

// Gives a window the accessible description a screen reader speaks when the
// window appears: what the fields show, read as a screen reader reads each
// ("Код: E100. Название: Куркумин"), in the order given, empty ones left out.
void DescribeWindowBy(QWidget *window, const std::vector<QWidget *> &fields);
