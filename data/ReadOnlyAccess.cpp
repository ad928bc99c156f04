#include "data/ReadOnlyAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// The file's own header asks for WAL mode: the engine's "read version"
// byte (offset 19) is 2 in a database with a valid header.
bool headerAsksForWal(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
           && header[19] == 2;
}

QByteArray uriWith(const QString &path, const char *parameters)
{
    // QUrl escapes "?", "#" and "%", which the engine's URI parser would
    // otherwise take for the start of its parameters.
    return QUrl::fromLocalFile(path).toEncoded() + '?' + parameters;
}

} // namespace

TReadOnlyAccess ReadOnlyAccess(const QString &path)
{
    const QFileInfo wal(path + QStringLiteral("-wal"));
    // The engine goes into WAL mode for either reason.
    if (!wal.exists() && !headerAsksForWal(path))
        return {uriWith(path, "mode=ro"), {}};

    const bool sharedMemory = QFileInfo::exists(path + QStringLiteral("-shm"));
    // Beside an empty file the engine deletes "-wal" as a remnant, whatever
    // the way of reading.
    if (wal.exists() && sharedMemory && QFileInfo(path).size() > 0)
        return {uriWith(path, "mode=ro&readonly_shm=1"), {}};
    if (wal.exists() && wal.size() > 0 && QFileInfo(path).size() > 0) {
        return {{},
                QStringLiteral("Часть базы данных осталась в файле %1: программа, которая её меняла, "
                               "не закончила работу с ней. Закройте эту программу или замените %2 целым файлом")
                    .arg(wal.fileName(), QFileInfo(path).fileName())};
    }
    return {uriWith(path, "mode=ro&immutable=1"), {}};
}
