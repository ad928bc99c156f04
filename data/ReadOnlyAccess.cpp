#include "data/ReadOnlyAccess.h"

#include "data/ReadOnlyVfs.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray uriWith(const QString &path, const char *parameters)
{
    // QUrl escapes "?", "#" and "%", which the engine's URI parser would
    // otherwise take for the start of its parameters.
    return QUrl::fromLocalFile(path).toEncoded() + '?' + parameters;
}

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool regularOrDirectory(const struct stat &info)
{
    return S_ISREG(info.st_mode) || S_ISDIR(info.st_mode);
}

TReadOnlyAccess notARegularFile(const QString &path, const struct stat &info)
{
    return {{},
            QStringLiteral("Вместо файла базы данных %1 лежит именованный канал, устройство или сокет: "
                           "база данных читается только из обычного файла. Положите на его место файл базы данных")
                .arg(QFileInfo(path).fileName()),
            info.st_dev, info.st_ino};
}

} // namespace

TReadOnlyAccess ReadOnlyAccess(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    // A socket cannot be opened at all; what it is shows only here.
    if (::stat(native.constData(), &info) == 0 && !regularOrDirectory(info))
        return notARegularFile(path, info);
    // Without waiting: a named pipe put in its place since the look, and
    // opened for reading, would wait for a writer.
    const Descriptor file(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // A missing or unreadable file: the engine says which.
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
        return {uriWith(path, "mode=ro"), {}};
    if (!regularOrDirectory(info))
        return notARegularFile(path, info);
    const QString walPath = path + QStringLiteral("-wal");
    const QFileInfo wal(walPath);
    const auto access = [&info, &wal](QByteArray uri, QString refusal = {}) {
        return TReadOnlyAccess{std::move(uri), std::move(refusal), info.st_dev, info.st_ino,
                               qint64(info.st_size) + (wal.exists() ? wal.size() : 0)};
    };

    // The file's own header asks for WAL mode: the engine's "read version"
    // byte (offset 19) is 2 in a database with a valid header.
    char header[20] = {};
    const bool headerAsksForWal = S_ISREG(info.st_mode) && ::pread(file.get(), header, sizeof header, 0) == 20
                                  && QByteArray::fromRawData(header, 16) == QByteArray("SQLite format 3\0", 16)
                                  && header[19] == 2;
    // The engine goes into WAL mode for either reason.
    if (!wal.exists() && !headerAsksForWal)
        return access(uriWith(path, "mode=ro"));

    const bool sharedMemory = QFileInfo::exists(path + QStringLiteral("-shm"));
    const bool walReadable = QFile::encodeName(walPath).size() <= LongestWalFileName;
    // Beside an empty file the engine deletes "-wal" as a remnant, whatever
    // the way of reading.
    if (wal.exists() && sharedMemory && walReadable && info.st_size > 0)
        return access(uriWith(path, "mode=ro&readonly_shm=1"));
    if (wal.exists() && wal.size() > 0 && info.st_size > 0) {
        return access({}, QStringLiteral("Часть базы данных осталась в файле %1: программа, которая её меняла, "
                                         "не закончила работу с ней. Закройте эту программу или замените %2 целым файлом")
                              .arg(wal.fileName(), QFileInfo(path).fileName()));
    }
    return access(uriWith(path, "mode=ro&immutable=1"));
}
