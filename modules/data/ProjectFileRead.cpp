// Reading the r7m project file into a project of its own, which replaces the current project's
// contents only when everything was read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"
#include "modules/data/DataWords.h"
#include "modules/data/ObjectFrame.h"
#include "modules/data/ProjectFile.h"
#include "modules/data/ProjectFileFields.h"
#include "modules/data/ProjectMedia.h"
#include "modules/data/ProjectReplace.h"
#include "modules/data/ProjectText.h"
#include "modules/log/Log.h"
#include "modules/xml/ValueNotation.h"
#include "platform/base/AtomicReplace.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/ErrorText.h"
#include "platform/base/LastError.h"
#include "platform/base/PlainFile.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"

namespace pictavo::data::projectfile {
namespace {

// What is read of a file before anything else, to see whether it begins as a project does.
constexpr size_t kBeginning = 4096;
// No project comes near it: 20,000 slides with their texts take a few megabytes.
constexpr size_t kLargestProjectFile = size_t{64} << 20;
// How often the reading thread reports while a worker reads and parses the file, in milliseconds.
constexpr int kFirstPhaseReportMs = 20;

// A file that cannot be represented: the reader stops with this.
struct Damaged {
  std::string why;
};

// Far more slides and clips than any slideshow is made of (adding 10,000 photos takes minutes), so a
// project the program saved always opens again; a file holding more is refused before a
// single one is built (a million would take minutes and gigabytes, with nothing to stop them).
constexpr int kMostSlides = 200000;
// The other lists a project holds, bounded by the same reasoning: far more than any slideshow has
// (every slide with a few texts and clip art; music for days), far less than a file can claim.
constexpr int kMostObjects = 500000;
constexpr int kMostMusic = 10000;
constexpr int kMostOtherFiles = 100000;
// The user stopped the read.
struct Cancelled {};
struct TooLarge {
  int count;
  int most;
  const char* what;  // "slides and clips"
};

// What the document holds of each bounded list, counted before anything is built.
struct Counts {
  int slides = 0, objects = 0, music = 0, otherFiles = 0;
};

void Count(const pugi::xml_node& root, Counts& counts) {
  for (pugi::xml_node node = root.first_child(); node;) {
    const std::string_view name = node.name();
    if (name == "slide" || name == "clip")
      ++counts.slides;
    else if (name == "text" || name == "clipart")
      ++counts.objects;
    else if (name == "music")
      ++counts.music;
    else if (name == "image" || name == "file")
      ++counts.otherFiles;
    // Depth first without recursion: a file nested a million deep costs no stack.
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != root && !node.next_sibling()) node = node.parent();
    if (!node || node == root) break;
    node = node.next_sibling();
  }
}

int Int(const pugi::xml_node& node, const char* name, int fallback) {
  const auto value = pictavo::xml::ParseInt(node.attribute(name).value());
  return value ? *value : fallback;
}

int IntIn(const pugi::xml_node& node, const char* name, int fallback, int low, int high) {
  return std::clamp(Int(node, name, fallback), low, high);
}

// A slide's own duration, bounded as the album's; missing or out of range, the slide uses the
// album's (-1).
int SlideDuration(const pugi::xml_node& node, const char* name) {
  const int seconds = Int(node, name, -1);
  return seconds >= 0 && seconds <= 3600 ? seconds : -1;
}

// Names (of albums, slides, themes, transitions, templates) and texts (on slides, subtitles,
// menus) as long as any the program lets a user type, with room to spare; a file that holds longer
// ones was not written by it, and every list and caption would measure them on each paint.
constexpr size_t kLongestName = 4096;
constexpr size_t kLongestText = 65536;

const char* Bounded(const char* value, size_t longest, const char* what) {
  const size_t length = std::strlen(value);
  if (length > longest)
    throw Damaged{std::string(what) + " of " + std::to_string(length) + " bytes, and one holds at most " +
                  std::to_string(longest)};
  return value;
}

const char* Name(const pugi::xml_attribute& attribute) {
  return Bounded(attribute.value(), kLongestName, "a name");
}

const char* Text(const pugi::xml_text& text) {
  return Bounded(text.get(), kLongestText, "a text");
}

// A transition's name as the list spells it: "Fade [TransitionLib]", with the space people write
// before the group, is "Fade[TransitionLib]".
std::string TransitionName(const pugi::xml_attribute& attribute) {
  std::string name = Name(attribute);
  if (const size_t group = name.rfind('['); group != std::string::npos && group > 0) {
    size_t start = group;
    while (start > 0 && (name[start - 1] == ' ' || name[start - 1] == '\t')) --start;
    if (start > 0) name.erase(start, group - start);
  }
  return name;
}

COLORREF Colour(const pugi::xml_node& node, const char* name, COLORREF fallback) {
  const auto value = pictavo::xml::ParseColor(node.attribute(name).value());
  return value ? (*value & 0xFFFFFF) : fallback;
}

class Reader {
 public:
  Reader(CDVDProject& into, std::string folder, std::vector<CString>& missing)
      : m_project(into), m_folder(std::move(folder)), m_missing(missing) {}

  void Read(const pugi::xml_node& root) {
    Counts counts;
    Count(root, counts);
    m_total = counts.slides;
    if (counts.slides > kMostSlides) throw TooLarge{counts.slides, kMostSlides, "slides and clips"};
    if (counts.objects > kMostObjects) throw TooLarge{counts.objects, kMostObjects, "texts and clip art"};
    if (counts.music > kMostMusic) throw TooLarge{counts.music, kMostMusic, "music files"};
    if (counts.otherFiles > kMostOtherFiles)
      throw TooLarge{counts.otherFiles, kMostOtherFiles, "menu pictures and extra files"};
    if (const pugi::xml_node options = root.child("options"))
      ReadFields(options, m_project.GetOptionsData(), kOptionFields);
    const pugi::xml_node menu = root.child("disc_menu");
    // A template is named by its file in the template folder; a name that reaches elsewhere
    // ("../../etc/passwd") leaves the project with the default template.
    if (const std::string_view name = Name(menu.attribute("template"));
        name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos)
      m_project.SetMenuTemplateName(CString(name));
    else
      WriteErrorLog("Project file: the menu template \"%.*s\" is no file name; the default is used.",
                    static_cast<int>(name.size()), name.data());
    for (const pugi::xml_node& music : menu.children("music"))
      m_project.GetDiscMenuBackgroundMusic()->Add(Path(music));
    // Files without a chosen picture show the first, as they always did.
    m_project.SetMenuImageIndex(0);
    for (const pugi::xml_node& image : menu.children("image")) {
      if (image.attribute("chosen").as_int() == 1)
        m_project.SetMenuImageIndex(static_cast<int>(m_project.GetDiscMenuBackgroundImages()->GetSize()));
      m_project.GetDiscMenuBackgroundImages()->Add(Path(image));
    }
    m_project.SetTitleFont(MenuFont(menu.child("title_font")));
    // Files without it show the template's sample title.
    m_project.SetMenuTitle(Name(menu.attribute("title")));
    const pugi::xml_node extra = root.child("extra_files");
    m_project.SetExtraFilesFolder(Name(extra.attribute("folder")));
    // Extra files are not media of the slideshow: a missing one stays listed (it adds nothing to
    // the disc) and is not reported.
    for (const pugi::xml_node& file : extra.children("file")) {
      bool found = false;
      m_project.GetExtraFilesArray()->Add(Resolve(file, "path", "abs", found));
    }
    for (const pugi::xml_node& node : root.children("album")) {
      const std::string_view kind = node.attribute("kind").value();
      if (kind == "photo") {
        auto* album = new CDVDAlbumImage(&m_project);
        m_project.m_arrAlbums.Add(album);
        ReadPhotoAlbum(node, *album);
      } else if (kind == "video") {
        auto* album = new CDVDAlbumMovie(&m_project);
        m_project.m_arrAlbums.Add(album);
        ReadVideoAlbum(node, *album);
      } else {
        throw Damaged{"an album of unknown kind \"" + std::string(kind) + "\""};
      }
    }
  }

 private:
  void Step() {
    if (!m_progress.Report(m_total > 0 ? 0.9f * static_cast<float>(++m_done) / static_cast<float>(m_total)
                                       : 0.9f))
      throw Cancelled{};
  }

  // A path the file names; one that is not there keeps the names it was written with for the
  // next save.
  CString Resolve(const pugi::xml_node& node, const char* relName, const char* absName, bool& found) {
    const std::string_view relative = node.attribute(relName).value();
    const std::string_view absolute = node.attribute(absName).value();
    CString path = ResolvePath(relative, absolute, m_folder, found);
    // A name read from (or as) the Windows code page may be on the disk in those bytes too: a
    // folder copied from an old system as it was.
    if (!found) {
      const auto windows = [](std::string_view name) {
        return Utf8ToCp1252(name).value_or(std::string(name));
      };
      const std::string relativeBytes = windows(relative), absoluteBytes = windows(absolute);
      if (relativeBytes != relative || absoluteBytes != absolute) {
        bool there = false;
        CString inBytes = ResolvePath(relativeBytes, absoluteBytes, m_folder, there);
        if (there) {
          found = true;
          return inBytes;
        }
      }
    }
    if (!found && !path.IsEmpty())
      m_project.KeepWrittenName(path, {m_folder, std::string(relative), std::string(absolute)});
    return path;
  }

  // A media path; a file that is not there is noted for the missing-files report. What names it
  // stays in the project, shown as missing, until the user removes it: a drive that was not
  // mounted must cost nothing of the project.
  CString Path(const pugi::xml_node& node, const char* relName = "path", const char* absName = "abs") {
    bool found = false;
    CString path = Resolve(node, relName, absName, found);
    if (!found && !path.IsEmpty() && m_reported.insert(std::string(path.View())).second)
      m_missing.push_back(path);
    return path;
  }

  // A disc-menu text's record; missing, the template's style (user-defined 0).
  static _DiscMenuFont MenuFont(const pugi::xml_node& node) {
    _DiscMenuFont font{};
    if (node) ReadFields(node, &font, kDiscMenuFontFields);
    font.bUserDefined = font.bUserDefined != 0 ? 1 : 0;
    return font;
  }

  void ReadBase(const pugi::xml_node& node, CDVDAlbumBase& album) {
    album.m_strAlbumName = Name(node.attribute("name"));
    album.SetAlbumMenuFont(MenuFont(node.child("menu_font")));
    // Files without it show the album's name on the menu.
    album.SetAlbumMenuText(Name(node.attribute("menu_text")));
    CAlbumEffect& effect = *album.GetAlbumEffect();
    effect.SetThemeName(Name(node.child("theme").attribute("name")));
    if (const pugi::xml_node font = node.child("subtitle_font")) {
      CDVDSubtitleFont& subtitle = album.GetDVDSubtitleFont();
      subtitle.Set_strFontFileName(font.attribute("file").value());
      subtitle.Set_strCharset(font.attribute("charset").as_string(subtitle.Get_strCharset()));
      subtitle.Set_nFontSize(IntIn(font, "size", subtitle.Get_nFontSize(), 1, 400));
    }
    ReadAlbumText(node.child("title"), *effect.GetTitleSettings());
    ReadAlbumText(node.child("theme_text"), *effect.GetThemeTextSettings());
    ReadAlbumText(node.child("credits"), *effect.GetCreditSettings());
  }

  void ReadAlbumText(const pugi::xml_node& node, _ALBUM_TEXT_SETTINGS& text) {
    if (!node) return;
    ReadFields(node, &text, kAlbumTextFields);
    std::memset(text.szEffectFile, 0, sizeof text.szEffectFile);
    if (node.attribute("effect") || node.attribute("effect_abs")) {
      bool found = false;
      // An effect movie belongs to the program's data, not to the user's media: not reported.
      const CString effect = Resolve(node, "effect", "effect_abs", found);
      std::strncpy(text.szEffectFile, effect, sizeof text.szEffectFile - 1);
    }
    const char* body = node.text().get();
    std::memset(text.szText, 0, sizeof text.szText);
    std::strncpy(text.szText, body, sizeof text.szText - 1);
  }

  void ReadSound(const pugi::xml_node& node, _AUDIO_SOURCE& sound) {
    sound.strPathName = Path(node);
    sound.nSourceLength = std::max(0, Int(node, "length", 0));
    sound.nTrimStart = std::max(0, Int(node, "trim_start", 0));
    sound.nTrimEnd = std::max(sound.nTrimStart, Int(node, "trim_end", sound.nSourceLength));
    sound.nStartPos = std::max(0, Int(node, "start", 0));
  }

  static void ReadPlacement(const pugi::xml_node& node, CDVDImageSprite& sprite) {
    sprite.Set_ptPosition(POINT{Int(node, "x", 0), Int(node, "y", 0)});
    sprite.Set_szSize(SIZE{std::max(0, Int(node, "width", 0)), std::max(0, Int(node, "height", 0))});
    sprite.Set_srRange(IntIn(node, "range", DVD_SPRITE_RANGE_SLIDE, 0, 1));
  }

  void ReadSprites(const pugi::xml_node& parent, CDVDImageSpriteArray& into, CDVDImage* slide) {
    for (const pugi::xml_node& node : parent.children()) {
      const std::string_view name = node.name();
      if (name == "text") {
        auto* text = new CDVDImageText(slide);
        into.Add(text);
        ReadPlacement(node, *text);
        _DVDImageTextFont font = text->GetDVDImageTextFont();
        if (const pugi::xml_node style = node.child("style")) ReadTextFont(style, font);
        text->SetDVDImageTextFont(&font);
        text->Set_strText(Text(node.child("content").text()));
        ReadFrameMove(node, *text, text);
      } else if (name == "clipart") {
        const CString path = Path(node);
        auto* art = new CDVDImageProps(slide);
        into.Add(art);
        ReadPlacement(node, *art);
        art->Set_strPathName(path);
        ReadFrameMove(node, *art, nullptr);
      }
    }
  }

  // The object before the last aspect change, as the writer keeps it: the object as read is as
  // that change left it.
  static void ReadFrameMove(const pugi::xml_node& node, CDVDImageSprite& sprite, const CDVDImageText* text) {
    const pugi::xml_node before = node.child("before_aspect_change");
    if (!before) return;
    CDVDImageSprite::FrameMove move;
    move.from = SIZE{Int(before, "from_width", 0), Int(before, "from_height", 0)};
    move.to = SIZE{Int(before, "to_width", 0), Int(before, "to_height", 0)};
    if (move.from.cx <= 0 || move.from.cy <= 0 || move.to.cx <= 0 || move.to.cy <= 0) return;
    move.position = CPoint(Int(before, "x", 0), Int(before, "y", 0));
    move.size = CSize(std::max(0, Int(before, "width", 0)), std::max(0, Int(before, "height", 0)));
    move.movedPosition = sprite.Get_ptPosition();
    move.movedSize = sprite.Get_szSize();
    if (text != nullptr) {
      move.movedFont = move.font = text->GetDVDImageTextFont();
      for (const pictavo::data::ScaledStyleField& f : pictavo::data::ScaledStyleFields())
        f.field(move.font) = Int(before, f.name, f.field(move.movedFont));
    }
    sprite.SetFrameMove(move);
  }

  void ReadPhotoAlbum(const pugi::xml_node& node, CDVDAlbumImage& album) {
    ReadBase(node, album);
    album.m_nOneDuration = IntIn(node, "one", album.m_nOneDuration, 0, 3600);
    album.m_nTwoDuration = IntIn(node, "two", album.m_nTwoDuration, 0, 3600);
    album.m_dwTransDurationType = static_cast<DWORD>(IntIn(node, "duration_type", 1, 0, 1));
    album.m_bAutoPanZoom = Int(node, "auto_panzoom", 1) != 0;
    album.m_bMusicFadeInOut = Int(node, "music_fade", 1) != 0;
    album.m_clrBackground = Colour(node, "background", 0);
    for (const pugi::xml_node& music : node.children("music")) {
      _AUDIO_SOURCE sound;
      ReadSound(music, sound);
      album.m_listAudio.AddTail(new _AUDIO_SOURCE(sound));
    }
    if (const pugi::xml_node objects = node.child("objects"))
      ReadSprites(objects, album.m_arrSprites, nullptr);
    for (const pugi::xml_node& slideNode : node.children("slide")) {
      Step();
      auto* slide = new CDVDImage(&album);
      album.m_arrImages.Add(slide);
      ReadSlide(slideNode, *slide);
    }
    const auto slideAt = [&](int place) {
      return place >= 0 && place < album.GetImageCount() ? album.GetImage(place) : nullptr;
    };
    album.m_pAlbumImage = slideAt(Int(node, "cover", -1));
    album.m_pCurImage = slideAt(Int(node, "current", -1));
  }

  void ReadSlide(const pugi::xml_node& node, CDVDImage& slide) {
    slide.m_nImageType = IntIn(node, "type", DVD_IMAGE_PHOTO, DVD_IMAGE_PHOTO, DVD_IMAGE_BLANK_PICTURE);
    if (slide.m_nImageType == DVD_IMAGE_BLANK_COLOR) {
      // The shared blank picture is made again when needed; it is no user file.
      bool found = false;
      slide.Put_strPathName(
          ResolvePath(node.attribute("path").value(), node.attribute("abs").value(), m_folder, found));
    } else {
      slide.Put_strPathName(Path(node));
    }
    slide.m_clrBackground = Colour(node, "background", 0);
    slide.m_strLabel = Name(node.attribute("label"));
    slide.m_nOneDuration = SlideDuration(node, "one");
    slide.m_nTwoDuration = SlideDuration(node, "two");
    slide.m_strTransName = TransitionName(node.attribute("transition")).c_str();
    slide.m_nPanZoom = std::max(DVD_PANZOOM_CUSTOM, Int(node, "panzoom", DVD_PANZOOM_ALBUM));
    slide.m_nRotateAngle = Int(node, "rotate", 0);
    slide.m_bAutoExposure = Int(node, "auto_exposure", 0) != 0;
    if (const pugi::xml_node positions = node.child("panzoom_positions")) {
      auto saved = std::make_unique<_tagPhotoPanZoomSaveParam>();
      saved->fStartPanX = positions.attribute("start_x").as_double(0);
      saved->fStartPanY = positions.attribute("start_y").as_double(0);
      saved->fStartZoom = positions.attribute("start_zoom").as_double(100);
      saved->fStartRotate = positions.attribute("start_rotate").as_double(0);
      saved->fEndPanX = positions.attribute("end_x").as_double(0);
      saved->fEndPanY = positions.attribute("end_y").as_double(0);
      saved->fEndZoom = positions.attribute("end_zoom").as_double(100);
      saved->fEndRotate = positions.attribute("end_rotate").as_double(0);
      slide.m_pPanZoomSaveParam = std::move(saved);
    }
    if (const pugi::xml_node intensity = node.child("intensity")) {
      auto p = std::make_unique<_tagPhotoIntensityParam>();
      p->nBrightness = IntIn(intensity, "brightness", 0, -255, 255);
      p->nContrast = IntIn(intensity, "contrast", 0, -100, 100);
      p->nGamma = IntIn(intensity, "gamma", _tagPhotoIntensityParam::kNeutralGamma, 0, 100);
      p->nCyanRed = IntIn(intensity, "cyan_red", 0, -255, 255);
      p->nMagentaGreen = IntIn(intensity, "magenta_green", 0, -255, 255);
      p->nYellowBlue = IntIn(intensity, "yellow_blue", 0, -255, 255);
      slide.m_pIntensityParam = std::move(p);
    }
    slide.m_strOrgSubtitle = Text(node.child("subtitle").text());
    if (const pugi::xml_node annotation = node.child("annotation")) {
      auto sound = std::make_unique<_AUDIO_SOURCE>();
      ReadSound(annotation, *sound);
      slide.m_pAnnotation = std::move(sound);
    }
    ReadSprites(node, slide.m_arrSprites, &slide);
    slide.m_bChanged = FALSE;  // nothing to refresh: no thumbnail was made yet
  }

  void ReadVideoAlbum(const pugi::xml_node& node, CDVDAlbumMovie& album) {
    ReadBase(node, album);
    album.m_nFieldOrder = Int(node, "field_order", 0);
    for (const pugi::xml_node& clip : node.children("clip")) {
      Step();
      const CString path = Path(clip);
      auto* item = new _DV_LIST_ITEM_DATA;
      album.m_arrItems.Add(item);
      item->strPathName = path;
      item->nWidth = std::max(0, Int(clip, "width", 0));
      item->nHeight = std::max(0, Int(clip, "height", 0));
      item->bHeightIsTVSystem = Int(clip, "height_is_tv", 0) != 0;
      item->dblFrameRate = std::max(0.0, clip.attribute("fps").as_double(0));
      item->bDVVideo = Int(clip, "dv", 0) != 0;
      item->bPAL = Int(clip, "pal", 0) != 0;
      item->bHasAudio = Int(clip, "audio", 0) != 0;
      item->pSource = new _DV_SOURCE;
      item->pSource->strPathName = item->strPathName;
      item->pSource->dwDuration = static_cast<DWORD>(std::max(0, Int(clip, "duration", 0)));
      item->pSource->dwStart = static_cast<DWORD>(std::max(0, Int(clip, "start", 0)));
      item->pSource->dwEnd =
          std::max(item->pSource->dwStart, static_cast<DWORD>(std::max(0, Int(clip, "end", 0))));
      // Thumbnails are not kept in the file, nor made here: a frame decoded for each clip held
      // the window a minute at a thousand clips. The editor's loader makes them after the read.
    }
  }

  CDVDProject& m_project;
  const std::string m_folder;
  std::vector<CString>& m_missing;
  std::set<std::string> m_reported;
  Progress m_progress;
  int m_total = 0;
  int m_done = 0;
};

bool HasForeignExtension(std::string_view path) {
  const std::string_view extension = pictavo::path::Extension(path);
  for (std::string_view foreign : kForeignExtensions)
    if (extension.size() == foreign.size() &&
        std::equal(extension.begin(), extension.end(), foreign.begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
      return true;
  return false;
}

// Reads up to `limit` bytes of an open file: fewer at its end, none on an error. The buffer grows
// with what is read, from `expected` bytes: filling the whole limit first cost every open the
// time to clear 64 MB.
std::string ReadUpTo(int fd, size_t limit, size_t expected = 0) {
  std::string bytes(std::min(limit, std::max<size_t>(expected, 4096)), '\0');
  size_t got = 0;
  while (got < limit) {
    if (got == bytes.size()) bytes.resize(std::min(limit, bytes.size() * 2));
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

BOOL Fail(DWORD error, const CString& message) {
  SetLastFileError(message);
  SetLastError(error);
  return FALSE;
}

}  // namespace
}  // namespace pictavo::data::projectfile

void CDVDProject::TakeContentsOf(CDVDProject& other) {
  CDVDAlbumArray mine;
  mine.Copy(m_arrAlbums);
  m_arrAlbums.Copy(other.m_arrAlbums);
  other.m_arrAlbums.Copy(mine);
  for (INT_PTR i = 0; i < m_arrAlbums.GetSize(); ++i) {
    CDVDAlbumBase* album = m_arrAlbums[i];
    album->SetProject(this);
    CAlbumEffect& effect = *album->GetAlbumEffect();
    if (_ALBUM_THEME* theme = FindTheme(effect.GetThemeName())) effect.SetTheme(theme);
  }
  for (INT_PTR i = 0; i < other.m_arrAlbums.GetSize(); ++i) other.m_arrAlbums[i]->SetProject(&other);
  m_options = other.m_options;
  if (!other.m_strMenuTemplateName.IsEmpty()) m_strMenuTemplateName = other.m_strMenuTemplateName;
  m_arrMenuMusic.Copy(other.m_arrMenuMusic);
  m_arrMenuImages.Copy(other.m_arrMenuImages);
  m_nMenuImageIndex = other.m_nMenuImageIndex;
  m_titleFont = other.m_titleFont;
  m_strMenuTitle = other.m_strMenuTitle;
  m_strExtraFilesFolder = other.m_strExtraFilesFolder;
  m_arrExtraFiles.Copy(other.m_arrExtraFiles);
  UpdateExtraFilesSize();
  m_writtenNames.swap(other.m_writtenNames);
  m_nActiveAlbumIndex = -1;
}

BOOL CDVDProject::OpenFromFile(LPCTSTR path, int& missingCount, CStringArray& missingFiles, int, int) {
  namespace pf = pictavo::data::projectfile;
  if (path == nullptr || *path == '\0')
    return pf::Fail(ERROR_INVALID_PARAMETER, "No project file name was given.");
  std::error_code unplaced;  // no working folder: the name as given
  const std::filesystem::path given(pictavo::path::ToNative(path));
  const std::filesystem::path placed = std::filesystem::absolute(given, unplaced);
  const std::string native = (unplaced ? given : placed).lexically_normal().string();
  CString message;
  struct stat st {};
  if (stat(native.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {
      message.Format(pictavo::data::DataFormat("The project file %s does not exist."), native.c_str());
      return pf::Fail(ERROR_FILE_NOT_FOUND, message);
    }
    message.Format(pictavo::data::DataFormat("The project file %s cannot be read: %s."), native.c_str(),
                   pictavo::SystemErrorText(pictavo::ErrorFromErrno(errno)).c_str());
    return pf::Fail(ERROR_ACCESS_DENIED, message);
  }
  if (!S_ISREG(st.st_mode)) {
    // Said as what it is: a pipe or a device is there, and it is no project file.
    message.Format("%s is %s, not a project file. The open project was left as it was.", native.c_str(),
                   pictavo::FileKindText(st.st_mode).c_str());
    return pf::Fail(ERROR_ACCESS_DENIED, message);
  }
  const bool foreign = pf::HasForeignExtension(native);
  const auto unsupported = [&] {
    message.Format("%s is a project file of a kind this program recognises but does not read.",
                   native.c_str());
    return pf::Fail(ERROR_NOT_SUPPORTED, message);
  };
  const auto notProject = [&] {
    message.Format("%s is not a project file of this program. The open project was left as it was.",
                   native.c_str());
    return pf::Fail(ERROR_INVALID_DATA, message);
  };
  // The beginning and the size are judged before the file is read whole: a film or a disk image
  // picked by mistake costs neither its size in memory nor the time to read it.
  const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0) ::close(fd);
    message.Format(pictavo::data::DataFormat("The project file %s cannot be read: %s."), native.c_str(),
                   pictavo::SystemErrorText(pictavo::ErrorFromErrno(errno)).c_str());
    return pf::Fail(ERROR_ACCESS_DENIED, message);
  }
  std::string bytes = pf::ReadUpTo(fd, pf::kBeginning);
  if (!pf::BeginsWithTag(bytes)) {
    ::close(fd);
    WriteErrorLog("Project file %s: does not begin with a tag", native.c_str());
    return foreign ? unsupported() : notProject();
  }
  if (st.st_size > static_cast<off_t>(pf::kLargestProjectFile)) {
    ::close(fd);
    if (foreign) return unsupported();
    message.Format(
        "%s is not a project file of this program: it holds %lld MB, and no project comes near %lld MB. The "
        "open project was left as it was.",
        native.c_str(), static_cast<long long>(st.st_size >> 20),
        static_cast<long long>(pf::kLargestProjectFile >> 20));
    return pf::Fail(ERROR_INVALID_DATA, message);
  }
  pf::Progress progress;
  progress.Report(0.0f);
  // Reading, decoding and parsing a large file take seconds: they run on a worker while this
  // thread keeps reporting, so that the popup shows, the windows paint and Cancel is answered.
  pf::FileStamp stamp;
  pf::ProjectText text;
  pugi::xml_document doc;
  pugi::xml_parse_result parsed;
  bool grew = false;
  bool cancelled = false;
  {
    auto work = std::async(std::launch::async, [&] {
      if (bytes.size() == pf::kBeginning)
        bytes += pf::ReadUpTo(
            fd, pf::kLargestProjectFile + 1 - bytes.size(),
            static_cast<size_t>(st.st_size) + 1 - std::min(bytes.size(), static_cast<size_t>(st.st_size)));
      ::close(fd);
      grew = bytes.size() > pf::kLargestProjectFile;
      if (grew) return;
      stamp = pf::StampOf(native, bytes);
      text = pf::DecodeProjectText(std::move(bytes));
      if (text.unreadable.empty())
        parsed = doc.load_buffer_inplace(text.utf8.data(), text.utf8.size(), pugi::parse_default,
                                         pugi::encoding_utf8);
    });
    while (work.wait_for(std::chrono::milliseconds(pf::kFirstPhaseReportMs)) != std::future_status::ready)
      cancelled = cancelled || !progress.Report(0.0f);
    work.get();
  }
  if (grew) return notProject();
  if (cancelled) {
    message.Format(
        pictavo::data::DataFormat("The opening of %s was cancelled. The open project was left as it was."),
        native.c_str());
    return pf::Fail(ERROR_OPERATION_ABORTED, message);
  }
  if (!text.unreadable.empty()) {
    if (foreign) return unsupported();
    message.Format(
        "%s is written in the text encoding \"%s\", which this program does not read. The open "
        "project was left as it was.",
        native.c_str(), text.unreadable.c_str());
    return pf::Fail(ERROR_NOT_SUPPORTED, message);
  }
  if (!parsed) {
    if (foreign) return unsupported();
    // A project file is XML: one that holds no element at all is some other file, and a byte
    // count in it would mean nothing to the user.
    if (parsed.status == pugi::status_no_document_element) {
      WriteErrorLog("Project file %s: %s at byte %lld", native.c_str(), parsed.description(),
                    static_cast<long long>(parsed.offset));
      message.Format("%s is not a project file of this program. The open project was left as it was.",
                     native.c_str());
      return pf::Fail(ERROR_INVALID_DATA, message);
    }
    // The user reads where the file stops making sense; the reader's own words go to the log.
    WriteErrorLog("Project file %s: %s at byte %lld", native.c_str(), parsed.description(),
                  static_cast<long long>(parsed.offset));
    message.Format(
        "%s is damaged or is not a project file: what it holds stops making sense at byte %lld of %lld. "
        "The open project was left as it was.",
        native.c_str(), static_cast<long long>(parsed.offset), static_cast<long long>(st.st_size));
    return pf::Fail(ERROR_INVALID_DATA, message);
  }
  const pugi::xml_node root = doc.child(pf::kRootName);
  if (!root) {
    if (foreign) return unsupported();
    message.Format("%s is not a project file of this program. The open project was left as it was.",
                   native.c_str());
    return pf::Fail(ERROR_INVALID_DATA, message);
  }
  const auto format = pictavo::xml::ParseInt(root.attribute("format").value());
  if (!format || *format < 1) {
    message.Format(
        "%s is damaged: it does not say which format it is in. The open project was left as it was.",
        native.c_str());
    return pf::Fail(ERROR_INVALID_DATA, message);
  }
  if (*format > pf::kFormatVersion) {
    message.Format(
        "%s was saved by a newer version of the program (format %d; this version reads up to format %d). "
        "The open project was left as it was.",
        native.c_str(), *format, pf::kFormatVersion);
    return pf::Fail(ERROR_NOT_SUPPORTED, message);
  }
  // A file that names no encoding and is not UTF-8 comes from an old Windows system: its texts
  // are in the Windows code page, each judged alone, so that UTF-8 texts beside a name written in
  // those bytes stay as they are.
  bool readAsCodePage = false;
  if (text.readAs.empty()) {
    if (const size_t repaired = pf::RepairDocument(root); repaired > 0) {
      readAsCodePage = true;
      WriteLog("Project file %s: no text encoding declared and not UTF-8; %zu texts read as windows-1252.",
               native.c_str(), repaired);
    }
  } else {
    WriteLog("Project file %s: read as %s.", native.c_str(), text.readAs.c_str());
  }
  CDVDProject loaded;
  std::vector<CString> missing;
  try {
    // Relative names belong to the folder of the file itself, also when it is opened through a link.
    pf::Reader reader(loaded, std::string(pictavo::path::Folder(pictavo::FinalTarget(native))), missing);
    reader.Read(root);
  } catch (const pf::Damaged& damaged) {
    message.Format("%s is damaged: it holds %s. The open project was left as it was.", native.c_str(),
                   damaged.why.c_str());
    return pf::Fail(ERROR_INVALID_DATA, message);
  } catch (const pf::Cancelled&) {
    message.Format(
        pictavo::data::DataFormat("The opening of %s was cancelled. The open project was left as it was."),
        native.c_str());
    return pf::Fail(ERROR_OPERATION_ABORTED, message);
  } catch (const pf::TooLarge& large) {
    message.Format(
        "%s holds %d %s; this program opens projects of at most %d. The open project was left as it was.",
        native.c_str(), large.count, large.what, large.most);
    return pf::Fail(ERROR_NOT_SUPPORTED, message);
  }
  // The end is reported before the albums are replaced: whoever shows the progress answers the
  // user once more then, while the windows still show the albums they hold.
  progress.Report(1.0f);
  pictavo::data::BeforeProjectReplaced::Notify();
  TakeContentsOf(loaded);
  // What a save of this project that was killed left beside it goes now that it is read.
  (void)pictavo::RemoveStaleTemporaries(pictavo::FinalTarget(native));
  for (const CString& file : missing) missingFiles.Add(file);
  missingCount = static_cast<int>(missing.size());
  m_strProjectFile = native.c_str();
  m_fileStamp = stamp;
  m_bTextReadAsCodePage = readAsCodePage;
  ClearAllDirty();
  pf::SetLastFileError(CString());
  return TRUE;
}

namespace pictavo::data {
namespace {
thread_local BeforeProjectReplaced* t_innermost = nullptr;
}  // namespace

BeforeProjectReplaced::BeforeProjectReplaced(std::function<void()> letGo)
    : m_letGo(std::move(letGo)), m_outer(t_innermost) {
  t_innermost = this;
}

BeforeProjectReplaced::~BeforeProjectReplaced() {
  t_innermost = m_outer;
}

void BeforeProjectReplaced::Notify() {
  if (t_innermost == nullptr || !t_innermost->m_letGo) return;
  const std::function<void()> letGo = std::move(t_innermost->m_letGo);
  t_innermost->m_letGo = nullptr;
  letGo();
}

}  // namespace pictavo::data
