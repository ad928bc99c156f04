#pragma once

// The name of the engine's file layer that every dataset connection goes
// through (sqlite3_open_v2's zVfs), registered on first use. It wraps the
// system's default layer and makes writing impossible rather than merely
// unasked for:
//   - every file is opened read-only, and an open that would create a file
//     (a missing "-wal", a temporary file, a journal) is refused;
//   - writing, truncating, syncing and deleting are refused, and so is any
//     lock above the shared one a reader needs;
//   - the shared memory beside a WAL file ("-shm") is used only by a
//     connection opened with readonly_shm=1, which opens it read-only;
//     any other connection that finds the file in WAL mode gets an error
//     instead of the "-shm" the engine would create;
//   - only regular files (and directories, which the engine then reports)
//     are opened at all, and without blocking: a named pipe, a device or a
//     socket put in a file's place, even between a look and the open,
//     fails at once instead of hanging the program;
//   - paths as long as the system allows (PATH_MAX) are accepted; the
//     engine's own layer stops at 512 bytes.
const char *ReadOnlyVfsName();

// The longest WAL file name ("...e.db3-wal") the default layer below can
// open without overrunning a buffer of its own: a WAL file's data can be
// read only at paths up to this length.
inline constexpr int LongestWalFileName = 512;
