// Fault injection for the file writes and reads that must survive failure (atomic saves, the
// registry hives, the readers of the program's own files). Tests arm one step to fail its nth
// call with a chosen errno, as a full disk, a failing flush or a refused rename would; permissions
// cannot stand in for these when the tests run as the superuser. Disarmed, a check costs one
// relaxed atomic load.
#pragma once

namespace pictavo::faults {

// kRenameNoReplace and kLink are the two atomic ways of taking a name; a file system that has
// neither (a FAT stick through FUSE) answers EINVAL and EPERM. kClose is the close of a written
// file, where a FUSE or network file system may report a write that failed after its flush.
enum class FileStep { kWrite, kFlush, kRename, kRead, kPermissions, kRenameNoReplace, kLink, kClose, kCount };

// The nth (1-based) call of `step` from now on fails with `error`, once. Counting is per process.
void FailFileStep(FileStep step, int nth, int error);
void ClearFileFaults();

// Called by the file code before the step: true (with errno set) when this call must fail.
bool FileStepFails(FileStep step);

// Arms a fault for the span of a scope (a test case).
class ScopedFileFault {
 public:
  ScopedFileFault(FileStep step, int nth, int error) { FailFileStep(step, nth, error); }
  ~ScopedFileFault() { ClearFileFaults(); }
  ScopedFileFault(const ScopedFileFault&) = delete;
  ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

}  // namespace pictavo::faults
