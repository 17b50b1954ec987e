// The video output's files and commands: where an album is written, the partial file ffmpeg
// writes until it has succeeded, and ffmpeg's argument vector for an album.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "modules/data/DVDAlbumBase.h"
#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/files/Files.h"
#include "modules/log/Log.h"
#include "platform/base/AtomicReplace.h"
#include "platform/base/ErrorText.h"
#include "platform/base/FileLocks.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/PrivateFolder.h"
#include "platform/kernel/UserFileName.h"
#include "render/EncodeVideoDlg.h"
#include "render/VideoStreamOptions.h"
#include "services/AppServices.h"
#include "services/ShellMessages.h"
#include "services/UIHelpers.h"

namespace {

constexpr char kPartialSuffix[] = ".partial";
// The mark a partial file of ours carries: a file of that ending without it (a download, the
// user's own) is never ours to remove.
constexpr char kPartialMark[] = "user.pictavo.output";
// Names taken one after the other by other copies between our look and our claim.
constexpr int kClaimTries = 100;

CString WithSeparator(CString folder) {
  if (!folder.IsEmpty() && !pictavo::path::EndsWithSeparator(folder.View())) folder += "/";
  return folder;
}

bool Exists(const CString& path) {
  CFileStatus status;
  return Zorv_CFileGetStatus(path, status, 0) != FALSE;
}

// Creates `partial` only when no file of that name exists, and locks it for the run: the name of
// the video is ours once this succeeds, whatever another copy of the program writing into the same
// folder does. Null with `error` set (EEXIST: the name is taken, try the next one) otherwise.
std::shared_ptr<void> ClaimPartial(const CString& partial, int& fdOut, int& error) {
  const std::string path = pictavo::path::ToNative(partial.View());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  // A file system without extended attributes keeps the file unmarked: it is then never removed
  // as stale, only by the run that made it. The mark names this run, which keeps other copies
  // away also once the file is closed for its rename (a share may refuse to rename an open file).
  const std::string mark = "video " + pictavo::ThisWriterMark();
  ::fsetxattr(fd, kPartialMark, mark.data(), mark.size(), 0);
  struct Held {
    int fd;
    ~Held() { ::close(fd); }
  };
  std::shared_ptr<void> lock = std::make_shared<Held>(fd);
  fdOut = fd;
  // Another copy clears partial files nobody holds; one that took ours between its creation and
  // the lock removed it, and the name is free again for whoever comes first.
  // A file system that gives no locks (NFS without its lock service, some FUSE and SMB mounts)
  // leaves the mark alone to keep other copies away: the name is still ours.
  struct stat held {};
  struct stat named {};
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  const int lockError = locked ? 0 : errno;
  if (!locked && pictavo::LockUnavailable(lockError)) {
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
      WriteLog("Video output: %s gives no file locks (%s); the video is written without one.",
               std::string(pictavo::path::Folder(path)).c_str(), std::strerror(lockError));
  }
  if (::fstat(fd, &held) != 0) {
    // The disk failed under the new file: it is ours, and goes.
    error = errno;
    ::unlink(path.c_str());
    return nullptr;
  }
  if (::stat(path.c_str(), &named) != 0 && errno != ENOENT) {
    // The share failed between the two looks: whatever is under the name, it is said, not taken.
    error = errno;
    return nullptr;
  }
  const bool same = held.st_ino == named.st_ino && held.st_dev == named.st_dev && named.st_ino != 0;
  if (!same) {
    error = EEXIST;
    return nullptr;
  }
  if (!locked && !pictavo::LockUnavailable(lockError)) {
    // Someone holds what was made just now: another copy took the name meanwhile.
    error = EEXIST;
    return nullptr;
  }
  return lock;
}

// Removes the partial files of the folder that no run holds: a video output that was killed left
// them, and they stay for ever otherwise (and hold their names). Only a file proved ours goes: a
// video's name (`extension` before the partial ending) and our mark. One being written, by this
// copy or another, is locked and stays.
void RemoveStalePartials(const std::string& folder, const std::string& extension) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.empty() ? "." : folder.c_str()),
                                                    ::closedir);
  if (!listing) return;
  const std::string ending = extension + kPartialSuffix;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name = entry->d_name;
    if (name.size() <= ending.size() || !name.ends_with(ending)) continue;
    const std::string path = pictavo::path::Join(folder, name);
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    char text[64] = "";
    const ssize_t size = ::fgetxattr(fd, kPartialMark, text, sizeof text);
    const std::string_view mark(text, size > 0 ? static_cast<size_t>(size) : 0);
    struct stat st {};
    // Marked by a run that named itself: gone when that process of this machine is; an earlier
    // version's bare mark: free when nobody holds its lock.
    const bool left =
        ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        (mark == "video" ? ::flock(fd, LOCK_EX | LOCK_NB) == 0
                         : mark.starts_with("video ") && pictavo::MarkedWriterGone(mark.substr(6)));
    // Closed before it is removed: a share may refuse to remove an open file.
    ::close(fd);
    if (left && ::unlink(path.c_str()) == 0)
      WriteLog("Video output: removed %s, left by a run that ended before its album was done.", path.c_str());
  }
}

// Why the videos may not go in `folder` (the output folder, or the group's folder the program
// makes in it), or empty. A folder the user chose is used as chosen; the group's folder in it must
// be a real folder of the user's that no other account may write in (its group may, in a folder
// the user shares with a group on purpose). The program's own default
// (the user's videos folder, which may be a link of the user's to a folder of the user's) must be
// the user's alone too: else another account that made the folder first would get the videos.
// There, written by the group counts as the user's alone only for the user's own group (a user
// private group: a umask of 002 makes folders so).
std::string OutputFolderFault(const std::string& folder, bool chosen, bool groupFolder) {
  using pictavo::kernel::FolderFault;
  if (chosen && !groupFolder) return {};
  const std::string native(pictavo::path::WithoutTrailingSeparator(pictavo::path::ToNative(folder)));
  struct stat st {};
  const int looked = groupFolder ? ::lstat(native.c_str(), &st) : ::stat(native.c_str(), &st);
  if (looked != 0) return native + " " + pictavo::kernel::FaultWords(FolderFault::kUnusable, errno);
  FolderFault fault = pictavo::kernel::FaultOf(st, ::geteuid(), pictavo::kernel::Sharing::kOwnGroup);
  if (fault == FolderFault::kNone && !chosen && (st.st_mode & S_IWGRP) != 0 && st.st_gid != ::getegid())
    fault = FolderFault::kOpenToOthers;
  return fault == FolderFault::kNone ? std::string() : native + " " + pictavo::kernel::FaultWords(fault);
}

// The audio codec names of the profiles that mean an encoder by another name.
CString AudioEncoderOf(const CString& codec) {
  if (codec.CompareNoCase("mp3") == 0) return "libmp3lame";
  if (codec.CompareNoCase("aac") == 0) return "libfaac";  // the command builder passes today's name
  return codec;
}

}  // namespace

CString CEncodeVideoDlg::MakeOutputFileName(CDVDAlbumBase* pAlbum) {
  CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  const CAVOutputProfileGroup* group = manager->Get_pActiveProfileGroup();
  const CAVOutputProfile* profile = manager->Get_pActiveAVOutputProfile();
  CString folder = WithSeparator(manager->Get_strOutputPath());
  if (group != nullptr) folder = WithSeparator(folder + group->Get_strGroupFolderName());
  CDVDProject::CreateAllDirectories(folder);

  // The names come from the user (the album's, the project file's): checked once, for the longest
  // name the loop can try (its number and the partial file's ending included), so that every try
  // names the same video.
  const std::string extension =
      std::string(".") + (profile != nullptr ? profile->Get_strOutputFileExtName().GetString() : "");
  constexpr int kMaxCounter = 99999;
  const std::string longestTail = "_" + std::to_string(kMaxCounter) + extension + kPartialSuffix;
  // The application's path is the project the user named; the data model's may be the temporary
  // copy an untitled project was last written to.
  const IAppServices* app = GetAppServices();
  const CString appProjectPath = app != nullptr ? app->GetProjectPath() : CString();
  const std::string projectPath(appProjectPath.View());
  std::string typed(pAlbum != nullptr ? pAlbum->Get_strAlbumName().View() : "");
  if (pictavo::path::LastSeparator(projectPath) != std::string_view::npos)
    typed = std::string(pictavo::path::FileTitle(projectPath)) + "_" + typed;
  const pictavo::path::UserFileName stem =
      pictavo::path::CheckUserFileName(typed, pictavo::path::NameRoad::kFileSystem, {}, longestTail.size());
  if (stem.Altered())
    WriteLog("Video output: \"%s\" is named \"%s\" on the disk.", typed.c_str(), stem.c_str());

  CString name;
  for (int counter = 0; counter <= kMaxCounter; ++counter) {
    char number[16] = "";
    if (counter > 0) std::snprintf(number, sizeof number, "_%04d", counter);
    name = pictavo::path::JoinUserFileName(folder.View(), stem, std::string(number) + extension).c_str();
    // A partial file is a video another run is writing under that name.
    if (!Exists(name) && !Exists(name + kPartialSuffix)) break;
  }
  return name;
}

std::vector<std::string> CEncodeVideoDlg::BuildFfmpegCommand(const CAVOutputProfile& profile,
                                                             LPCTSTR lpszAlbumName, BOOL bImageAlbum,
                                                             LPCTSTR lpszOutput) {
  CFFMpegOpts opts;
  opts.Add(CMDOPT_COMMAND, "-y");
  const CString title = CString("title=") + (lpszAlbumName != nullptr ? lpszAlbumName : "");
  opts.Add(CMDOPT_COMMAND, "-metadata", static_cast<LPCTSTR>(title));
  opts.Add(CMDOPT_IN_PLACE, "-f", "s16le");
  if (bImageAlbum) {
    opts.Add(CMDOPT_IN_PLACE, "-ac", "%d", profile.Get_nAudioChannel());
    opts.Add(CMDOPT_IN_PLACE, "-ar", static_cast<LPCTSTR>(profile.Get_strAudioSampleRate()));
  } else {
    opts.Add(CMDOPT_IN_PLACE, "-ac", "2");
    opts.Add(CMDOPT_IN_PLACE, "-ar", "44100");
  }
  opts.Add(CMDOPT_IN_PLACE, "-i", static_cast<LPCTSTR>(CDVDProject::g_m_strPCMDumpPipeName));
  opts.Add(CMDOPT_IN_PLACE, "-f", "yuv4mpegpipe");
  opts.Add(CMDOPT_IN_PLACE, "-i", static_cast<LPCTSTR>(CDVDProject::g_m_strYUVDumpPipeName));
  opts.Add(CMDOPT_IN_PLACE, "-r", "%.3lf", profile.Get_dblVideoFrameRate());
  opts.Add(CMDOPT_IN_PLACE, "-b", "%skb", profile.Get_strVideoBitRate());
  opts.Add(CMDOPT_IN_PLACE, "-s", "%dx%d", profile.Get_nVideoWidth(), profile.Get_nVideoHeight());
  opts.Add(CMDOPT_IN_PLACE, "-aspect", "%d:%d", profile.Get_nVideoWidth(), profile.Get_nVideoHeight());
  opts.Add(CMDOPT_IN_PLACE, "-vcodec", static_cast<LPCTSTR>(profile.Get_strVideoCodenc()));
  pictavo::render::AddVideoStreamOptions(opts, profile);
  opts.Add(CMDOPT_IN_PLACE, "-ac", "%d", profile.Get_nAudioChannel());
  opts.Add(CMDOPT_IN_PLACE, "-ar", static_cast<LPCTSTR>(profile.Get_strAudioSampleRate()));
  opts.Add(CMDOPT_IN_PLACE, "-ab", "%skb", profile.Get_strAudioBitRate());
  opts.Add(CMDOPT_IN_PLACE, "-acodec", static_cast<LPCTSTR>(AudioEncoderOf(profile.Get_strAudioCodenc())));
  opts.Add(CMDOPT_IN_PLACE, "-f", static_cast<LPCTSTR>(profile.Get_strOutputFormat()));
  // As a file, whatever its name looks like to ffmpeg.
  opts.SetSourceFile(pictavo::path::ForFfmpeg(lpszOutput != nullptr ? lpszOutput : "").c_str());
  return opts.GetArguments();
}

bool CEncodeVideoDlg::PrepareOutput(CDVDAlbumBase* pAlbum, AlbumOutput& output) {
  const CAVOutputProfileManager* manager = CDVDProject::GetAVOutputProfileManager();
  if (manager->Get_strOutputPath().IsEmpty()) {
    Fail("No output folder is set, and the account has no home folder for one: choose an output folder");
    return false;
  }
  output.strFinal = MakeOutputFileName(pAlbum);
  const std::string folder(pictavo::path::Folder(output.strFinal.View()));
  const DWORD attributes = GetFileAttributes(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    Fail("The output folder %s cannot be made: %s", folder.c_str(),
         pictavo::SystemErrorText(GetLastError()).c_str());
    return false;
  }
  const bool chosen = manager->IsOutputPathChosen() != FALSE;
  std::string fault = OutputFolderFault(manager->Get_strOutputPath().Str(), chosen, false);
  if (fault.empty() && !pictavo::path::SamePath(folder, manager->Get_strOutputPath().View()))
    fault = OutputFolderFault(folder, chosen, true);
  if (!fault.empty()) {
    Fail("The videos are not written there: %s. Choose an output folder of your own", fault.c_str());
    return false;
  }
  const CAVOutputProfile* profile = CDVDProject::GetAVOutputProfileManager()->Get_pActiveAVOutputProfile();
  if (profile != nullptr)
    RemoveStalePartials(pictavo::path::ToNative(folder),
                        std::string(".") + profile->Get_strOutputFileExtName().GetString());
  // ffmpeg writes a file of our own beside the output; creating it here reserves the name against
  // another copy choosing one in the same folder, and shows at once whether the folder can be written.
  for (int attempt = 0; attempt < kClaimTries; ++attempt) {
    output.strPartial = output.strFinal + kPartialSuffix;
    int error = 0;
    output.partialLock = ClaimPartial(output.strPartial, output.partialFd, error);
    if (output.partialLock) return true;
    if (error != EEXIST) {
      Fail("The output folder %s cannot be written: %s", folder.c_str(),
           pictavo::SystemErrorText(pictavo::ErrorFromErrno(error)).c_str());
      return false;
    }
    output.strFinal = MakeOutputFileName(pAlbum);
  }
  Fail("The output folder %s has no free name for the video of %s", folder.c_str(),
       static_cast<LPCTSTR>(pAlbum->Get_strAlbumName()));
  return false;
}

bool CEncodeVideoDlg::CompleteOutput(CDVDAlbumBase* pAlbum, AlbumOutput& output) {
  // Only the file ffmpeg wrote takes the video's name: in a folder others may write in, the
  // partial name may have been given to another file meanwhile.
  struct stat written {};
  struct stat named {};
  const std::string partial = pictavo::path::ToNative(output.strPartial.View());
  if (::fstat(output.partialFd, &written) != 0 || ::lstat(partial.c_str(), &named) != 0 ||
      written.st_ino != named.st_ino || written.st_dev != named.st_dev) {
    output.partialLock.reset();
    output.partialFd = -1;
    Fail("The video file %s was not put in place: another file took the name %s while the video was written",
         static_cast<LPCTSTR>(output.strFinal), static_cast<LPCTSTR>(output.strPartial));
    return false;
  }
  // Renamed closed: the mark keeps other copies away from here on.
  output.partialLock.reset();
  output.partialFd = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Written through: the video is on the disk under its name before the success is told.
    if (MoveFileEx(output.strPartial, output.strFinal, MOVEFILE_WRITE_THROUGH)) {
      std::lock_guard guard(m_lock);
      m_strLastOutput = output.strFinal;
      return true;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
    // Another file of that name appeared meanwhile: the next free number.
    output.strFinal = MakeOutputFileName(pAlbum);
  }
  // The video is whole: it stays where it is, unmarked so that no later run takes it for a stale
  // partial file, and the user is told where.
  const DWORD error = GetLastError();
  ::removexattr(pictavo::path::ToNative(output.strPartial.View()).c_str(), kPartialMark);
  Fail("The video file %s cannot be put in place: %s. The finished video is kept as %s",
       static_cast<LPCTSTR>(output.strFinal), pictavo::SystemErrorText(error).c_str(),
       static_cast<LPCTSTR>(output.strPartial));
  return false;
}
