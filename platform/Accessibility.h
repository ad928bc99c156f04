#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// What a screen reader learns about our own widgets where Qt's generic
// answer says too little: a label that names the field it shows, the status
// bar as one text, the logo as a picture, and the self-painted string grid
// as a table of cells. A factory for QAccessible::installFactory; the
// application installs it for its lifetime.
QAccessibleInterface *ZolvinAccessibleInterface(const QString &className, QObject *object);
