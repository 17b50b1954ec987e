#include "disc/engines/DvdBurnDrivers.h"

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "disc/engines/DiscJobState.h"
#include "disc/engines/ImageFailureText.h"
#include "disc/engines/NeroBackEnd.h"
#include "disc/engines/StarBurnDvd.h"
#include "modules/burn/DiscImageWriter.h"
#include "modules/burn/StarBurn.h"
#include "modules/data/DVDProject.h"
#include "modules/log/Log.h"
#include "platform/base/DurableOutput.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "services/LangFormat.h"
#include "services/LangText.h"
#include "services/LanguageFile.h"

namespace {

// Messages in the user's language; the English where no language is loaded.
constexpr UINT IDS_BOX_WRITING_DVD = 5248;

}  // namespace

namespace {

constexpr ULONG kTextBytes = 1024;
constexpr uint64_t kChunkBytes = 65536;

const _PROJECT_OPTIONS_DATA* Options() {
  CDVDProject* project = GetProject();
  return project ? project->GetOptionsData() : nullptr;
}

int Copies(const _PROJECT_OPTIONS_DATA* options) {
  return options && options->nCopies > 1 ? options->nCopies : 1;
}

bool JobCancelled() {
  return g_bEncodeCancelled ||
         (g_hEncodeCancelEvent && WaitForSingleObject(g_hEncodeCancelEvent, 0) == WAIT_OBJECT_0);
}

void Tell(IDvdBurnDriverDialog* dialog, const char* text, UINT icon) {
  // One line in the log, whatever lines the box shows.
  std::string line = text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  WriteErrorLog("%s", line.c_str());
  dialog->DriverMessageBox(text, LoadLangString(IDS_BOX_WRITING_DVD, "Writing DVD"), MB_OK | icon);
}

// The prompt between copies; true when the user wants the next copy.
bool NextCopy(IDvdBurnDriverDialog* dialog, int done, int copies) {
  return dialog->DriverMessageBox(CopyPromptText(done, copies),
                                  LoadLangString(IDS_BOX_WRITING_DVD, "Writing DVD"),
                                  MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}

void PostFinished(IDvdBurnDriverDialog* dialog, DWORD startTick) {
  PostMessage(dialog->GetStarBurnWindow(), WM_ENCODE_JOB_FINISHED, GetTickCount() - startTick, 0);
}

// A failed write of the image, as the log keeps it. (A leading line break would split the log's line.)
constexpr char kWriteError[] = "WriteFile( %lld ) failed, status %ld!!!";

// A write, flush or close of the image that failed: the raw call to the log, the reason and the
// folder to the user.
void TellWriteFailed(IDvdBurnDriverDialog* dialog, uint64_t bytes, int error, const std::string& image,
                     const ImageLeft& left) {
  WriteErrorLog(kWriteError, static_cast<long long>(bytes), static_cast<long>(error));
  const CString text = ImageNotWrittenText(error, image, left);
  Tell(dialog, text.GetString(), MB_ICONERROR);
}

// The engine's text followed by the system's reason in words and the file it concerns.
std::string InWords(const char* text, int error, const std::string& path) {
  return std::string(text) + "\n" + std::strerror(error) + ": " + path;
}

// The two image writers differ only in the tree's calls and their texts.
struct TreeReader {
  int (*prepare)(void* tree, char* text, ULONG textSize, ULONG* status);
  int (*size)(void* tree, char* text, ULONG textSize, ULONG* status, uint64_t* bytes);
  int (*read)(void* tree, char* text, ULONG textSize, ULONG* status, uint64_t bytes, void* buffer);
  CFormatText createError;
  CFormatText readError;
};

// A message of the reader's own texts, cut to the buffer.
template <size_t N, class... Args>
void FillMessage(char (&message)[N], CFormatText format, const Args&... args) {
  CString text;
  text.Format(format, args...);
  std::snprintf(message, N, "%s", text.GetString());
}

int ReadIsoChunk(void* tree, char* text, ULONG textSize, ULONG* status, uint64_t bytes, void* buffer) {
  return StarBurn2005_ReadIsoTree(tree, text, textSize, status, static_cast<ULONG>(bytes), buffer);
}

const TreeReader kIsoReader = {
    StarBurn2006_PrepareIsoTree, StarBurn2004_IsoTreeSize, ReadIsoChunk,
    "Error while creating disc image file: %s, errcode=0x%x",
    "\nISO9660FileTree_Read( loop ) failed, exception %ld, status %ld, text '%s'\n"};
const TreeReader kVideoReader = {StarBurn14002_PrepareVideoTree, StarBurn14004_VideoTreeSize,
                                 StarBurn14003_ReadVideoTree,
                                 "Error while creating disc image file: %s, ErrCode=0x%x",
                                 "\nDVDVideo_Read( loop ) failed, exception %ld, status %ld, text '%s'\n"};

int WriteTreeImage(const TreeReader& reader, IDvdBurnDriverDialog* dialog, void* tree,
                   std::string* made = nullptr, bool* filesLeft = nullptr) {
  if (filesLeft) *filesLeft = false;
  if (!tree) return 0;
  const _PROJECT_OPTIONS_DATA* options = Options();
  std::string image = options ? options->szImagePath : "";
  char message[1400];
  // The image's name is this run's before it is written: an image another run made under it
  // stays, and this one takes the next free number, which the success message names.
  const int claimed = image.empty() ? ENOENT : pictavo::ClaimOutputName(image);
  const std::string part = image + ".part";
  // Another copy of the program making an image of the same name keeps its partial file: this one
  // stops, told why, rather than truncate it.
  pictavo::PartialOutput partial;
  if (const int error = claimed != 0 ? claimed : partial.Claim(part); error != 0) {
    if (claimed == 0) pictavo::ReleaseOutputName(image);
    FillMessage(message, reader.createError, image.c_str(), error);
    const std::string why = error == EBUSY
                                ? std::string(message) + "\nAnother copy of the program is writing " + image +
                                      " now: choose another image file name."
                                : InWords(message, error, image);
    Tell(dialog, why.c_str(), MB_ICONERROR);
    return 0;
  }
  const HWND window = dialog->GetStarBurnWindow();
  PostMessage(window, WM_IMAGE_COPY_PROGRESS, 0, 0);
  char text[kTextBytes] = {};
  ULONG status = STARBURN_STATUS_FAILED;
  uint64_t total = 0;
  bool ok = true;
  int result = reader.prepare(tree, text, kTextBytes, &status);
  // A cancel ends the master the size and the read wait on: a master that hangs cannot hold the
  // job. Started after the prepare, which forgets an earlier stop.
  HANDLE finished = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread stopper;
  if (g_hEncodeCancelEvent != nullptr && finished != nullptr)
    stopper = std::thread([finished, tree] {
      const HANDLE events[2] = {g_hEncodeCancelEvent, finished};
      if (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) StarBurnStopTreeRead(tree);
    });
  if (result == 0) result = reader.size(tree, text, kTextBytes, &status, &total);
  if ((result != 0 || total == 0) && !JobCancelled()) {
    FillMessage(message, reader.readError, static_cast<long>(result), static_cast<long>(status), text);
    Tell(dialog, message, MB_ICONERROR);
  }
  if (result != 0 || total == 0) ok = false;
  std::vector<uint8_t> buffer(kChunkBytes);
  uint64_t remaining = total;
  uint64_t last = 0;
  // A failed write is told once the pieces it leaves are known.
  int writeError = 0;
  uint64_t writeBytes = 0;
  while (ok) {
    const uint64_t percent = (total - remaining) * 100 / total;
    if (percent != last && percent != 100) {
      PostMessage(window, WM_STARBURN_NOTIFY + 9, static_cast<WPARAM>(percent), 0);
      last = percent;
    }
    if (remaining == 0) break;
    if (JobCancelled()) {
      ok = false;
      break;
    }
    const uint64_t chunk = std::min(remaining, kChunkBytes);
    status = STARBURN_STATUS_FAILED;
    result = reader.read(tree, text, kTextBytes, &status, chunk, buffer.data());
    if (result != 0 && JobCancelled()) {
      ok = false;
      break;
    }
    if (result != 0) {
      FillMessage(message, reader.readError, static_cast<long>(result), static_cast<long>(status), text);
      Tell(dialog, message, MB_ICONERROR);
      ok = false;
      break;
    }
    uint64_t written = 0;
    while (written < chunk) {
      const ssize_t n = ::write(partial.Fd(), buffer.data() + written, static_cast<size_t>(chunk - written));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += static_cast<uint64_t>(n);
    }
    if (written < chunk) {
      writeError = errno != 0 ? errno : EIO;
      writeBytes = chunk;
      ok = false;
      break;
    }
    remaining -= chunk;
  }
  if (finished != nullptr) SetEvent(finished);
  if (stopper.joinable()) stopper.join();
  if (finished != nullptr) CloseHandle(finished);
  // Only an image flushed and closed with success is whole and takes the image's name.
  std::optional<pictavo::FinishedFile> whole;
  if (ok) {
    int error = 0;
    whole = partial.Finish(error);
    if (!whole) {
      writeError = error;
      ok = false;
    }
  }
  // The name, and the folder that holds it, are on the disk before the image is called made; the
  // partial file stays claimed until then.
  // A whole image that could not take its name stays where it is, and the user is told where.
  // What could not be removed (a share gone away) is named in the words, not left unsaid.
  ImageLeft left;
  const int putError = ok ? pictavo::PutOutputInPlace(*whole, image, false) : 0;
  if (putError != 0) {
    partial.Keep();
    left.kept = part;
    ok = false;
  }
  if (!ok) {
    if (left.kept.empty() && !partial.Remove()) left.files.push_back(part);
    if (!pictavo::ReleaseOutputName(image)) left.files.insert(left.files.begin(), image);
    if (filesLeft) *filesLeft = !left.kept.empty() || !left.files.empty();
  }
  if (putError != 0) {
    FillMessage(message, reader.createError, image.c_str(), putError);
    WriteErrorLog("%s", message);
    Tell(dialog, ImageNotWrittenText(putError, image, left).GetString(), MB_ICONERROR);
  } else if (writeError != 0) {
    TellWriteFailed(dialog, writeBytes, writeError, image, left);
  }
  if (!ok) return 0;
  if (made) *made = image;
  PostMessage(window, WM_IMAGE_COPY_DONE, 0, 0);
  return 1;
}

}  // namespace

CString CopyPromptText(int done, int copies) {
  constexpr UINT IDS_NEXT_COPY = 63628;
  CString text;
  text.Format(LoadLangFormat(IDS_NEXT_COPY,
                             "Successfully make disc %02d of %02d.\nPlease insert another disc to "
                             "continue.Press CANCEL to abort."),
              done, copies);
  return text;
}

int BurnDVDFolderWithNero(const char* dvdFolder, IDvdBurnDriverDialog* dialog) {
  const DWORD start = GetTickCount();
  const int copies = Copies(Options());
  INeroProgressDialog* nero = dialog->GetNeroProgressDialog();
  for (int c = 0; c < copies; ++c) {
    // -1: the back end has told why already; else NeroBurn's failure, only logged there.
    if (const int result = BurnDVD(dvdFolder, nero); result != 0) {
      if (result != -1)
        Tell(dialog, "Burn Disc Error, Please take another disc to have a try.", MB_ICONERROR);
      return 0;
    }
    if (JobCancelled()) return 0;
    if (c + 1 < copies &&
        (!NextCopy(dialog, c + 1, copies) ||
         !CheckDiscForDVDNero(nero ? nero->GetNeroDeviceRecord() : nullptr, dialog->GetStarBurnWindow())))
      break;
  }
  PostFinished(dialog, start);
  return 1;
}

int BurnDVDFolderWithStarBurn(const char* dvdFolder, IDvdBurnDriverDialog* dialog, bool* burned,
                              bool* imageLeft) {
  if (burned) *burned = false;
  if (imageLeft) *imageLeft = false;
  void* tree = BuildDVDImageTree(dvdFolder);
  if (!tree) {
    Tell(dialog, "Error while creating dvd video file system.", MB_ICONERROR);
    return 0;
  }
  const DWORD start = GetTickCount();
  const _PROJECT_OPTIONS_DATA* options = Options();
  const bool wantImage = options && options->bOutputImage;
  bool imageMade = false;
  if (options && options->bOutputBurnDVD) {
    const int copies = Copies(options);
    for (int c = 0; c < copies; ++c) {
      // The first copy's stream is the image too: mastered once, the same as the disc.
      StarBurnBurnReport report;
      if (wantImage && !imageMade && c == 0) report.imagePath = options->szImagePath;
      const ULONG status = BurnDVDStarBurn(dvdFolder, dialog, tree, &report);
      if (report.imageMade) {
        imageMade = true;
        PostMessage(dialog->GetStarBurnWindow(), WM_IMAGE_COPY_DONE, 0, 0);
      }
      if (status != 0) {
        if (JobCancelled()) {
          FreeDVDImageTree(tree);
          return 0;
        }
        // A medium too small is no bad disc: another of its size fails the same way.
        std::string text;
        if (status == kStarBurnMediumTooSmall) {
          text = MediumTooSmallText(report.shortage.neededBytes, report.shortage.capacityBytes);
        } else {
          // The recorder's own words say what went wrong; the log alone is no place for them.
          // Another disc is advised only when the disc is at fault: not for a drive that is
          // missing, busy, not ready or empty, which refused before writing.
          const bool discAtFault = report.exception == STARBURN_EXCEPTION_WRONG_MEDIUM ||
                                   report.exception == STARBURN_EXCEPTION_WRITE_FAILED;
          if (discAtFault || report.reason.empty())
            text = "Burn Disc Error, Please take another disc to have a try.";
          if (!report.reason.empty()) text += (text.empty() ? "" : "\n") + report.reason;
        }
        // The image file asked for with the disc is still made, before the failure is told, so
        // that the words can say where it is.
        std::string made = report.imageMade ? report.imageMadePath : std::string();
        if (wantImage && !imageMade) WriteStarBurnDiscImage(dvdFolder, dialog, tree, &made, imageLeft);
        if (!made.empty()) text += std::string("\n\n") + ImageMadeAfterBurnFailedText(made).GetString();
        // A cancel of that image ends the job as every cancel does: without a word.
        if (!JobCancelled()) Tell(dialog, text.c_str(), MB_ICONERROR);
        FreeDVDImageTree(tree);
        return 0;
      }
      if (JobCancelled()) {
        FreeDVDImageTree(tree);
        return 0;
      }
      if (c + 1 < copies && (!NextCopy(dialog, c + 1, copies) || !dialog->CheckStarBurnDisc())) break;
    }
    if (burned) *burned = true;
  }
  if (wantImage && !imageMade && !WriteStarBurnDiscImage(dvdFolder, dialog, tree, nullptr, imageLeft)) {
    FreeDVDImageTree(tree);
    return 0;
  }
  FreeDVDImageTree(tree);
  PostFinished(dialog, start);
  return 1;
}

int WriteStarBurnDiscImage(const char*, IDvdBurnDriverDialog* dialog, void* tree, std::string* made,
                           bool* filesLeft) {
  return WriteTreeImage(g_bStarBurnIsoTree ? kIsoReader : kVideoReader, dialog, tree, made, filesLeft);
}

int WriteIsoTreeImage(const char*, IDvdBurnDriverDialog* dialog, void* tree) {
  return WriteTreeImage(kIsoReader, dialog, tree);
}

int WriteDvdVideoTreeImage(const char*, IDvdBurnDriverDialog* dialog, void* tree) {
  return WriteTreeImage(kVideoReader, dialog, tree);
}
