#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// How the engine can read a database file, as it lies on disk at this
// moment, without creating, changing or deleting any file. A dataset looks
// again at every open: another program may switch the file to WAL mode,
// or replace it, while Zolvin runs.
//
// A file in rollback-journal mode (the shipped e.db3) is read the engine's
// ordinary read-only way, with its locks: an updater and the program then
// wait for each other, and a journal left by an interrupted writer is
// noticed. A file in WAL mode is another matter: there the read-only
// connection creates "-wal" and "-shm" beside it, writes into "-shm", and
// deletes a "-wal" lying beside an empty file. Such a file is read
//   - with its "-wal" and "-shm" in place: through the engine's read-only
//     shared memory, which still takes the locks a writer honours;
//   - with no "-wal", or an empty one: as immutable, the main file alone,
//     which gives up locking, so a program that starts writing into it
//     while Zolvin runs may be read half-way;
//   - with a "-wal" that holds data but no "-shm" (or at a path too long
//     for the engine's WAL files): not at all, since the engine cannot read
//     that data without creating "-shm".
// Only a regular file is a database: a named pipe, a device or a socket in
// its place is refused without being opened for reading.
struct TReadOnlyAccess
{
    // For sqlite3_open_v2 with SQLITE_OPEN_URI; empty when refused.
    QByteArray Uri;
    // Why the file cannot be read without writing, for the user.
    QString Refusal;
    // Which file the look found; a connection to another one (the file
    // replaced since) is not reused.
    dev_t Device = 0;
    ino_t Inode = 0;
    // The size of the file and of its "-wal", when the look found them.
    qint64 Bytes = 0;

    bool SameAs(const TReadOnlyAccess &other) const
    {
        return Uri == other.Uri && Device == other.Device && Inode == other.Inode;
    }
};

TReadOnlyAccess ReadOnlyAccess(const QString &path);
