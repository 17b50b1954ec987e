// The subtitle script and control file of a photo album. See SubtitleFiles.h.
#include "disc/engines/SubtitleFiles.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/files/Files.h"
#include "modules/log/Log.h"
#include "modules/xml/XmlEscape.h"
#include "platform/base/LastError.h"
#include "platform/gdi/FontFallback.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Wait.h"

namespace {

// spumux reads a SubRip script's text as HTML and drops everything from a `<` to the next `>`,
// with no escape; the MPsub form it also reads passes every character of a text line as it is.
// Its times are seconds since the previous cue's end and the cue's length, read with the C
// library's number reader: written as centiseconds with an exponent ("510e-2"), they read the
// same whatever decimal separator the user's locale has.
constexpr const char* kScriptHeader = "FORMAT=TIME\n\n";
// More lines than spumux keeps for one cue would end its reading of the whole script.
constexpr size_t kMaxCueLines = 8;

std::string Seconds(int centiseconds) {
  return std::to_string(std::max(0, centiseconds)) + "e-2";
}

// The cue's text lines: a blank line would end the cue and spumux skips a line's leading blanks,
// so lines without text are left out and the lines past the last one spumux keeps join it.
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

// One cue from `start` to `end` (whole seconds, shown from their tenth), after a script whose last
// cue ended at `previousEnd` centiseconds.
std::string Cue(int start, int end, const CString& text, int& previousEnd) {
  const int from = start * 100 + 10, to = std::max(from, end * 100 + 10);
  std::string cue = Seconds(from - previousEnd) + " " + Seconds(to - from) + "\n";
  previousEnd = std::max(previousEnd, to);
  for (const std::string& line : CueLines(text)) cue += line + "\n";
  return cue + "\n";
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

// The font the multiplexer draws the album's subtitles with: the chosen file, named by its file
// name; where that file lacks characters of the subtitles, the installed face that has them, by
// its full path (the multiplexer draws a whole subtitle with one face).
CString SubtitleFontName(const CDVDAlbumImage& album, const CString& chosen) {
  std::string text;
  for (int i = 0; i < album.GetImageCount(); ++i)
    text += std::string(album.GetImage(i)->Get_strSubtitle().View()) + "\n";
  if (const std::optional<pictavo::gdi::InstalledFace> face =
          pictavo::gdi::FaceInPlaceOfFile(std::string(chosen.View()), text))
    return CString(face->file.c_str());
  return CString(std::string(pictavo::path::FileName(chosen.View())).c_str());
}

CString ScriptPath(const CDVDAlbumImage& album) {
  return album.Get_strEncodeFileAllName() + "_.srt";
}

CString ControlPath(const CDVDAlbumImage& album) {
  return album.Get_strEncodeFileAllName() + "_.xml";
}

}  // namespace

CString XmlEscape(const CString& text) {
  return CString(pictavo::xml::EscapeAttribute(text.View()));
}

std::string BuildSubtitleScript(const CDVDAlbumImage& album) {
  std::string script;
  const int title = album.Get_nTitleDuration();
  int previousEnd = 0;
  for (int i = 0; i < album.GetImageCount(); ++i) {
    const CString text = album.GetImage(i)->Get_strSubtitle();
    if (CueLines(text).empty()) continue;
    if (script.empty()) script = kScriptHeader;
    script +=
        Cue(album.Get_nSlideshowTimePos(i) + title, album.Get_nSlideshowLen(i) + title, text, previousEnd);
  }
  return script;
}

std::string BuildSubpictureControlText(const CDVDAlbumImage& album, const CString& scriptPath, bool pal,
                                       bool wide) {
  const CDVDSubtitleFont& font = album.GetDVDSubtitleFont();
  const CString fontFile = SubtitleFontName(album, font.Get_strFontFileName());
  const char* rate = pal ? "25" : "29.97";
  // The script is UTF-8 (the program's texts are), so that is the character set the
  // multiplexer must read it in, whatever script the font is chosen for.
  const CString charset = "UTF-8";
  CString text;
  text.Format(
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
      "<subpictures>\r\n"
      "\t<stream>\r\n"
      "\t\t<textsub filename=\"%s\" characterset=\"%s\" \r\n"
      "\t\t\t\tfontsize=\"%d\" font=\"%s\" horizontal-alignment=\"center\" \r\n"
      "\t\t\t\tvertical-alignment=\"bottom\" left-margin=\"60\" right-margin=\"60\" \r\n"
      "\t\t\t\ttop-margin=\"20\" bottom-margin=\"30\" subtitle-fps=\"%s\" \r\n"
      "\t\t\t\tmovie-fps=\"%s\" movie-width=\"%d\" movie-height=\"%d\" aspect=\"%s\" \r\n"
      "\t\t/>\r\n"
      "\t</stream> \r\n"
      "</subpictures>\r\n",
      XmlEscape(scriptPath).GetString(), XmlEscape(charset).GetString(), font.Get_nFontSize(),
      XmlEscape(fontFile).GetString(), rate, rate, 720, pal ? 576 : 480, wide ? "16:9" : "4:3");
  return text.GetString();
}

int WriteSubtitleScript(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr) return 0;
  const CString path = ScriptPath(*pAlbum);
  WriteLog("Create subtitle description file %s", path.GetString());
  const HANDLE file = Zorv_CreateFile(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    WriteLog("Create Text Subtitle script file(*.srt) %s error: handle=%x dwLastCode=0x%x", path.GetString(),
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(file)), static_cast<unsigned>(GetLastError()));
    return 0;
  }
  int result = 1;
  const int title = pAlbum->Get_nTitleDuration();
  int previousEnd = 0;
  bool headed = false;
  for (int i = 0; i < pAlbum->GetImageCount(); ++i) {
    const CString text = pAlbum->GetImage(i)->Get_strSubtitle();
    if (CueLines(text).empty()) continue;
    std::string cue = headed ? std::string() : std::string(kScriptHeader);
    headed = true;
    cue += Cue(pAlbum->Get_nSlideshowTimePos(i) + title, pAlbum->Get_nSlideshowLen(i) + title, text,
               previousEnd);
    DWORD written = 0;
    const BOOL ok = WriteFile(file, cue.data(), static_cast<DWORD>(cue.size()), &written, nullptr);
    if (!ok || written != cue.size()) {
      WriteLog(
          ok ? "Write Text Subtitle script file(*.srt) deny: handle=%x dwLastCode=0x%x, dwWriteBytes=%u "
               "dwWritenBytes=%u"
             : "Write Text Subtitle script file(*.srt) error: handle=%x dwLastCode=0x%x, dwWriteBytes=%u "
               "dwWritenBytes=%u",
          static_cast<unsigned>(reinterpret_cast<uintptr_t>(file)), static_cast<unsigned>(GetLastError()),
          static_cast<unsigned>(cue.size()), static_cast<unsigned>(written));
      // A script with a cue missing would put wrong texts on the disc: the album fails.
      result = 0;
    }
  }
  if (!FlushFileBuffers(file)) result = 0;
  if (!CloseHandle(file)) {
    WriteLog("Close Text Subtitle script file(*.srt) handle error: handle=%x dwLastCode=0x%x",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(file)), static_cast<unsigned>(GetLastError()));
    result = 0;
  }
  if (result == 0) {
    DeleteFile(path);
    WriteErrorLog("The subtitle script %s could not be written whole", path.GetString());
    return 0;
  }
  WriteLog("Create subtitle description file finished successfully");
  return result;
}

int WriteSubpictureControlFile(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr) return 0;
  const CString path = ControlPath(*pAlbum);
  WriteLog("Create subtitle control file %s", path.GetString());
  const std::string text =
      BuildSubpictureControlText(*pAlbum, ScriptPath(*pAlbum), IsPal(*pAlbum), IsWide(*pAlbum));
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
