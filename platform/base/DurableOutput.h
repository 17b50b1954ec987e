// Outputs the program reports as made (videos, disc images, web albums, audio tracks) are on the
// disk before it says so: their data flushed, their final name given, and the folder that holds
// the name flushed, so that a power cut or a pulled cable right after the success message finds
// the whole output under its name. A file system that cannot flush a folder (EINVAL) is no reason
// to fail; one that reports a failed flush is.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace pictavo {

// Closes a descriptor that wrote a file and says whether the write is finished: 0, or the errno
// value of the close. A FUSE or network file system may report a write that failed only here,
// after its fsync succeeded; nothing is called written whose close failed.
[[nodiscard]] int CloseWritten(int fd);
// The same for a stdio stream (fclose: its buffer written, then its descriptor closed).
[[nodiscard]] int CloseWritten(FILE* stream);

// Flushes the data of the file at `path`. 0, or the errno value of the step that failed.
[[nodiscard]] int FlushFileToDisk(const std::string& path);

// Flushes the folder's entries (new names, renames, removals).
[[nodiscard]] int FlushFolderToDisk(const std::string& folder);

// Flushes every file and folder below `folder`, the folder itself and the folder that holds it.
[[nodiscard]] int FlushTreeToDisk(const std::string& folder);

// A file whose data are on the disk and whose writers closed it with success: the only thing
// PutOutputInPlace takes. Made by FinishClosedFile and PartialOutput::Finish alone.
class FinishedFile {
 public:
  const std::string& Path() const { return m_path; }

 private:
  explicit FinishedFile(std::string path) : m_path(std::move(path)) {}
  std::string m_path;
  friend std::optional<FinishedFile> FinishClosedFile(const std::string& path, int& error);
  friend class PartialOutput;
};

// For a file its writer (another program, or a stream of ours) has closed with success: flushes
// it and closes that descriptor too, each checked. Empty with `error` set when a step failed.
[[nodiscard]] std::optional<FinishedFile> FinishClosedFile(const std::string& path, int& error);

// The partial file an output this process writes is made in before it is put in place. Claim()
// creates it only when no run holds a file of that name, and marks it as the program's and this
// run's for as long as the object lives, so that a second copy of the program writing the same
// output never truncates the first one's. One of ours left by a run that is gone (marked by a
// process of this machine that no longer runs, or by this one no longer holding it) is replaced; a file of
// that name without the mark (a browser's unfinished download) is never touched. Fd() or Stream() write it;
// Finish() flushes it and closes what wrote it, each checked, and gives what can be put in place. The
// destructor closes without deciding anything.
class PartialOutput {
 public:
  PartialOutput() = default;
  ~PartialOutput();
  PartialOutput(const PartialOutput&) = delete;
  PartialOutput& operator=(const PartialOutput&) = delete;

  // 0; EBUSY when another run is writing it; EEXIST when a file of that name is not the
  // program's; or the errno value of the create.
  [[nodiscard]] int Claim(const std::string& path);
  bool Claimed() const { return m_claimed; }
  const std::string& Path() const { return m_path; }
  // The descriptor that writes the file; -1 once finished or given up.
  int Fd() const { return m_fd; }
  // A stdio stream over that descriptor, made on the first call (the descriptor is then the
  // stream's). Null with errno set.
  FILE* Stream();
  // Flushes and closes what wrote the file. Empty with `error` set when a step failed: the file
  // is not whole, whatever its size says.
  [[nodiscard]] std::optional<FinishedFile> Finish(int& error);
  // Stops writing: what wrote the file is closed, and nothing it wrote counts.
  void Abandon();
  // Removes the file, when its name still holds the file claimed. False when a file of ours may
  // be left under the name: the remove or the look at the name failed (a share gone away).
  bool Remove();
  // A finished file that could not take its name stays under the partial one, for the user:
  // without the mark, so that no later run removes it as left over.
  void Keep();

 private:
  // Whether the file claimed is still the one under its name.
  bool StillNamed() const;
  // Gives up the claim: another run may take the name from here on.
  void Let();

  std::string m_path;
  bool m_claimed = false;
  dev_t m_dev = 0;  // the file claimed
  ino_t m_ino = 0;
  int m_fd = -1;  // writes the file; the only descriptor, closed before the file is renamed
  FILE* m_stream = nullptr;
};

// The words for a failed claim: "another run is writing it now" for EBUSY, a stranger's file kept for
// EEXIST, the system's otherwise.
[[nodiscard]] std::string PartialClaimText(int error);

// Claims the final name of an output before it is written, so that no other run (another copy of
// the program, another user) writes under it and nothing of theirs is replaced: the name is
// created as an empty file only when no entry of that name exists, or is an output this process
// put in place there before (an earlier job of this run, which the new one replaces). A name that
// is taken is tried again numbered ("Disc_0001.iso" for "Disc.iso"), up to `limit`; `path` is
// changed to the name claimed. 0, EEXIST when every number is taken, or the errno value of the create.
[[nodiscard]] int ClaimOutputName(std::string& path, int limit = 9999);
// The same for the files of one output (a track and its sheet): all under one number.
[[nodiscard]] int ClaimOutputNames(std::vector<std::string>& paths, int limit = 9999);
// Gives up a claimed name whose output was not made: its empty file goes, when it is still ours.
// False when that empty file may be left: its remove or the look at it failed.
bool ReleaseOutputName(const std::string& path);

// The last claimed name an output was put in place under (empty when none since the last call):
// the file a job's success message names.
[[nodiscard]] std::string TakeLastOutputPlaced();

// Puts a finished output in place: renames `partial` to `target` (over a file of that
// name, or, when `replace` is false, failing with EEXIST when there is one) and flushes the
// target's folder. A target this process claimed with ClaimOutputName (still empty, still the
// same file) is taken over by a plain rename. 0, or the errno value of the step that failed;
// `partial` is then left as it is.
[[nodiscard]] int PutOutputInPlace(const FinishedFile& partial, const std::string& target,
                                   bool replace = true);

// renameat2(RENAME_NOREPLACE) and link(), each failing as the file steps armed for tests say.
// -1 with errno set on failure.
[[nodiscard]] int RenameNoReplaceCall(const char* from, const char* to);
[[nodiscard]] int LinkCall(const char* from, const char* to);
// True for link()'s answers of a file system that has no hard links (rather than a name taken or
// a folder refused).
[[nodiscard]] bool LinksRefused(int error);

// What a folder holds: every file and folder below it by its path relative to it, with a file's
// size (-1 for a folder). Empty when it cannot be read.
using TreeContents = std::map<std::string, long long>;
[[nodiscard]] TreeContents ReadTreeContents(const std::string& folder);

// PutFolderInPlace's answer when the rename went through but the target does not hold what
// `partial` held: some file systems (a FAT stick mounted through FUSE) lose a renamed folder's
// contents. The target is left as it is, for the caller to remove.
inline constexpr int kFolderContentsLost = -1;

// The same for a finished folder: everything below `partial` flushed, renamed to `target`, which
// must not exist (EEXIST when it does), and the folder that holds it flushed; then what the target
// holds is compared with what `partial` held (kFolderContentsLost). 0, or the errno value of the
// step that failed.
[[nodiscard]] int PutFolderInPlace(const std::string& partial, const std::string& target);

// The rename PutFolderInPlace uses (RENAME_NOREPLACE semantics: -1 with errno set on failure);
// tests put in one that behaves as a file system that loses contents. Returns the one it replaces.
using FolderRename = int (*)(const char* from, const char* to);
FolderRename SetFolderRename(FolderRename rename);

}  // namespace pictavo
