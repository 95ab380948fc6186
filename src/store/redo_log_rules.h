// The rules of the store's redo log: its bytes, what makes a record valid, and the steps of a
// commit, a checkpoint and a recovery, each with what a power cut at that step leaves and why
// that is safe. The code that follows them: store/redo_log.cpp (transactions and commits),
// store/redo_log_writer.cpp (the log file written), store/redo_log_checkpoint.cpp,
// store/redo_log_recovery.cpp and store/redo_log_reading.cpp (the log read back).
//
// WHAT THE LOG IS FOR
//
// A transaction's writes stay in memory until it commits; the commit appends them to the log file
// beside the shop's files as one checksummed record, and a durable commit syncs the log once. The
// shop's files are not written then: reads see the committed pages in memory, and a checkpoint
// writes them back, syncs the files and only then starts the log anew. A killed program, a crash
// or a power cut leaves the files as they were at the last checkpoint (or part way through one)
// and the log holding every transaction that committed since: the next start writes them back.
//
// What a power cut does, as the rules below assume it: any write since the last sync of its file
// may be lost, or kept in part (whole 512-byte sectors of it, in any order; a page is one sector,
// so it is never mixed by a power cut); a sync that returned holds. A failed write may reach its
// file in part, a page too.
//
// THE LOG FILE (kLogFileName, numbers little-endian; the code names each field below in
// store/redo_log_format.h: header::, record::, page_entry::)
//
// Header at offset 0:
//   offset size  content
//   0      8     "QMKLOG\r\n"
//   8      4     format version, 1
//   12     4     salt: chosen anew at each checkpoint; every record carries it
//   16     8     generation: checkpoints since the log was made
//   24     4     reserved, 0
//   28     4     CRC-32 of bytes 0-27
// Records of committed transactions follow from offset 32, one after another:
//   0      4     salt (the header's)
//   4      4     length L of the whole record, these bytes and the CRC included
//   8      8     sequence number: 1 for the first record after the header, then one more each
//   16     4     number F of files in the file table
//   20     4     number P of pages
//   24     ...   F file entries: 1 name length n, n name bytes, 8 the file's size after the
//                transaction
//   ...    ...   P page entries (kPageSize bytes of a file at page number x kPageSize):
//                  0   2    index of the file in the file table
//                  2   4    page number
//                  6   2    pre-image length m: the bytes of the page (0..512) that the file held
//                           when this generation of the log first changed the page; 0xFFFF when
//                           an earlier record of this generation changed the page already
//                  8   4    CRC-32 of those m bytes (0 when m is 0xFFFF)
//                  12  512  the page as the transaction leaves it (zero past the file's end)
//   L-4    4     CRC-32 of the previous record's CRC (the header's for the first record, 4 bytes
//                little-endian) followed by bytes 0 .. L-5 of this record
// Past the last record the file holds zero bytes (the log grows kLogGrowth at a time), a record
// torn by a crash, or records of an earlier generation, which carry another salt.
//
// A VALID HEADER, A VALID RECORD
//
// The header is valid when the file holds its 32 bytes, they begin with the magic and version 1,
// and bytes 28-31 hold the CRC-32 of bytes 0-27. A record at offset `at` is valid when, checked in
// this order (cheap tests on the 24 bytes of its head first, then the CRC over all of it, then
// its tables):
//   1. its head and its CRC fit in the file (at + 28 <= file size): a record cut by the file's end
//      is never read past it;
//   2. its salt is the header's: records of an earlier generation, left past the header by a
//      checkpoint, never count again;
//   3. its length is at least 28 and reaches no further than the file's end: the zero bytes of
//      the log's growth (length 0) end the records, and nothing is read from beyond the file;
//   4. its sequence number is the one expected (one more than the record before it): a record of
//      this generation found out of its place is never taken for the next one;
//   5. its CRC, started from the previous record's CRC, matches: a torn or damaged record fails
//      here, and the chain ties each record to the one before it, so that the records after a
//      bad one can be told to follow it (see recovery, step 3);
//   6. its tables fill it exactly as the layout says: at most 0xFFFF files, the page entries
//      within the record, each file entry within the file table, every page entry naming a file
//      of the table. A record whose CRC matches was written by the log; these tests keep a reader
//      within the record whatever its bytes hold.
// The records of a log are the valid records one after another from offset 32, numbered from 1;
// they end at the first place that holds no valid record.
//
// A COMMIT (RedoLog::End without undo)
//   1. Nothing is written for a transaction that is undone or one of whose writes failed (its
//      pages are forgotten), nor on a stuck log (see the states in store/redo_log.h).
//   2. The run's first commit opens the log (making it, and syncing the folder so that its name
//      survives, when there is none) and writes a header of a new generation with a new salt:
//      the log holds nothing the files lack at that time, so the old header that a power cut may
//      bring back replays only pages the files hold already, as long as its records are whole.
//      So when the file holds anything past the header (records of an earlier generation, which
//      this one's records overwrite), the header is synced before any record is written (see a
//      checkpoint, step 5); a log cut back to its header, or a new one, is not synced here.
//   3. The record: every file the transaction changed (its pages or its size), and each changed
//      page with its pre-image when this generation of the log had not changed it before (the
//      bytes the file holds there, read at the page's first write). A transaction that changed
//      nothing appends nothing; when durable it syncs the log's earlier records.
//   4. Records appended before and not yet synced are synced first. A crash can then tear the
//      record being appended alone, so that a record that fails its check with valid records
//      after it is damage, never what a crash left.
//   5. Where the record would pass the end of the file, the file grows by zero bytes first: the
//      record and kLogGrowth more, or the record alone on a disk short of room.
//   6. The record is written at the log's end. A durable commit syncs the log: one sync per
//      commit (step 4 finds nothing to sync after a durable one), which takes the header of
//      step 2 to the disk with the run's first record.
//   7. When step 2 fails, the transaction is undone. When step 4, 5 or 6 fails, the record is
//      taken back: the log is cut where the record began and synced, and the transaction is
//      undone. When that fails too, the log may hold the record or not, and only the next start
//      can tell: the log is stuck.
//   8. The pages join the committed ones (which reads see) and the log's end moves past the
//      record. Once the log holds kCheckpointBytes, the commit carries a slice of a checkpoint
//      (below) until the log starts anew; when a slice fails, the slices wait until the log has
//      grown kCheckpointBytes more.
// A power cut before step 6's sync returns leaves the record absent, torn or whole, and the
// records before it whole (step 4): the next start either drops the record (the transaction never
// returned as committed) or writes it back. A commit that is not durable is lost with the last
// record when the power fails before the next commit's step 4 or a sync; the records before it
// stand.
//
// A CHECKPOINT (RedoLog::Checkpoint all at once; RedoLog::CheckpointSlice a slice at a time)
// A checkpoint runs all at once when the store closes its last file and before a backup; in
// slices once the log holds kCheckpointBytes (each commit then carries one, writing back at least
// twice the pages it added, so that the slices catch up) and while the program waits for a key
// with none waiting, once the log holds a sixteenth of kCheckpointBytes. A generation in which no
// transaction was durable (a bulk load) is written back all at once: a slice would sync the log at
// each commit.
//   1. None inside a transaction, on a stuck log, or while the log is not open or holds no
//      record.
//   2. The log is synced: every page the write-back will write is in the log on the disk first.
//      Each slice does it again, for the records that commits added since the last one.
//   3. The committed pages whose last image a file does not hold yet are written back, file by
//      file, in page order, each run of neighbouring pages in one write, within the file's size
//      after the log: all of them, or up to a slice's number of pages. A page that a commit
//      changes again after its write-back is written again by a later slice.
//   4. Each file written in step 3 is synced, in every slice (so the last one has no more to sync
//      than it wrote itself) and in a generation without a durable transaction too: the next
//      generation takes its pre-images from the files, and a pre-image that a power cut could
//      take back would tie the log to bytes that the disk lacks. Pages remain: the slice ends.
//   5. The files hold every committed page: a header of the next generation with a new salt is
//      written. When the file holds anything past it (this generation's records, which the next
//      one's overwrite), the header is synced before any record of the next generation is
//      written: here, or when that sync fails, at the next commit's append. From here the records
//      past the header carry an old salt and count for nothing.
//   6. The committed pages are forgotten: the files hold them now.
//   7. Tidied (when the store closes its last file), the log is cut back to its header.
// A power cut in steps 3 and 4, in any slice or any commit between two slices, leaves each page
// of the files holding the bytes of its file's last sync or of one of the page's writes since
// (a page is one sector: never a mix of two). The first are its pre-image, or an image written
// back and synced by an earlier slice; the others are images of the log, synced before they were
// written (step 2). So every page holds its pre-image or one of its images in the log, the log
// belongs to the files (recovery, step 5), and the next start writes every last image again. A
// page that the write-back added past a file's end on the disk, lost while a later page stayed,
// reads as zero bytes: its pre-image, of length 0. A commit between slices that first changes a
// page takes its pre-image from the file, which holds there what it held when the generation
// began (a write-back writes only pages that the generation changed). After step 4 the files
// hold every change, and the old header with its whole records still says so: writing the same
// bytes again changes nothing. After step 5 the new header stands. Without the sync of step 5,
// the old header brought back with its records part overwritten (some sectors of the next
// generation's first record kept) would end its records early and write back images that later
// records of its generation had replaced: the files would go back in time. A failed write or
// sync stops the checkpoint with everything still in the log and in memory: nothing is lost, and
// a later one writes it again.
//
// A RECOVERY (RedoLog::Recover, at the first file opened in a run; InspectLog judges the same way
// and writes nothing)
//   1. No log: nothing to do. A log that cannot be opened or read: nothing opens, the start says
//      why.
//   2. The header and the records that follow it are read as above. A header that is not valid
//      is taken for one torn by a crash, unless step 3 finds damage behind it: a header is
//      written only when the log holds nothing the files lack, so the log is empty.
//   3. Torn end or damage. After the last record the rest of the file is searched for valid
//      records of the same generation (its salt, a later sequence number, their CRC chain sound;
//      any salt when the header itself is not valid). None found: the log ends where its records
//      end, and a record begun there and not whole (the header's salt and the next sequence
//      number) is the torn end a crash leaves; it is dropped, as its commit never returned. Some
//      found, holding pages that the files lack: a crash cannot have left that (commit, step 4),
//      so the log is damaged. It is then kept byte for byte, never written back, reset or
//      written, and nothing opens: the start names the records that cannot be read. Found, but
//      the files already hold every page they leave: that is what an old header brought back by a
//      power cut leaves (their changes were written back and synced before), and nothing is lost.
//   4. A log without records, or without a valid header, is done with; the next generation
//      counts on from a valid header's.
//   5. The pre-image rule ("belongs"): before a log is written back, every page it changes must
//      hold either its pre-image (the bytes and CRC that the first record of the page carried) or
//      one of the page's images in the log: a checkpoint cut short leaves some of each. One page
//      may hold neither: a write-back stops at its first failed write, which may have reached its
//      file in part. Files that differ in more than that, or a file the log names that is not
//      there, were put there after the log was written (the shop's files restored from a copy
//      while an old log stayed): the log does not belong to them, is never applied, and the
//      files and the log are left as they are; the start says which files differ. A file that
//      cannot be read stops the start the same way.
//   6. Every page gets its last image from the log, in runs, within the file's size after the
//      log; each file is synced.
//   7. The log starts anew: a header of the next generation, synced before the next record is
//      written over the old ones (as at a commit's step 2).
// A power cut during recovery leaves the log as it was until step 7, and the files part written
// back: the next start finds them mixed as a cut checkpoint leaves them and writes them back again.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm::store {

constexpr const char* kLogFileName = "QMKSTORE.LOG";
constexpr int kLogHeaderSize = 32;
constexpr int kPageSize = 512;
// Once the log holds this many bytes after a commit, each commit carries a slice of a checkpoint.
constexpr uint64_t kCheckpointBytes = 16u << 20;
// A slice of a checkpoint writes back at most this many pages (128 KiB: well within a frame,
// even as many small writes).
constexpr size_t kSlicePages = 256;
// The log file grows by at least this much at a time (zero bytes, which end the records), so
// that a commit's sync rarely has to write the file's size too. When the disk has not that much
// room the log grows by what the record needs alone.
constexpr uint64_t kLogGrowth = 1u << 20;

}  // namespace qm::store
