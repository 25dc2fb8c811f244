/*
 * Puts a failing layer between SQLite and the real disk by registering a copy of the default VFS
 * as the new default. SQLite then opens files through openFile, which either refuses or opens the
 * real file and hands back a wrapper whose methods forward to it, apart from writes on a full
 * disk. The fault, both VFS pointers and the method table are shared by the whole process, so one
 * FailingDisk at a time governs all files.
 */
#include "Support/FailingDisk.h"

#include <sqlite3.h>

#include <cstdlib>

namespace {

// Every file of the failing disk starts with the real file it passes to.
struct WrappedFile {
    // Must stay the first member: SQLite only knows a sqlite3_file pointer, and realOf casts that
    // same address back to WrappedFile.
    sqlite3_file base;
    sqlite3_file* real;
};

// Read at each open and write, so a new value also affects files that are already open.
FailingDisk::Fault activeFault = FailingDisk::Fault::readOnly;
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs failingVfs{};
sqlite3_io_methods wrappedMethods{};

sqlite3_file* realOf(sqlite3_file* file)
{
    return reinterpret_cast<WrappedFile*>(file)->real;
}

int closeFile(sqlite3_file* file)
{
    sqlite3_file* real = realOf(file);
    const int code = real->pMethods != nullptr ? real->pMethods->xClose(real) : SQLITE_OK;
    // openFile allocated the real file, so it is freed here; the wrapper's own memory belongs to
    // SQLite.
    std::free(real);
    return code;
}

int writeFile(sqlite3_file* file, const void* bytes, int count, sqlite3_int64 offset)
{
    if (activeFault == FailingDisk::Fault::full) {
        return SQLITE_FULL;
    }
    return realOf(file)->pMethods->xWrite(realOf(file), bytes, count, offset);
}

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the
    // wrapper is complete.
    file->pMethods = nullptr;
    // Under readOnly, a main database asked for with READWRITE is refused, while the same file
    // with READONLY, or a journal with READWRITE, passes.
    if (activeFault == FailingDisk::Fault::noAccess ||
        (activeFault == FailingDisk::Fault::readOnly && (flags & SQLITE_OPEN_READWRITE) != 0 &&
         (flags & SQLITE_OPEN_MAIN_DB) != 0)) {
        return SQLITE_CANTOPEN;
    }
    // The real VFS needs szOsFile bytes for its own file structure, more than the wrapper
    // reserves; zeroing leaves pMethods null if xOpen never sets it.
    auto* real = static_cast<sqlite3_file*>(std::calloc(1, static_cast<std::size_t>(realVfs->szOsFile)));
    const int code = realVfs->xOpen(realVfs, name, real, flags, outFlags);
    if (code != SQLITE_OK) {
        if (real->pMethods != nullptr) {
            real->pMethods->xClose(real);
        }
        std::free(real);
        return code;
    }
    auto* wrapped = reinterpret_cast<WrappedFile*>(file);
    wrapped->real = real;
    // Every open refills this one table, which works because its methods find their real file
    // through realOf instead of capturing it.
    wrappedMethods = *real->pMethods;
    wrappedMethods.xClose = closeFile;
    wrappedMethods.xWrite = writeFile;
    // Every other method passes the real file on.
    wrappedMethods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
        return realOf(f)->pMethods->xRead(realOf(f), b, n, o);
    };
    wrappedMethods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        return realOf(f)->pMethods->xTruncate(realOf(f), size);
    };
    wrappedMethods.xSync = [](sqlite3_file* f, int syncFlags) {
        return realOf(f)->pMethods->xSync(realOf(f), syncFlags);
    };
    wrappedMethods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return realOf(f)->pMethods->xFileSize(realOf(f), size);
    };
    wrappedMethods.xLock = [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); };
    wrappedMethods.xUnlock = [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); };
    wrappedMethods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
    };
    wrappedMethods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
    };
    wrappedMethods.xSectorSize = [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
    wrappedMethods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
    };
    wrappedMethods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
    };
    wrappedMethods.xShmLock = [](sqlite3_file* f, int offset, int n, int lockFlags) {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, lockFlags);
    };
    wrappedMethods.xShmBarrier = [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); };
    wrappedMethods.xShmUnmap = [](sqlite3_file* f, int remove) {
        return realOf(f)->pMethods->xShmUnmap(realOf(f), remove);
    };
    // Memory-mapped reads would bypass the wrapper; SQLite falls back to xRead without them.
    wrappedMethods.iVersion = 2;
    wrappedMethods.xFetch = nullptr;
    wrappedMethods.xUnfetch = nullptr;
    file->pMethods = &wrappedMethods;
    return SQLITE_OK;
}

} // namespace

FailingDisk::FailingDisk(Fault fault)
{
    activeFault = fault;
    // Must run before registering: with the failing VFS already the default, this would find that
    // one and openFile would call itself endlessly.
    realVfs = sqlite3_vfs_find(nullptr);
    failingVfs = *realVfs;
    failingVfs.zName = "corvel-failing-disk";
    // SQLite allocates this many bytes for each file it passes to openFile.
    failingVfs.szOsFile = static_cast<int>(sizeof(WrappedFile));
    failingVfs.pNext = nullptr;
    failingVfs.xOpen = openFile;
    // Deleting needs a writable folder, so it fails for readOnly and noAccess, but a full disk can
    // still remove files.
    if (fault != Fault::full) {
        failingVfs.xDelete = [](sqlite3_vfs*, const char*, int) { return SQLITE_IOERR_DELETE; };
    }
    sqlite3_vfs_register(&failingVfs, 1);
}

FailingDisk::~FailingDisk()
{
    sqlite3_vfs_unregister(&failingVfs);
    // Registering the real VFS again makes it the default for later opens.
    sqlite3_vfs_register(realVfs, 1);
}
