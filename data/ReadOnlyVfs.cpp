#include "data/ReadOnlyVfs.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char Name[] = "zolvin-readonly";

sqlite3_vfs *base = nullptr;

// Our file, followed in the same allocation by the default layer's.
struct ReadOnlyFile
{
    sqlite3_file file;
    bool sharedMemoryAllowed;
};

sqlite3_file *inner(sqlite3_file *file)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<ReadOnlyFile *>(file) + 1);
}

int fileClose(sqlite3_file *file)
{
    return inner(file)->pMethods->xClose(inner(file));
}
int fileRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    return inner(file)->pMethods->xRead(inner(file), buffer, amount, offset);
}
int fileWrite(sqlite3_file *, const void *, int, sqlite3_int64)
{
    return SQLITE_READONLY;
}
int fileTruncate(sqlite3_file *, sqlite3_int64)
{
    return SQLITE_READONLY;
}
int fileSync(sqlite3_file *, int)
{
    return SQLITE_READONLY;
}
int fileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return inner(file)->pMethods->xFileSize(inner(file), size);
}
int fileLock(sqlite3_file *file, int level)
{
    // Only a writer needs more than a shared lock; the engine still asks
    // for one when it would delete a journal beside an empty file, or
    // check-point a WAL file as its last reader closes.
    if (level > SQLITE_LOCK_SHARED)
        return SQLITE_READONLY;
    return inner(file)->pMethods->xLock(inner(file), level);
}
int fileUnlock(sqlite3_file *file, int level)
{
    return inner(file)->pMethods->xUnlock(inner(file), level);
}
int fileCheckReservedLock(sqlite3_file *file, int *result)
{
    return inner(file)->pMethods->xCheckReservedLock(inner(file), result);
}
int fileControl(sqlite3_file *file, int op, void *argument)
{
    // A size hint makes the default layer grow the file.
    if (op == SQLITE_FCNTL_SIZE_HINT || op == SQLITE_FCNTL_PERSIST_WAL)
        return SQLITE_READONLY;
    return inner(file)->pMethods->xFileControl(inner(file), op, argument);
}
int fileSectorSize(sqlite3_file *file)
{
    return inner(file)->pMethods->xSectorSize(inner(file));
}
int fileDeviceCharacteristics(sqlite3_file *file)
{
    return inner(file)->pMethods->xDeviceCharacteristics(inner(file));
}
int fileShmMap(sqlite3_file *file, int page, int pageSize, int extend, void volatile **memory)
{
    // Without readonly_shm the default layer opens "-shm" for writing and
    // creates it when it is missing.
    if (!reinterpret_cast<ReadOnlyFile *>(file)->sharedMemoryAllowed)
        return SQLITE_CANTOPEN;
    return inner(file)->pMethods->xShmMap(inner(file), page, pageSize, extend, memory);
}
int fileShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    return inner(file)->pMethods->xShmLock(inner(file), offset, count, flags);
}
void fileShmBarrier(sqlite3_file *file)
{
    inner(file)->pMethods->xShmBarrier(inner(file));
}
int fileShmUnmap(sqlite3_file *file, int)
{
    // Never with its delete flag: that unlinks "-shm".
    return inner(file)->pMethods->xShmUnmap(inner(file), 0);
}
int fileFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **pointer)
{
    return inner(file)->pMethods->xFetch(inner(file), offset, amount, pointer);
}
int fileUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *pointer)
{
    return inner(file)->pMethods->xUnfetch(inner(file), offset, pointer);
}

const sqlite3_io_methods fileMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    file->pMethods = nullptr;
    // A database and its WAL file are read where they lie; anything else
    // the engine opens (journals, temporary files) would be a new file.
    if (!name || !(flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)))
        return SQLITE_CANTOPEN;
    // The default layer copies the name of a WAL file into a buffer of its
    // own length limit to find the database's; longer would overrun it.
    if ((flags & SQLITE_OPEN_WAL) && std::strlen(name) > size_t(LongestWalFileName))
        return SQLITE_CANTOPEN;
    flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE | SQLITE_OPEN_DELETEONCLOSE);
    flags |= SQLITE_OPEN_READONLY;
    sqlite3_file *const real = inner(file);
    const int opened = base->xOpen(base, name, real, flags, outFlags);
    if (opened != SQLITE_OK) {
        // The default layer leaves nothing to close when its open fails,
        // but says so by its methods, not its result.
        if (real->pMethods)
            real->pMethods->xClose(real);
        return opened;
    }
    auto *const ours = reinterpret_cast<ReadOnlyFile *>(file);
    ours->sharedMemoryAllowed = (flags & SQLITE_OPEN_MAIN_DB) && sqlite3_uri_boolean(name, "readonly_shm", 0);
    file->pMethods = &fileMethods;
    if (outFlags)
        *outFlags = (*outFlags & ~SQLITE_OPEN_READWRITE) | SQLITE_OPEN_READONLY;
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *, const char *, int)
{
    return SQLITE_READONLY;
}

int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return base->xAccess(base, name, flags, result);
}

int vfsFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    // realpath() takes any path the system does and resolves links the way
    // the engine's layer does, so that "-wal" is looked for beside the
    // file itself. A missing file has no full path here: it is never
    // created, and the open fails as "unable to open database file".
    char *const resolved = ::realpath(name, nullptr);
    if (!resolved)
        return SQLITE_CANTOPEN;
    const size_t length = std::strlen(resolved);
    const bool fits = length < size_t(size);
    if (fits)
        std::memcpy(out, resolved, length + 1);
    std::free(resolved);
    return fits ? SQLITE_OK : SQLITE_CANTOPEN;
}

void *vfsDlOpen(sqlite3_vfs *, const char *)
{
    return nullptr;
}
void vfsDlError(sqlite3_vfs *, int size, char *message)
{
    if (size > 0)
        std::strncpy(message, "no extensions", size_t(size));
}
void (*vfsDlSym(sqlite3_vfs *, void *, const char *))(void)
{
    return nullptr;
}
void vfsDlClose(sqlite3_vfs *, void *) {}
int vfsRandomness(sqlite3_vfs *, int size, char *out)
{
    return base->xRandomness(base, size, out);
}
int vfsSleep(sqlite3_vfs *, int microseconds)
{
    return base->xSleep(base, microseconds);
}
int vfsCurrentTime(sqlite3_vfs *, double *now)
{
    return base->xCurrentTime(base, now);
}
int vfsGetLastError(sqlite3_vfs *, int size, char *message)
{
    return base->xGetLastError(base, size, message);
}
int vfsCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    return base->xCurrentTimeInt64(base, now);
}

// The default layer's open(), made unable to block: a named pipe opened
// for reading waits for a writer, so every file is opened without waiting
// and anything but a regular file or a directory is given back at once.
// Checked on the descriptor itself, a file swapped after any look at its
// path is caught too.
int openWithoutBlocking(const char *path, int flags, int mode)
{
    const int fd = ::open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0)
        return fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        ::close(fd);
        errno = ENXIO;
        return -1;
    }
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

void registerVfs()
{
    base = sqlite3_vfs_find(nullptr);
    // The system calls are the default layer's, shared by every connection
    // of the process; the program has only ours, and the tools and tests
    // that write only open regular files.
    if (base->iVersion >= 3 && base->xSetSystemCall)
        base->xSetSystemCall(base, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openWithoutBlocking));
    static sqlite3_vfs vfs = {
        2,
        int(sizeof(ReadOnlyFile)) + base->szOsFile,
        PATH_MAX,
        nullptr,
        Name,
        nullptr,
        vfsOpen,
        vfsDelete,
        vfsAccess,
        vfsFullPathname,
        vfsDlOpen,
        vfsDlError,
        vfsDlSym,
        vfsDlClose,
        vfsRandomness,
        vfsSleep,
        vfsCurrentTime,
        vfsGetLastError,
        vfsCurrentTimeInt64,
        nullptr,
        nullptr,
        nullptr,
    };
    sqlite3_vfs_register(&vfs, 0);
}

} // namespace

const char *ReadOnlyVfsName()
{
    static std::once_flag registered;
    std::call_once(registered, registerVfs);
    return Name;
}
