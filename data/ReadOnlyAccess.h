#pragma once

#include <QByteArray>
#include <QString>

// How the engine can read a database file, as it lies on disk at this
// moment, without creating, changing or deleting any file.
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
//   - with a "-wal" that holds data but no "-shm": not at all, since the
//     engine cannot read that data without creating "-shm".
struct TReadOnlyAccess
{
    // For sqlite3_open_v2 with SQLITE_OPEN_URI; empty when refused.
    QByteArray Uri;
    // Why the file cannot be read without writing, for the user.
    QString Refusal;
};

TReadOnlyAccess ReadOnlyAccess(const QString &path);
