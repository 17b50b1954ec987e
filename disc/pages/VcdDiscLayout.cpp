/*
 * Lays out the project's albums as a Video CD or Super Video CD and writes the image to BIN and
 * CUE files, to a recorder or to both. BuildVcdImage and BuildSvcdImage share their start
 * (BeginBuild) and their end (CheckAndWrite), and between them add playback lists, streams and
 * plain files to the disc author. Lists and streams find each other by text ids such as
 * "Selection-menu-01", so an id format changed in one function has to change in the others that
 * use it. An SVCD has one sequence and one list per album; a VCD has one still segment and one
 * list per photo. The shared flag g_bEncodeCancelled stops the writing and keeps the message boxes
 * quiet.
 */
#include "disc/pages/VcdDiscLayout.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "disc/engines/DirectBurn.h"
#include "disc/engines/DiscAuthor.h"
#include "disc/engines/DiscJobState.h"
#include "disc/engines/ImageFailureText.h"
#include "disc/engines/ImageSink.h"
#include "disc/engines/ImageStreams.h"
#include "disc/engines/MpegSource.h"
#include "disc/engines/OriginalFiles.h"
#include "disc/engines/PbcLists.h"
#include "disc/pages/DiscChecks.h"
#include "disc/pages/DiscMenuRules.h"
#include "disc/pages/DiscOptionRules.h"
#include "disc/pages/DlgProgress.h"
#include "disc/pages/MenuTemplates.h"
#include "disc/pages/VcdEncodeWorker.h"
#include "disc/pages/VcdStills.h"
#include "modules/burn/BurnEngine.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/files/Files.h"
#include "modules/log/Log.h"
#include "platform/base/DurableOutput.h"
#include "platform/base/StringFormat.h"
#include "platform/kernel/Event.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

namespace {

// The replacements for the message boxes. A member left unset makes Show or AskRetry fall back to
// ::MessageBox.
VcdLayoutUi g_ui;

bool Cancelled() {
  return g_bEncodeCancelled != 0;
}

void Show(HWND owner, const CString& text, const CString& caption) {
  if (Cancelled()) return;  // a cancel stays quiet
  if (g_ui.show)
    g_ui.show(owner, text, caption);
  else
    ::MessageBox(owner, text, caption, MB_OK | MB_ICONERROR);
}

// A cancel counts as the answer no, so the capacity loop in CheckAndWrite ends without another
// question.
bool AskRetry(HWND owner, const CString& text, const CString& caption) {
  if (Cancelled()) return false;
  if (g_ui.retry) return g_ui.retry(owner, text, caption);
  return ::MessageBox(owner, text, caption, MB_RETRYCANCEL | MB_ICONQUESTION) == IDRETRY;
}

// Takes off all trailing separators, so that "%s/name" does not double them: "/tmp/vcd//" becomes
// "/tmp/vcd". A lone "/" becomes empty, and "%s/name" then still gives "/name".
CString Folder(CString path) {
  while (!path.IsEmpty() && (path[path.GetLength() - 1] == '/' || path[path.GetLength() - 1] == '\\'))
    path = path.Left(path.GetLength() - 1);
  return path;
}

// "name" and ".ext" of a path's last component (either separator).
void SplitName(const CString& path, std::string& name, std::string& extension) {
  std::string text(path.GetString());
  const size_t slash = text.find_last_of("/\\");
  if (slash != std::string::npos) text.erase(0, slash + 1);
  // Searched after the folders are cut off, so a dot in a folder name is not taken for the
  // extension. The last dot counts: "a.b.jpg" gives "a.b" and ".jpg", and a name without a dot
  // gives an empty extension.
  const size_t dot = text.rfind('.');
  name = dot == std::string::npos ? text : text.substr(0, dot);
  extension = dot == std::string::npos ? std::string() : text.substr(dot);
}

bool Exists(const CString& path) {
  CFileStatus status;
  return Zorv_CFileGetStatus(path, status, 0) != FALSE;
}

// The open failure of an item or file: the message, and the dialog is told what failed.
void OpenFailed(HWND window, const CString& path) {
  WriteErrorLog("Video CD: cannot open %s", path.GetString());
  // The log line above is written even after a cancel; the message box and the dialog's error are
  // not.
  if (Cancelled()) return;
  CString text;
  text.Format(LoadLangFormat(IDS_OPEN_FILE_FOR_READING), path.GetString());
  Show(window, text, "Error");
  PostVcdError(window, text);
}

// Adds a segment item (entry empty) or a sequence track from an MPEG file; 1 or 0.
int AddMpegItem(_tagDiscAuthor* author, const CString& path, const std::string& id, bool segment,
                const char* entryId, HWND window) {
  _tagDataSource* file = OpenFileSource(path);
  if (file == nullptr) {
    OpenFailed(window, path);
    return 0;
  }
  _tagMpegSource* source = CreateMpegSource(file);
  const bool scanned = ScanMpegSource(source, true, false, nullptr, const_cast<char*>(id.c_str())) == 0;
  // A failed scan takes the same way out as a refusal by the author: both end below as a negative
  // rc.
  const int rc = !scanned  ? -1
                 : segment ? AddSegmentItem(author, source, id.c_str())
                           : AddSequenceTrack(author, source, id.c_str(), entryId);
  if (rc < 0) {
    // A refused source still belongs to this function. An accepted one is left to the author and
    // must not be destroyed here.
    DestroyMpegSource(source, true);
    WriteErrorLog("Video CD: %s (%s) was refused by the disc layout", path.GetString(), id.c_str());
    if (!Cancelled()) PostVcdError(window, "The disc layout refused " + path);
    return 0;
  }
  return 1;
}

// Adds a file to the ISO file system; 1 added or skipped (missing, when `skipMissing`), 0 when it
// cannot be opened or has no place on the disc.
int AddFile(_tagDiscAuthor* author, const std::string& isoPath, const CString& path, bool skipMissing,
            HWND window) {
  // An empty path is skipped without a log entry. When skipMissing is false a missing file goes on
  // to OpenFileSource, and its failure is reported as an open error.
  if (skipMissing && !Exists(path)) {
    if (!path.IsEmpty()) LogLeftOffDisc(path);
    return 1;
  }
  _tagDataSource* file = OpenFileSource(path);
  if (file == nullptr) {
    OpenFailed(window, path);
    return 0;
  }
  if (AddCustomFile(author, isoPath.c_str(), file, false) != 0) {
    // The author has not taken a refused file, so it is freed here.
    StreamFree(file);
    WriteErrorLog("Video CD: no place on the disc for %s as %s", path.GetString(), isoPath.c_str());
    if (!Cancelled()) PostVcdError(window, "The disc has no place for " + path);
    return 0;
  }
  return 1;
}

// The number in front keeps files of the same name from different folders apart: "%s/%02d_%s%s"
// with "ExtraFiles", 3 and "/home/trip.pdf" gives "ExtraFiles/03_trip.pdf".
std::string IsoName(FormatFor<const char*, int, const char*, const char*> format, const CString& folder,
                    int number, const CString& path) {
  std::string name, extension;
  SplitName(path, name, extension);
  return pictavo::Format(format, folder.GetString(), number, name.c_str(), extension.c_str());
}

// The same for files kept by album: album 2, number 1 and "song.mp3" give "MUSIC
// FILES/album_02/01_song.mp3".
std::string IsoName(FormatFor<int, int, const char*, const char*> format, int album, int number,
                    const CString& path) {
  std::string name, extension;
  SplitName(path, name, extension);
  return pictavo::Format(format, album, number, name.c_str(), extension.c_str());
}

// The album count comes from the job, not from the project. It has to agree with DiscAlbumIndices,
// or the menu pages would name lists that no album has.
VcdMenuShape Shape(const VideoCDJob* job) {
  return {job->albumCount, job->albumsPerMenuPage};
}

// The id of the list an album starts with. An SVCD album has a single list; a VCD album has one
// per photo, so it starts with the list of photo 1, "-001".
std::string AlbumList(int n, bool svcd) {
  return svcd ? FormatItemId("playlist-album-%03d", n) : FormatItemId("playlist-album-%03d-001", n);
}

// The disc's number (from 1) of project album `album`; 0 when the disc does not hold it.
int DiscNumber(int album, bool videoCd) {
  // Albums the disc leaves out take no number. With a movie album followed by two image albums,
  // project album 2 is number 2 on a VCD but number 3 on an SVCD, which holds the movie too.
  const std::vector<int> onDisc = DiscAlbumIndices(videoCd);
  const auto at = std::find(onDisc.begin(), onDisc.end(), album);
  return at == onDisc.end() ? 0 : static_cast<int>(at - onDisc.begin()) + 1;
}

// What follows the end of disc album n: the order of the menu page's playback mode, the one the
// DVD of the project and the menu page's preview follow.
std::string AfterAlbumList(int n, const VcdMenuShape& shape, bool svcd) {
  const _PROJECT_OPTIONS_DATA* options = GetProject()->GetOptionsData();
  namespace rules = pictavo::disc::menu_rules;
  // The menu rules count albums from 0 and the disc's ids from 1, hence n - 1 going in and
  // step.album + 1 coming out. Any step other than kPlay leads back to the menu page that shows
  // step.album.
  const rules::AlbumEndStep step =
      rules::AfterAlbum(TRUE, options != nullptr ? options->nPlaybackMode : 0, n - 1, shape.albums);
  if (step.kind == rules::AlbumEndStep::kPlay) return AlbumList(step.album + 1, svcd);
  return FormatItemId("Selection-menu-%02d", shape.PageOfAlbum(step.album + 1));
}

int AddMenuSelection(_tagDiscAuthor* author, int page, VideoCDJob* job, bool svcd) {
  const VcdMenuShape shape = Shape(job);
  const int p = page + 1, pages = shape.Pages();
  // Disc album numbers, both ends included. With 7 albums and 3 per page, page 2 shows 4 to 6; on
  // page 3 the product gives 9 and min cuts it to 7.
  const int first = (p - 1) * shape.perPage + 1, last = std::min(shape.albums, p * shape.perPage);
  _tagPbcItem* list = CreatePbcItem(PbcSelectionList);
  list->id = FormatItemId("Selection-menu-%02d", p);
  list->baseNumber = 1;
  list->loopCount = 1;
  list->defaultMode = 0;
  // Without a choice by the viewer, the page goes on to its first album.
  list->defaultId = list->timeoutId = AlbumList(first, svcd);
  list->timeout = 60;
  list->jumpTiming = false;
  // The first page names itself as its previous page.
  list->previous = FormatItemId("Selection-menu-%02d", p > 1 ? p - 1 : 1);
  // The last page has no page after it: its NEXT does nothing, as the DVD's last page has no
  // next-page button; an album there would start from a page that does not show it.
  list->next = p < pages ? FormatItemId("Selection-menu-%02d", p + 1) : std::string();
  list->playItem = FormatItemId("segment-menu-%02d", p);
  // The order gives the numbers the viewer keys in, counted from baseNumber 1 on each page: with 3
  // albums per page, 1 on the second page starts album 4.
  for (int n = first; n <= last; ++n) list->selections.push_back(AlbumList(n, svcd));
  // The author owns a list it accepts; a refused one is freed here. The result is 1 in both cases.
  if (AddPbcItem(author, list) != 0) DestroyPbcItem(list);
  return 1;
}

// Ends what a stopped or failed build made: the sink (its files go, a burn stops) and the author.
void EndBuild(_tagDiscAuthor* author, _tagImageSink* sink) {
  // Also reached from a failed AddFile, before BeginDiscOutput has run, so EndDiscOutput has to
  // accept an author whose output has not begun.
  if (author != nullptr) {
    EndDiscOutput(author);
    DestroyDiscAuthor(author);
  }
  if (sink != nullptr) SinkAbort(sink);
}

// Disc too small or disc information cancelled: the whole job stops.
int Stop(_tagDiscAuthor* author, _tagImageSink* sink) {
  EndBuild(author, sink);
  // Flag and event are set before the wait, so that menu encoding still running can see the cancel
  // while this thread waits for it. From here on Show and AskRetry are quiet, so a message for the
  // user has to come before Stop.
  g_bEncodeCancelled = 1;
  if (g_hEncodeCancelEvent != nullptr) SetEvent(g_hEncodeCancelEvent);
  WaitForMenuEncoding();
  CancelEncodeWorker();
  return 0;
}

// Handed to WriteDiscImage by CheckAndWrite, so a cancel takes effect at the next call during the
// writing.
int StopWriting(const _tagImageProgress&, void*) {
  return g_bEncodeCancelled ? 1 : 0;  // non-zero stops the write
}

}  // namespace

bool ImageFilesCanBeMade(const VideoCDJob* job) {
  // A job that only burns makes no image files, so its paths are not looked at.
  if (!(g_nImageOutputFlags & kImageOutputFiles)) return true;
  if (job->cuePath[0] == '\0' || job->binPath[0] == '\0') return false;
  for (const char* path : {job->cuePath, job->binPath}) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "disc.cue" has no parent path and is made in the current folder.
    if (folder.empty()) folder = ".";
    // Making a file in a folder takes both write and search permission. A folder that does not
    // exist fails here too.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return false;
  }
  return true;
}

namespace {

// The common start of both builders; null (and -1 for the caller) when the sink cannot be made.
_tagDiscAuthor* BeginBuild(VideoCDJob* job, bool svcd, _tagImageSink*& sink) {
  // Checked before anything is claimed or created, so this return has nothing to undo.
  if (!ImageFilesCanBeMade(job)) {
    WriteErrorLog("Video CD: the image files cannot be made in the folder of %s", job->cuePath);
    PostVcdError(job->window, CString("The disc image cannot be written to ") + job->cuePath);
    return nullptr;
  }
  if (g_nImageOutputFlags & kImageOutputFiles) {
    // The names are this run's before anything is written: an image of another run (another copy,
    // another user) under them stays, and this one takes the next free number, which the success
    // message names.
    std::vector<std::string> names = {job->binPath, job->cuePath};
    if (const int error = pictavo::ClaimOutputNames(names); error != 0) {
      WriteErrorLog("Video CD: the image names %s cannot be claimed: %s", job->cuePath, std::strerror(error));
      PostVcdError(job->window, ImageNotWrittenText(error, job->binPath));
      return nullptr;
    }
    if (names[1] != job->cuePath)
      WriteLog("Video CD: %s is taken; the image is written as %s", job->cuePath, names[1].c_str());
    // ClaimOutputNames leaves the names it got in the vector. They go back into the job before the
    // sink is created, because the sink and the later error messages take the paths from there.
    SetJobPath(job->binPath, names[0].c_str());
    SetJobPath(job->cuePath, names[1].c_str());
  }
  sink = CreateImageSink(job->cuePath, job->binPath, job);
  _tagDiscAuthor* author = CreateDiscAuthor(svcd ? DiscTypeSvcd : DiscTypeVcd2);
  if (svcd) {
    SetDiscFlagParam(author, ParamSvcdMpegavFolder, 0);
    SetDiscFlagParam(author, ParamSvcdEntrySvd, 0);
    SetDiscFlagParam(author, ParamFixScanInfo, 1);
  }
  const _DISC_FILE_SYSTEM_DATA& fs = GetProject()->GetOptionsData()->fileSystem;
  SetDiscTextParam(author, ParamAlbumName, fs.szVolumeLabel);
  SetDiscNumberParam(author, ParamVolumeNumber, 1);
  SetDiscNumberParam(author, ParamVolumeCount, 1);
  SetDiscNumberParam(author, ParamRestriction, 0);
  SetDiscTextParam(author, ParamVolumeLabel, fs.szVolumeLabel);
  SetDiscTextParam(author, ParamPublisher, fs.szPublisher);
  return author;
}

// Capacity check and writing; the result of the builder.
int CheckAndWrite(_tagDiscAuthor* author, _tagImageSink* sink, VideoCDJob* job) {
  // The size of the whole image in sectors, known only after all items have been added; 0 means
  // the author refused the layout.
  const uint32_t size = BeginDiscOutput(author);
  if (size == 0) {
    WriteErrorLog("Video CD: the disc layout was refused");
    EndBuild(author, sink);
    PostVcdError(job->window, "The disc layout was refused (see the log).");
    return -1;
  }
  // The limit when nothing is burned; a burn replaces it with the capacity of the disc in the
  // recorder.
  uint32_t capacity = kImageOnlyCapacity;
  if (g_nImageOutputFlags & kImageOutputBurn) {
    BYTE info[36] = {};
    ScsiImpUse* device = g_pActiveBurnEngine != nullptr ? g_pActiveBurnEngine->GetCurrentDevice() : nullptr;
    // Asks again after each failed read until one succeeds. The user's no or a cancel ends the
    // whole job through Stop.
    while (!CBurnLib::ReadDiscInformation(device, info)) {
      // A recorder unplugged after Burn's check is said to be gone, as the DVD road says it: no
      // read of the disc succeeds until it is back.
      const bool gone = device != nullptr && device->Gone();
      if (gone) WriteErrorLog("Video CD: the recorder %s is no longer there.", device->Name().c_str());
      if (!AskRetry(job->window,
                    gone ? RecorderGoneText(CString(device->Name().c_str()))
                         : LoadLangString(IDS_DISC_CAPACITY_RETRY),
                    LoadLangString(IDS_DISC_CAPACITY_ERROR))) {
        WriteLog("Reading the disc capacity was cancelled.");
        return Stop(author, sink);
      }
    }
    capacity = CapacityFromDiscInformation(info);
  }
  if (!ImageFits(capacity, size)) {
    WriteLog("Disc capacity %u sectors, image %u sectors: too small.", capacity, size);
    CString text;
    // At 2352 bytes a sector, 32 bits would overflow from 1,826,092 sectors on, hence the 64-bit
    // product. The capacity is rounded down and the image up, so two close sizes do not read as if
    // the image would fit.
    text.Format(LoadLangFormat(IDS_DISC_CAPACITY_SMALL),
                DiscSizeText(uint64_t(capacity) * 2352, SizeRounding::kDown).c_str(),
                DiscSizeText(uint64_t(size) * 2352, SizeRounding::kUp).c_str());
    // Shown before Stop, which sets the cancel flag and would silence it.
    Show(job->window, text, "Disc Space Error");
    return Stop(author, sink);
  }
  // Set before the writing starts, since WriteDiscImage is given the job.
  job->totalSectors = size;
  const int written = WriteDiscImage(author, sink, StopWriting, nullptr, job);
  // The author is ended whatever the result was. The returns below must not call EndBuild, which
  // would destroy it a second time.
  EndDiscOutput(author);
  DestroyDiscAuthor(author);
  if (written != 0) {
    // The image writer has ended the sink: no BIN or CUE is left and a burn was stopped.
    if (Cancelled()) return -1;
    if (BurnerFailed() && !(g_nImageOutputFlags & kImageOutputFiles)) {
      // Only the burn was asked, and the burner has told why it failed: that reason is the end.
      WriteLog("Video CD: the image went only to the recorder, which failed.");
      return -1;
    }
    WriteErrorLog("Video CD: writing the image failed");
    // A file the disk refused: the system's reason and the folder lead.
    const int error = LastSinkFileError();
    if (error != 0 && (g_nImageOutputFlags & kImageOutputFiles))
      PostVcdError(job->window, ImageNotWrittenText(error, job->binPath));
    else
      PostVcdError(job->window, CString("The disc image could not be written to ") +
                                    (g_nImageOutputFlags & kImageOutputFiles ? job->binPath : "the disc"));
    return -1;
  }
  return 1;
}

}  // namespace

// Project order is disc order: an album's place in this vector plus one is its number in the ids.
// Null entries and albums of other kinds are left out, and movie albums too when videoCd is true.
std::vector<int> DiscAlbumIndices(bool videoCd) {
  const CDVDProject* project = GetProject();
  std::vector<int> albums;
  for (int a = 0; a < project->GetAlbumCount(); ++a) {
    const CDVDAlbumBase* album = project->GetAlbum(a);
    if (album != nullptr && (album->IsImageAlbum() || (!videoCd && album->IsMovieAlbum())))
      albums.push_back(a);
  }
  return albums;
}

// One line for each thing a Video CD cannot take from the project, each ended by a newline; empty
// when nothing is lost. An image album is named only when it has music, since its photos do go on
// the disc.
CString VideoCdLeavesOut() {
  const CDVDProject* project = GetProject();
  CString lines;
  for (int a = 0; a < project->GetAlbumCount(); ++a) {
    const CDVDAlbumBase* album = project->GetAlbum(a);
    CString line;
    if (album != nullptr && album->IsMovieAlbum())
      line.Format(TranslateDictionaryFormat("The video album \"%s\""), album->Get_strAlbumName().GetString());
    else if (album != nullptr && album->IsImageAlbum() &&
             static_cast<const CDVDAlbumImage*>(album)->GetMusicCount() > 0)
      line.Format(TranslateDictionaryFormat("The music of the album \"%s\""),
                  album->Get_strAlbumName().GetString());
    if (!line.IsEmpty()) lines += line + "\n";
  }
  return lines;
}

void SetVcdLayoutUi(const VcdLayoutUi& ui) {
  g_ui = ui;
}

// "Selection-menu-%02d" with 3 gives "Selection-menu-03". The ids are compared as text, so the
// padding is part of them.
std::string FormatItemId(FormatFor<int> format, int n) {
  return pictavo::Format(format, n);
}

// "segment-%03d-%03d" with album 2 and photo 15 gives "segment-002-015".
std::string FormatItemIdPair(FormatFor<int, int> format, int n, int k) {
  return pictavo::Format(format, n, k);
}

// Bytes 21 to 23 hold a disc address in minutes, seconds and frames, with 75 frames a second and
// 4500 a minute. Addresses start 150 frames (two seconds) before sector 0. So 79, 59, 74 gives
// 359999 - 150 = 359849 sectors. An address of 150 or less gives 0, as the unsigned subtraction
// would wrap round.
uint32_t CapacityFromDiscInformation(const BYTE info[36]) {
  const uint32_t address = info[21] * 4500u + info[22] * 75u + info[23];
  return address > 150 ? address - 150 : 0;
}

// Pages count from 0 here and from 1 in names: page 0 reads "menu_01.mpg" and becomes
// "segment-menu-01", the id AddMenuSelection sets as that page's playItem.
int AddMenuSegment(_tagDiscAuthor* author, int page, HWND window) {
  CString path;
  path.Format("%s/menu_%02d.mpg", Folder(GetProject()->Get_strTempFilePath()).GetString(), page + 1);
  return AddMpegItem(author, path, FormatItemId("segment-menu-%02d", page + 1), true, nullptr, window);
}

int AddAlbumSequence(_tagDiscAuthor* author, int album, HWND window) {
  CDVDAlbumBase* base = GetProject()->GetAlbum(album);
  // The SVCD numbering, in which movie albums count. An album that is not on the disc gives 0 here
  // and adds nothing.
  const int n = DiscNumber(album, false);
  if (base == nullptr || n == 0) return 0;
  const CString path = base->Get_strEncodeFileAllName() + ".mpg";
  return AddMpegItem(author, path, FormatItemId("Sequence-album-%02d", n), false, nullptr, window);
}

int AddSvcdAlbumPlayList(_tagDiscAuthor* author, int album, VideoCDJob* job) {
  const VcdMenuShape shape = Shape(job);
  const int n = DiscNumber(album, false);
  // An album that is not on the disc needs no list, which is no failure.
  if (n == 0) return 1;
  const std::string page = FormatItemId("Selection-menu-%02d", shape.PageOfAlbum(n));
  _tagPbcItem* list = CreatePbcItem(PbcPlayList);
  list->id = FormatItemId("playlist-album-%03d", n);
  // The first album goes back to its menu page, the others to the album before. Album 4 with 3 per
  // page has "playlist-album-003" before it and returns to "Selection-menu-02".
  list->previous = n == 1 ? FormatItemId("Selection-menu-%02d", shape.PageOfAlbum(1))
                          : FormatItemId("playlist-album-%03d", n - 1);
  list->next = AfterAlbumList(n, shape, true);
  list->returnId = page;
  // The same id AddAlbumSequence gives the album's stream.
  list->items = {FormatItemId("Sequence-album-%02d", n)};
  if (AddPbcItem(author, list) != 0) DestroyPbcItem(list);
  return 1;
}

int AddSvcdMenuSelection(_tagDiscAuthor* author, int page, VideoCDJob* job) {
  return AddMenuSelection(author, page, job, true);
}

int AddVcdMenuSelection(_tagDiscAuthor* author, int page, VideoCDJob* job) {
  return AddMenuSelection(author, page, job, false);
}

// Chains one list per photo. In a second album of three photos, "playlist-album-002-001" has the
// menu page before it, each photo leads to the next, and "playlist-album-002-003" goes on to what
// AfterAlbumList names. Return leads to the menu page from every photo.
int AddVcdSlidePlayLists(_tagDiscAuthor* author, int album, VideoCDJob* job) {
  CDVDAlbumBase* base = GetProject()->GetAlbum(album);
  if (base == nullptr || !base->IsImageAlbum()) return 0;
  const auto* photos = static_cast<CDVDAlbumImage*>(base);
  const VcdMenuShape shape = Shape(job);
  // The Video CD numbering, without movie albums; BuildVcdImage numbers the still segments in the
  // same way.
  const int n = DiscNumber(album, true), count = photos->GetImageCount();
  const std::string page = FormatItemId("Selection-menu-%02d", shape.PageOfAlbum(n));
  // Every photo of the album waits equally long, for the sum of the two durations.
  const int wait = photos->Get_nTwoDuration(-1) + photos->Get_nOneDuration(-1);
  for (int k = 1; k <= count; ++k) {
    _tagPbcItem* list = CreatePbcItem(PbcPlayList);
    list->id = FormatItemIdPair("playlist-album-%03d-%03d", n, k);
    list->previous = k == 1 ? page : FormatItemIdPair("playlist-album-%03d-%03d", n, k - 1);
    if (k < count)
      list->next = FormatItemIdPair("playlist-album-%03d-%03d", n, k + 1);
    else
      list->next = AfterAlbumList(n, shape, false);
    list->returnId = page;
    list->playItemWait = wait;
    list->items = {FormatItemIdPair("segment-%03d-%03d", n, k)};
    if (AddPbcItem(author, list) != 0) DestroyPbcItem(list);
  }
  return 1;
}

int BuildSvcdImage(VideoCDJob* job) {
  _tagImageSink* sink = nullptr;
  _tagDiscAuthor* author = BeginBuild(job, true, sink);
  if (author == nullptr) return -1;
  CDVDProject* project = GetProject();
  const _PROJECT_OPTIONS_DATA* options = project->GetOptionsData();
  const bool originals = options->fileSystem.bSaveOriginals != 0;
  const VcdMenuShape shape = Shape(job);
  // The lists are added first and name streams by ids that are added further down.
  for (int p = 0; p < shape.Pages(); ++p) AddSvcdMenuSelection(author, p, job);
  // Goes through all project albums; those not on the disc are sorted out inside by DiscNumber.
  for (int a = 0; a < project->GetAlbumCount(); ++a) AddSvcdAlbumPlayList(author, a, job);
  // A page or album stream that cannot be opened was reported; the disc goes on without it.
  for (int p = 0; p < shape.Pages(); ++p) AddMenuSegment(author, p, job->window);
  for (int a = 0; a < project->GetAlbumCount(); ++a) AddAlbumSequence(author, a, job->window);

  const CStringArray* menuMusic = project->GetDiscMenuBackgroundMusic();
  if (originals && menuMusic->GetSize() > 0) {
    for (int m = 0; m < menuMusic->GetSize(); ++m) {
      const CString& path = menuMusic->GetAt(m);
      std::string name, extension;
      SplitName(path, name, extension);
      if (!AddFile(author, "MUSIC FILES/" + name + extension, path, true, job->window)) {
        EndBuild(author, sink);
        return -1;
      }
    }
  }
  for (int a = 0; a < project->GetAlbumCount(); ++a) {
    CDVDAlbumBase* base = project->GetAlbum(a);
    if (base == nullptr || !base->IsImageAlbum() || !originals) continue;
    const auto* photos = static_cast<CDVDAlbumImage*>(base);
    for (int m = 0; m < photos->GetMusicCount(); ++m) {
      const CString& path = photos->GetMusic(m)->strPathName;
      // The folder carries the album's place in the project, not its number on the disc. Music
      // that is gone is logged and skipped.
      if (!AddFile(author, IsoName("MUSIC FILES/album_%02d/%02d_%s%s", a + 1, m + 1, path), path, true,
                   job->window)) {
        EndBuild(author, sink);
        return 0;
      }
    }
    for (int k = 0; k < photos->GetImageCount(); ++k) {
      const CString& path = photos->GetImage(k)->Get_strPathName();
      // Unlike music, a photo is not skipped when missing: it ends the build.
      if (!AddFile(author, IsoName("Photo Files/album_%02d/%02d_%s%s", a + 1, k + 1, path), path, false,
                   job->window)) {
        EndBuild(author, sink);
        return -1;
      }
    }
  }
  if (options->fileSystem.bSaveExtraFiles) {
    const CStringArray* extra = project->GetExtraFilesArray();
    // As on a DVD: "ExtraFiles" when the user named no folder, never the disc's root.
    const CString folder = disc_rules::ExtraFilesFolderOrDefault(project->GetExtraFilesFolder());
    for (int e = 0; e < extra->GetSize(); ++e) {
      const CString& path = extra->GetAt(e);
      if (!AddFile(author, IsoName("%s/%02d_%s%s", folder, e + 1, path), path, true, job->window)) {
        EndBuild(author, sink);
        return 0;
      }
    }
  }
  // CheckAndWrite takes over the author and the sink and ends both, whatever it returns.
  return CheckAndWrite(author, sink, job);
}

int BuildVcdImage(VideoCDJob* job) {
  _tagImageSink* sink = nullptr;
  _tagDiscAuthor* author = BeginBuild(job, false, sink);
  if (author == nullptr) return -1;
  CDVDProject* project = GetProject();
  const _PROJECT_OPTIONS_DATA* options = project->GetOptionsData();
  const VcdMenuShape shape = Shape(job);
  // For failures between BeginBuild and CheckAndWrite, while the author and the sink are still
  // this function's to end.
  const auto fail = [&] {
    EndBuild(author, sink);
    return 0;
  };
  for (int p = 0; p < shape.Pages(); ++p) AddVcdMenuSelection(author, p, job);
  for (int a = 0; a < project->GetAlbumCount(); ++a) AddVcdSlidePlayLists(author, a, job);
  if (options->fileSystem.bSaveOriginals) {
    for (int a = 0; a < project->GetAlbumCount(); ++a) {
      CDVDAlbumBase* base = project->GetAlbum(a);
      if (base == nullptr || !base->IsImageAlbum()) continue;
      const auto* photos = static_cast<CDVDAlbumImage*>(base);
      for (int k = 0; k < photos->GetImageCount(); ++k) {
        const CString& path = photos->GetImage(k)->Get_strPathName();
        // Numbered by project place, as on an SVCD: an image album behind a movie album goes to
        // "album_02" though it is album 1 on the disc.
        if (!AddFile(author, IsoName("Photo Files/album_%02d/%02d_%s%s", a + 1, k + 1, path), path, false,
                     job->window))
          return fail();
      }
    }
  }
  if (options->fileSystem.bSaveExtraFiles) {
    const CStringArray* extra = project->GetExtraFilesArray();
    // As on a DVD: "ExtraFiles" when the user named no folder, never the disc's root.
    const CString folder = disc_rules::ExtraFilesFolderOrDefault(project->GetExtraFilesFolder());
    for (int e = 0; e < extra->GetSize(); ++e) {
      const CString& path = extra->GetAt(e);
      if (!AddFile(author, IsoName("%s/%02d_%s%s", folder, e + 1, path), path, true, job->window))
        return fail();
    }
  }
  const CString temp = Folder(project->Get_strTempFilePath());
  for (int p = 0; p < shape.Pages(); ++p)
    if (!AddMenuSegment(author, p, job->window)) return fail();
  for (int a = 0; a < project->GetAlbumCount(); ++a) {
    CDVDAlbumBase* base = project->GetAlbum(a);
    if (base == nullptr || !base->IsImageAlbum()) continue;
    const auto* photos = static_cast<CDVDAlbumImage*>(base);
    // Two numberings meet here. The still's file goes by project place (a + 1), its segment id by
    // disc number. With a movie album first, the stills of project album 2 become
    // "segment-001-001" and so on, the ids AddVcdSlidePlayLists put into its lists.
    const int n = DiscNumber(a, true);
    for (int k = 1; k <= photos->GetImageCount(); ++k)
      if (!AddMpegItem(author, StillItemPath(temp, a + 1, k), FormatItemIdPair("segment-%03d-%03d", n, k),
                       true, nullptr, job->window))
        return fail();
  }
  CString dummy;
  // nTVSystem 1 takes the PAL file, any other value the NTSC one, both from the program's own
  // folder.
  dummy.Format("%s/%s", Folder(project->Get_strExeFilePath()).GetString(),
               options->nTVSystem == 1 ? "avseq01.npal" : "avseq01.ntsc");
  // Menus and photos are all segment items, but a Video CD needs at least one MPEG track, so this
  // stream is added as its sequence. Without it the build fails.
  if (!AddMpegItem(author, dummy, "Sequence-0001-01", false, "Chapter-0001-01", job->window)) return fail();
  return CheckAndWrite(author, sink, job);
}
