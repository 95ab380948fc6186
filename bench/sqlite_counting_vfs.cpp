// The counting SQLite VFS: a shim over the default VFS and its files.
#include "sqlite_counting_vfs.h"

#include <sqlite3.h>

namespace qm::bench {
namespace {

// One tally for the whole process: databases opened through this VFS add to the same counts.
doubles::FileCalls counts;
sqlite3_vfs* real_vfs = nullptr;
// SQLite keeps a pointer to this structure after registration, so it must outlive the connections.
sqlite3_vfs counting_vfs;

// A file of the shim: the real file's structure follows it in the same allocation.
struct ShimFile {
  // Has to be the first member: SQLite passes a sqlite3_file pointer, and Real casts it back to
  // the ShimFile that starts at the same address.
  sqlite3_file base;
  sqlite3_file* real;
};
sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

// Closes the real file only; SQLite allocated the memory of both structures and frees it.
int Close(sqlite3_file* f) {
  counts.other++;
  return Real(f)->pMethods->xClose(Real(f));
}
// Counted before the call, so failed and short reads count as well. The result goes back
// unchanged, since SQLite acts on codes such as SQLITE_IOERR_SHORT_READ.
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
  counts.reads++;
  return Real(f)->pMethods->xRead(Real(f), b, n, o);
}
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  counts.writes++;
  return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  counts.other++;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  counts.syncs++;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  counts.other++;
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
  counts.other++;
  return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
  counts.other++;
  return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
  counts.other++;
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
// Passed on without being counted, like the sector size and device questions below.
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
  counts.other++;
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  counts.other++;
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) {
  counts.other++;
  return Real(f)->pMethods->xShmUnmap(Real(f), del);
}
// Pages that SQLite reads through a memory map come this way and are not in the read count.
int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
  return Real(f)->pMethods->xFetch(Real(f), o, n, p);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
  return Real(f)->pMethods->xUnfetch(Real(f), o, p);
}

// The entries must keep the order of sqlite3_io_methods. 3 is the interface version that includes
// Fetch and Unfetch, so the real files must have those methods too.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out_flags) {
  counts.other++;
  auto* shim = reinterpret_cast<ShimFile*>(f);
  // shim + 1 is the address just behind the ShimFile, in the room that szOsFile reserved for the
  // real structure.
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  int rc = real_vfs->xOpen(real_vfs, name, shim->real, flags, out_flags);
  // Without real methods there is nothing to close; the shim then has none either.
  shim->base.pMethods = shim->real->pMethods != nullptr ? &kMethods : nullptr;
  return rc;
}
// A directory sync asked for with sync_dir happens inside the real VFS, so it adds to other and
// not to syncs.
int Delete(sqlite3_vfs*, const char* name, int sync_dir) {
  counts.other++;
  return real_vfs->xDelete(real_vfs, name, sync_dir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  counts.other++;
  return real_vfs->xAccess(real_vfs, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
  return real_vfs->xFullPathname(real_vfs, name, n, out);
}
int Randomness(sqlite3_vfs*, int n, char* out) { return real_vfs->xRandomness(real_vfs, n, out); }
int SleepFor(sqlite3_vfs*, int us) { return real_vfs->xSleep(real_vfs, us); }
int CurrentTime(sqlite3_vfs*, double* t) { return real_vfs->xCurrentTime(real_vfs, t); }
int LastError(sqlite3_vfs*, int n, char* out) { return real_vfs->xGetLastError(real_vfs, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
  return real_vfs->xCurrentTimeInt64(real_vfs, t);
}

}  // namespace

doubles::FileCalls& SqliteCounts() { return counts; }

const char* RegisterCountingVfs() {
  if (real_vfs == nullptr) {
    real_vfs = sqlite3_vfs_find(nullptr);
    counting_vfs = sqlite3_vfs{};
    // Version 2 is the first with xCurrentTimeInt64; the call is passed on, so the real VFS must
    // have it too.
    counting_vfs.iVersion = 2;
    // SQLite allocates this many bytes per file: the shim first, the real structure behind it.
    // With a 16-byte shim and a real size of 120, that is 136.
    counting_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + real_vfs->szOsFile;
    counting_vfs.mxPathname = real_vfs->mxPathname;
    counting_vfs.zName = "counting";
    counting_vfs.xOpen = Open;
    counting_vfs.xDelete = Delete;
    counting_vfs.xAccess = Access;
    counting_vfs.xFullPathname = FullPathname;
    counting_vfs.xDlOpen = nullptr;
    counting_vfs.xRandomness = Randomness;
    counting_vfs.xSleep = SleepFor;
    counting_vfs.xCurrentTime = CurrentTime;
    counting_vfs.xGetLastError = LastError;
    counting_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    // 0 keeps the default VFS as it is; a connection gets the counting one by giving its name when
    // it opens.
    sqlite3_vfs_register(&counting_vfs, 0);
  }
  return "counting";
}

}  // namespace qm::bench
