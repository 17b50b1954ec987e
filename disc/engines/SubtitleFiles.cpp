// The subtitle pictures and control file of a photo album. See SubtitleFiles.h.
#include "disc/engines/SubtitleFiles.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "disc/engines/SubtitlePicture.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/files/Files.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "modules/xml/XmlEscape.h"
#include "platform/base/LastError.h"
#include "platform/base/PlainFile.h"
#include "platform/gdiplus/FontFiles.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Wait.h"

namespace {

// More lines than fit a frame at the usual sizes: the lines past the last one kept join it.
constexpr size_t kMaxCueLines = 8;

// The cue's text lines: lines without text are left out and a line's leading blanks dropped.
std::vector<std::string> CueLines(const CString& text) {
  std::vector<std::string> lines;
  std::string line;
  const auto keep = [&] {
    if (line.find_first_not_of(" \t\f\v") != std::string::npos) {
      if (lines.size() < kMaxCueLines)
        lines.push_back(line.substr(line.find_first_not_of(" \t\f\v")));
      else
        lines.back() += " " + line.substr(line.find_first_not_of(" \t\f\v"));
    }
    line.clear();
  };
  for (const char c : std::string_view(text.GetString())) {
    if (c == '\r' || c == '\n')
      keep();
    else
      line += c;
  }
  keep();
  return lines;
}

// "HH:MM:SS.hh", the form the multiplexer reads a picture's times in.
std::string Clock(int centiseconds) {
  centiseconds = std::max(0, centiseconds);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", centiseconds / 360000, centiseconds / 6000 % 60,
                centiseconds / 100 % 60, centiseconds % 100);
  return text;
}

bool IsPal(const CDVDAlbumImage& album) {
  const CDVDProject* project = album.GetProject() != nullptr ? album.GetProject() : GetProject();
  return project != nullptr && project->GetOptionsData()->nTVSystem == 1;
}

// The album's title shows 16:9 on the disc.
bool IsWide(const CDVDAlbumImage& album) {
  const CDVDProject* project = album.GetProject() != nullptr ? album.GetProject() : GetProject();
  return project != nullptr && project->GetOptionsData()->nAspectCorrection == 2;
}

// The family of the chosen subtitle font file; a file named without its folder is looked for in
// the fonts folder the font lists offer. Empty when neither reads as a font.
std::string SubtitleFamily(const CString& chosen) {
  // A chosen file that is there but no plain file of a font's size is never read; the pictures
  // are drawn in the default face, and the log says why.
  pictavo::PlainFileRefusal refusal;
  if (!pictavo::CheckNamedFile(chosen.View(), refusal, pictavo::kFontFileLimit) && !refusal.why.empty()) {
    WriteErrorLog("The subtitle font %s is not used: it is %s.", chosen.GetString(), refusal.why.c_str());
    return {};
  }
  std::string family = pictavo::gdiplus::FamilyOfFontFile(std::string(chosen.View()));
  if (family.empty()) {
    const std::string folder(CDVDSubtitleFont::GetSystemFontDirectory().View());
    family = pictavo::gdiplus::FamilyOfFontFile(folder + "/" +
                                                std::string(pictavo::path::FileName(chosen.View())));
  }
  return family;
}

CString ControlPath(const CDVDAlbumImage& album) {
  return album.Get_strEncodeFileAllName() + "_.xml";
}

}  // namespace

CString XmlEscape(const CString& text) {
  return CString(pictavo::xml::EscapeAttribute(text.View()));
}

std::vector<SubtitleCue> SubtitleCues(const CDVDAlbumImage& album) {
  std::vector<SubtitleCue> cues;
  const int title = album.Get_nTitleDuration();
  for (int i = 0; i < album.GetImageCount(); ++i) {
    const std::vector<std::string> lines = CueLines(album.GetImage(i)->Get_strSubtitle());
    if (lines.empty()) continue;
    SubtitleCue cue;
    cue.start = (album.Get_nSlideshowTimePos(i) + title) * 100 + 10;
    cue.end = std::max(cue.start, (album.Get_nSlideshowLen(i) + title) * 100 + 10);
    for (const std::string& line : lines) cue.text += (cue.text.empty() ? "" : "\n") + line;
    cues.push_back(std::move(cue));
  }
  return cues;
}

CString SubtitlePicturePath(const CDVDAlbumImage& album, int cue) {
  CString path;
  path.Format("%s_%d.png", album.Get_strEncodeFileAllName().GetString(), cue + 1);
  return path;
}

std::string BuildSubpictureControlText(const CDVDAlbumImage& album, bool pal) {
  std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<subpictures format=\"") +
                     (pal ? "PAL" : "NTSC") + "\">\n\t<stream>\n";
  const std::vector<SubtitleCue> cues = SubtitleCues(album);
  for (size_t i = 0; i < cues.size(); ++i) {
    const CString picture = SubtitlePicturePath(album, static_cast<int>(i));
    if (!pictavo::xml::Carries(picture.View())) return {};  // named exactly, or not at all
    text += "\t\t<spu start=\"" + Clock(cues[i].start) + "\" end=\"" + Clock(cues[i].end) + "\" image=\"" +
            XmlEscape(picture).GetString() + "\" />\n";
  }
  return text + "\t</stream>\n</subpictures>\n";
}

int WriteSubtitleScript(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr) return 0;
  const std::vector<SubtitleCue> cues = SubtitleCues(*pAlbum);
  const CDVDSubtitleFont& font = pAlbum->GetDVDSubtitleFont();
  const std::string family = SubtitleFamily(font.Get_strFontFileName());
  SubtitleFrame frame;
  frame.height = IsPal(*pAlbum) ? 576 : 480;
  frame.wide = IsWide(*pAlbum);
  WriteLog("Draw %u subtitle pictures in %s", static_cast<unsigned>(cues.size()),
           family.empty() ? "the sans-serif face" : family.c_str());
  for (size_t i = 0; i < cues.size(); ++i) {
    const CString path = SubtitlePicturePath(*pAlbum, static_cast<int>(i));
    CxImage picture;
    std::string error;
    bool ok = DrawSubtitlePicture(cues[i].text, family, font.Get_nFontSize(), frame, picture, error);
    if (ok && !picture.Save(path, CXIMAGE_FORMAT_PNG)) {
      ok = false;
      error = "it could not be saved";
    }
    if (!ok) {
      // A disc with a cue missing would show wrong texts: the album fails, nothing half-made stays.
      WriteErrorLog("The subtitle picture %s could not be made: %s", path.GetString(), error.c_str());
      for (size_t k = 0; k <= i; ++k) DeleteFile(SubtitlePicturePath(*pAlbum, static_cast<int>(k)));
      return 0;
    }
  }
  WriteLog("Draw subtitle pictures finished successfully");
  return 1;
}

int WriteSubpictureControlFile(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr) return 0;
  const CString path = ControlPath(*pAlbum);
  WriteLog("Create subtitle control file %s", path.GetString());
  const std::string text = BuildSubpictureControlText(*pAlbum, IsPal(*pAlbum));
  if (text.empty()) {
    WriteErrorLog(
        "Create subtitle control file %s failed: XML cannot carry a character of its pictures' path",
        path.GetString());
    return 0;
  }
  const HANDLE file =
      CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool ok = file != INVALID_HANDLE_VALUE;
  if (ok) {
    DWORD written = 0;
    ok = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
    ok = FlushFileBuffers(file) && ok;
    ok = CloseHandle(file) && ok;
  }
  if (!ok) {
    WriteErrorLog("Create subtitle control file %s failed: dwLastCode=0x%x", path.GetString(),
                  static_cast<unsigned>(GetLastError()));
    DeleteFile(path);
    return 0;
  }
  WriteLog("Create subtitle control file finished successfully");
  return 1;
}
