// Writing the r7m project file.
#include <sys/statvfs.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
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
#include "modules/data/ProjectText.h"
#include "platform/base/AtomicReplace.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/ErrorText.h"
#include "platform/base/LastError.h"
#include "platform/base/RefusedName.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"

namespace pictavo::data::projectfile {
namespace {

// How often the window's thread reports a save's progress, and so answers the user, while a
// worker makes and writes the file.
constexpr unsigned kSaveReportMs = 25;
// The share of a save's progress the copy of the project on the window's thread stands for.
constexpr float kCopiedShare = 0.05f;

// A slide as its element says it, copied on the window's thread: the element is made from the
// copy on the save's worker while the window goes on, and only the window's thread touches the
// project.
struct SlideCopy {
  CString path;
  int type = DVD_IMAGE_PHOTO;
  COLORREF background = 0;
  CString label;
  int one = 0, two = 0;
  CString transition;
  int panzoom = 0;
  int rotate = 0;
  bool autoExposure = false;
  std::optional<_tagPhotoPanZoomSaveParam> positions;
  std::optional<_tagPhotoIntensityParam> intensity;
  CString subtitle;
  std::optional<_AUDIO_SOURCE> annotation;
  std::vector<std::unique_ptr<CDVDImageSprite>> sprites;

  explicit SlideCopy(const CDVDImage& slide)
      : path(slide.Get_strPathName()),
        type(slide.Get_nImageType()),
        background(slide.Get_clrBackground()),
        label(slide.Get_strLabel()),
        one(slide.Get_nOneDuration()),
        two(slide.Get_nTwoDuration()),
        transition(slide.Get_strTransName()),
        panzoom(slide.Get_nPanZoom()),
        rotate(slide.Get_nRotateAngle()),
        autoExposure(slide.Get_bAutoExposure() != FALSE),
        subtitle(slide.Get_strOrgSubtilte()) {
    if (const _tagPhotoPanZoomSaveParam* saved = slide.GetpPhotoPanZoomSaveParam()) positions = *saved;
    if (const _tagPhotoIntensityParam* p = slide.Get_pPhotoIntensityParam()) intensity = *p;
    if (const _AUDIO_SOURCE* sound = slide.GetAnnotation()) annotation = *sound;
    for (INT_PTR i = 0; i < slide.m_arrSprites.GetSize(); ++i)
      sprites.emplace_back(slide.m_arrSprites[i]->Clone(nullptr));
  }
};

// A video clip as its element says it, copied as a slide is.
struct ClipCopy {
  _DV_LIST_ITEM_DATA facts;  // its thumbnail and source left out
  std::optional<_DV_SOURCE> source;

  explicit ClipCopy(const _DV_LIST_ITEM_DATA& item) {
    facts.nWidth = item.nWidth;
    facts.nHeight = item.nHeight;
    facts.bHeightIsTVSystem = item.bHeightIsTVSystem;
    facts.dblFrameRate = item.dblFrameRate;
    facts.bDVVideo = item.bDVVideo;
    facts.bPAL = item.bPAL;
    facts.bHasAudio = item.bHasAudio;
    facts.strPathName = item.strPathName;
    if (item.pSource != nullptr) source = *item.pSource;
  }
};

// The save in two halves. The constructor, on the window's thread, makes the document's small
// part (options, menu, each album's own settings) and copies the slides and clips; Finish, on any
// thread, adds their elements and gives the text. Finish reads nothing of the project.
class Writer {
 public:
  Writer(const CDVDProject& project, std::string folder) : m_project(project), m_folder(std::move(folder)) {
    pugi::xml_node root = m_doc.append_child(kRootName);
    root.append_attribute("format") = kFormatVersion;
    root.append_attribute("generator") = "Pictavo";
    WriteFields(root.append_child("options"), m_project.GetOptionsData(), kOptionFields);
    pugi::xml_node menu = root.append_child("disc_menu");
    menu.append_attribute("template") = m_project.GetMenuTemplateName().GetString();
    if (!m_project.GetMenuTitle().IsEmpty())
      menu.append_attribute("title") = m_project.GetMenuTitle().GetString();
    const CStringArray& music = *m_project.GetDiscMenuBackgroundMusic();
    for (INT_PTR i = 0; i < music.GetSize(); ++i) WritePath(menu.append_child("music"), music[i]);
    const CStringArray& images = *m_project.GetDiscMenuBackgroundImages();
    for (INT_PTR i = 0; i < images.GetSize(); ++i) {
      pugi::xml_node image = menu.append_child("image");
      WritePath(image, images[i]);
      if (i == m_project.GetMenuImageIndex()) image.append_attribute("chosen") = 1;
    }
    WriteFields(menu.append_child("title_font"), &m_project.GetTitleFont(), kDiscMenuFontFields);
    const CStringArray& extra = *m_project.GetExtraFilesArray();
    if (!m_project.GetExtraFilesFolder().IsEmpty() || extra.GetSize() > 0) {
      pugi::xml_node files = root.append_child("extra_files");
      files.append_attribute("folder") = m_project.GetExtraFilesFolder().GetString();
      for (INT_PTR i = 0; i < extra.GetSize(); ++i) WritePath(files.append_child("file"), extra[i]);
    }
    for (int i = 0; i < m_project.GetAlbumCount(); ++i) {
      const CDVDAlbumBase* album = m_project.GetAlbum(i);
      if (album->IsImageAlbum())
        TakePhotoAlbum(root.append_child("album"), *static_cast<const CDVDAlbumImage*>(album));
      if (album->IsMovieAlbum())
        TakeVideoAlbum(root.append_child("album"), *static_cast<const CDVDAlbumMovie*>(album));
    }
    m_taking = false;
  }

  // Slides and clips the save writes; Finish counts them in `done` as it goes.
  int Total() const { return m_total; }

  // The whole text, or "" once `stop` was seen set (then Cancelled()).
  std::string Finish(const std::atomic<bool>& stop, std::atomic<int>& done) {
    for (Part& part : m_parts) {
      for (const SlideCopy& slide : part.slides) {
        if (stop.load(std::memory_order_relaxed)) return Cancel();
        WriteSlide(part.node.append_child("slide"), slide);
        done.fetch_add(1, std::memory_order_relaxed);
      }
      for (const ClipCopy& clip : part.clips) {
        if (stop.load(std::memory_order_relaxed)) return Cancel();
        WriteClip(part.node.append_child("clip"), clip);
        done.fetch_add(1, std::memory_order_relaxed);
      }
    }
    // The file is UTF-8 throughout: a name on the disk in other bytes (an old system's code
    // page) is written as those bytes read in the Windows code page, and the reader finds the
    // file by them again.
    RepairDocument(m_doc.document_element());
    std::string text;
    struct Sink : pugi::xml_writer {
      std::string* out;
      void write(const void* data, size_t size) override {
        out->append(static_cast<const char*>(data), size);
      }
    } sink;
    sink.out = &text;
    m_doc.save(sink, "  ", pugi::format_default, pugi::encoding_utf8);
    return text;
  }

  // `stop` was seen before the text was whole: there is nothing to write.
  bool Cancelled() const { return m_cancelled; }

 private:
  // An album's element and the slides or clips still to be put into it, in their order.
  struct Part {
    pugi::xml_node node;
    std::vector<SlideCopy> slides;
    std::vector<ClipCopy> clips;
  };

  std::string Cancel() {
    m_cancelled = true;
    return {};
  }

  // Copies the names a missing file was read with (see Stored) while the project may be read.
  void KeepWrittenName(const CString& path) {
    if (const CDVDProject::WrittenName* written = m_project.FindWrittenName(path))
      m_written.emplace(std::string(path.View()), *written);
  }

  void WritePath(pugi::xml_node node, const CString& path, const char* relName = "path",
                 const char* absName = "abs") {
    const StoredPath stored = Stored(path);
    node.append_attribute(relName) =
        stored.relative.empty() ? stored.absolute.c_str() : stored.relative.c_str();
    node.append_attribute(absName) = stored.absolute.c_str();
  }

  // A file still missing since the project was read keeps the names it was read with: another
  // machine's path, or one on a drive not mounted now, is found again once the file is back. Its
  // relative name follows the project file when this is saved into another folder. The names
  // are those copied by KeepWrittenName, or the project's own on the window's thread.
  StoredPath Stored(const CString& path) const {
    const CDVDProject::WrittenName* written = nullptr;
    if (m_taking) {
      written = m_project.FindWrittenName(path);
    } else if (const auto kept = m_written.find(std::string(path.View())); kept != m_written.end()) {
      written = &kept->second;
    }
    if (written == nullptr || pictavo::data::FileExists(path)) return StorePath(path, m_folder);
    StoredPath stored{written->relative, written->absolute};
    const std::string relative = pictavo::path::WithForwardSlashes(written->relative);
    if (written->folder != m_folder && !relative.empty() && pictavo::path::IsRelative(relative) &&
        !(relative.size() > 1 && relative[1] == ':')) {
      namespace fs = std::filesystem;
      const fs::path meant = (fs::path(written->folder) / relative).lexically_normal();
      stored.relative = meant.lexically_relative(fs::path(m_folder).lexically_normal()).string();
    }
    if (stored.absolute.empty() && stored.relative.empty()) return StorePath(path, m_folder);
    return stored;
  }

  void WriteBase(pugi::xml_node node, const CDVDAlbumBase& album) {
    node.append_attribute("name") = album.Get_strAlbumName().GetString();
    if (!album.GetAlbumMenuText().IsEmpty())
      node.append_attribute("menu_text") = album.GetAlbumMenuText().GetString();
    WriteFields(node.append_child("menu_font"), &album.GetAlbumMenuFont(), kDiscMenuFontFields);
    const CAlbumEffect& effect = *album.GetAlbumEffect();
    if (!effect.GetThemeName().IsEmpty())
      node.append_child("theme").append_attribute("name") = effect.GetThemeName().GetString();
    pugi::xml_node font = node.append_child("subtitle_font");
    const CDVDSubtitleFont& subtitle = album.GetDVDSubtitleFont();
    font.append_attribute("file") = subtitle.Get_strFontFileName().GetString();
    font.append_attribute("charset") = subtitle.Get_strCharset().GetString();
    font.append_attribute("size") = subtitle.Get_nFontSize();
    WriteAlbumText(node.append_child("title"), *effect.GetTitleSettings());
    WriteAlbumText(node.append_child("theme_text"), *effect.GetThemeTextSettings());
    WriteAlbumText(node.append_child("credits"), *effect.GetCreditSettings());
  }

  void WriteAlbumText(pugi::xml_node node, const _ALBUM_TEXT_SETTINGS& text) {
    WriteFields(node, &text, kAlbumTextFields);
    if (text.szEffectFile[0] != '\0') WritePath(node, CString(text.szEffectFile), "effect", "effect_abs");
    node.text().set(std::string(text.szText, strnlen(text.szText, sizeof text.szText)).c_str());
  }

  void WriteSound(pugi::xml_node node, const _AUDIO_SOURCE& sound) {
    WritePath(node, sound.strPathName);
    node.append_attribute("length") = sound.nSourceLength;
    node.append_attribute("trim_start") = sound.nTrimStart;
    node.append_attribute("trim_end") = sound.nTrimEnd;
    node.append_attribute("start") = sound.nStartPos;
  }

  void WriteSprite(pugi::xml_node parent, const CDVDImageSprite& sprite) {
    if (sprite.GetSpriteType() == DVD_SPRITE_TEXT) {
      const auto& text = static_cast<const CDVDImageText&>(sprite);
      pugi::xml_node node = parent.append_child("text");
      WritePlacement(node, sprite);
      WriteTextFont(node.append_child("style"), text.GetDVDImageTextFont());
      node.append_child("content").text().set(text.Get_strText().GetString());
      WriteFrameMove(node, sprite, &text.GetDVDImageTextFont());
    } else if (sprite.GetSpriteType() == DVD_SPRITE_PROPS) {
      pugi::xml_node node = parent.append_child("clipart");
      WritePlacement(node, sprite);
      WritePath(node, static_cast<const CDVDImageProps&>(sprite).Get_strPathName());
      WriteFrameMove(node, sprite, nullptr);
    }
  }

  // The object as it was before the last aspect change, while it is still as that change left it:
  // changing the aspect back after the project was saved and opened again gives it back as it was.
  static void WriteFrameMove(pugi::xml_node node, const CDVDImageSprite& sprite,
                             const _DVDImageTextFont* font) {
    const auto& move = sprite.GetFrameMove();
    if (!move || sprite.Get_ptPosition() != move->movedPosition || sprite.Get_szSize() != move->movedSize ||
        (font != nullptr && std::memcmp(font, &move->movedFont, sizeof *font) != 0))
      return;
    pugi::xml_node before = node.append_child("before_aspect_change");
    before.append_attribute("from_width") = move->from.cx;
    before.append_attribute("from_height") = move->from.cy;
    before.append_attribute("to_width") = move->to.cx;
    before.append_attribute("to_height") = move->to.cy;
    before.append_attribute("x") = move->position.x;
    before.append_attribute("y") = move->position.y;
    before.append_attribute("width") = move->size.cx;
    before.append_attribute("height") = move->size.cy;
    if (font == nullptr) return;
    _DVDImageTextFont was = move->font;
    for (const pictavo::data::ScaledStyleField& f : pictavo::data::ScaledStyleFields())
      before.append_attribute(f.name) = f.field(was);
  }

  static void WritePlacement(pugi::xml_node node, const CDVDImageSprite& sprite) {
    node.append_attribute("x") = sprite.Get_ptPosition().x;
    node.append_attribute("y") = sprite.Get_ptPosition().y;
    node.append_attribute("width") = sprite.Get_szSize().cx;
    node.append_attribute("height") = sprite.Get_szSize().cy;
    node.append_attribute("range") = sprite.Get_srRange();
  }

  static void WriteColour(pugi::xml_node node, const char* name, COLORREF colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    node.append_attribute(name) = text;
  }

  void TakePhotoAlbum(pugi::xml_node node, const CDVDAlbumImage& album) {
    node.append_attribute("kind") = "photo";
    WriteBase(node, album);
    node.append_attribute("one") = album.m_nOneDuration;
    node.append_attribute("two") = album.m_nTwoDuration;
    node.append_attribute("duration_type") = static_cast<unsigned>(album.Get_dwTransDurationType());
    node.append_attribute("auto_panzoom") = album.Get_bAutoPanZoom() ? 1 : 0;
    node.append_attribute("music_fade") = album.Get_bMusicFadeInOut() ? 1 : 0;
    WriteColour(node, "background", album.Get_clrBackground());
    node.append_attribute("cover") = album.IndexOf(album.Get_pAlbumImage());
    node.append_attribute("current") = album.IndexOf(album.m_pCurImage);
    for (int i = 0; i < album.GetMusicCount(); ++i)
      WriteSound(node.append_child("music"), *album.GetMusic(i));
    if (album.m_arrSprites.GetSize() > 0) {
      pugi::xml_node objects = node.append_child("objects");
      for (INT_PTR i = 0; i < album.m_arrSprites.GetSize(); ++i) WriteSprite(objects, *album.m_arrSprites[i]);
    }
    Part& part = m_parts.emplace_back();
    part.node = node;
    part.slides.reserve(static_cast<size_t>(album.GetImageCount()));
    for (int i = 0; i < album.GetImageCount(); ++i) {
      const SlideCopy& slide = part.slides.emplace_back(*album.GetImage(i));
      KeepWrittenName(slide.path);
      if (slide.annotation) KeepWrittenName(slide.annotation->strPathName);
      for (const auto& sprite : slide.sprites)
        if (sprite->GetSpriteType() == DVD_SPRITE_PROPS)
          KeepWrittenName(static_cast<const CDVDImageProps&>(*sprite).Get_strPathName());
    }
    m_total += album.GetImageCount();
  }

  void WriteSlide(pugi::xml_node node, const SlideCopy& slide) {
    WritePath(node, slide.path);
    if (slide.type != DVD_IMAGE_PHOTO) node.append_attribute("type") = slide.type;
    if (slide.type != DVD_IMAGE_PHOTO) WriteColour(node, "background", slide.background);
    if (!slide.label.IsEmpty()) node.append_attribute("label") = slide.label.GetString();
    node.append_attribute("one") = slide.one;
    node.append_attribute("two") = slide.two;
    node.append_attribute("transition") = slide.transition.GetString();
    node.append_attribute("panzoom") = slide.panzoom;
    if (slide.rotate != 0) node.append_attribute("rotate") = slide.rotate;
    if (slide.autoExposure) node.append_attribute("auto_exposure") = 1;
    if (const std::optional<_tagPhotoPanZoomSaveParam>& saved = slide.positions) {
      pugi::xml_node positions = node.append_child("panzoom_positions");
      const double values[8] = {saved->fStartPanX, saved->fStartPanY, saved->fStartZoom, saved->fStartRotate,
                                saved->fEndPanX,   saved->fEndPanY,   saved->fEndZoom,   saved->fEndRotate};
      static constexpr const char* kNames[8] = {"start_x", "start_y", "start_zoom", "start_rotate",
                                                "end_x",   "end_y",   "end_zoom",   "end_rotate"};
      // The shortest digits that read back as the same double: 12.345 stays "12.345", never
      // "12.345000000000001".
      for (int i = 0; i < 8; ++i) {
        char digits[32];
        const auto written = std::to_chars(digits, digits + sizeof digits, values[i]);
        positions.append_attribute(kNames[i]) = std::string(digits, written.ptr).c_str();
      }
    }
    if (const std::optional<_tagPhotoIntensityParam>& p = slide.intensity) {
      pugi::xml_node intensity = node.append_child("intensity");
      intensity.append_attribute("brightness") = p->nBrightness;
      intensity.append_attribute("contrast") = p->nContrast;
      intensity.append_attribute("gamma") = p->nGamma;
      intensity.append_attribute("cyan_red") = p->nCyanRed;
      intensity.append_attribute("magenta_green") = p->nMagentaGreen;
      intensity.append_attribute("yellow_blue") = p->nYellowBlue;
    }
    if (!slide.subtitle.IsEmpty()) node.append_child("subtitle").text().set(slide.subtitle.GetString());
    if (slide.annotation) WriteSound(node.append_child("annotation"), *slide.annotation);
    for (const auto& sprite : slide.sprites) WriteSprite(node, *sprite);
  }

  void TakeVideoAlbum(pugi::xml_node node, const CDVDAlbumMovie& album) {
    node.append_attribute("kind") = "video";
    WriteBase(node, album);
    node.append_attribute("field_order") = album.m_nFieldOrder;
    Part& part = m_parts.emplace_back();
    part.node = node;
    for (int i = 0; i < album.Get_nVideoItemCount(); ++i) {
      const ClipCopy& clip = part.clips.emplace_back(*album.Get_pVideoItemData(i));
      KeepWrittenName(clip.facts.strPathName);
    }
    m_total += album.Get_nVideoItemCount();
  }

  void WriteClip(pugi::xml_node clip, const ClipCopy& copy) {
    const _DV_LIST_ITEM_DATA& item = copy.facts;
    WritePath(clip, item.strPathName);
    clip.append_attribute("width") = item.nWidth;
    clip.append_attribute("height") = item.nHeight;
    clip.append_attribute("height_is_tv") = item.bHeightIsTVSystem ? 1 : 0;
    clip.append_attribute("fps") = item.dblFrameRate;
    clip.append_attribute("dv") = item.bDVVideo ? 1 : 0;
    clip.append_attribute("pal") = item.bPAL ? 1 : 0;
    clip.append_attribute("audio") = item.bHasAudio ? 1 : 0;
    if (copy.source) {
      clip.append_attribute("duration") = static_cast<unsigned>(copy.source->dwDuration);
      clip.append_attribute("start") = static_cast<unsigned>(copy.source->dwStart);
      clip.append_attribute("end") = static_cast<unsigned>(copy.source->dwEnd);
    }
  }

  const CDVDProject& m_project;  // read by the constructor only
  const std::string m_folder;
  pugi::xml_document m_doc;
  std::vector<Part> m_parts;
  std::map<std::string, CDVDProject::WrittenName> m_written;  // see KeepWrittenName
  bool m_taking = true;                                       // the constructor runs
  bool m_cancelled = false;
  int m_total = 0;
};

// True when the folder that would hold `native` lies on a file system mounted read-only: then no
// permission would help, and the user is told so.
bool OnReadOnlyMount(const std::string& native) {
  struct statvfs facts {};
  const std::string folder(pictavo::path::Folder(native));
  return ::statvfs(folder.empty() ? "." : folder.c_str(), &facts) == 0 && (facts.f_flag & ST_RDONLY) != 0;
}

CString DescribeWriteError(DWORD error, const std::string& native) {
  switch (error) {
    case ERROR_DISK_FULL:
      return "the disk is full";
    case ERROR_ACCESS_DENIED:
      if (OnReadOnlyMount(native)) return "the disk there is read-only (mounted so)";
      return "there is no permission to write there";
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      return "the folder does not exist";
    case ERROR_IO_DEVICE:
    case ERROR_GEN_FAILURE:  // among others the system has no code for here
      return "the disk or device reported an error";
    default: {
      // The system's own words ("file name too long"), in the middle of a sentence.
      std::string text = pictavo::SystemErrorText(error);
      if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0])) &&
          !std::isupper(static_cast<unsigned char>(text[1])))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
      return text.c_str();
    }
  }
}

// What is under the project's name after a failed save, as looked at then: the old file is said
// to be kept only when it is there as it was.
CString DescribeTargetAfter(const pictavo::ReplaceResult& replaced) {
  CString text;
  switch (replaced.target) {
    case pictavo::TargetAfter::kAsItWas:
      return " The file there was left as it was.";
    case pictavo::TargetAfter::kNone:
      return " Nothing was written there.";
    case pictavo::TargetAfter::kChanged:
      return " The file there is no longer the one this project was saved over: another program saved it "
             "meanwhile.";
    case pictavo::TargetAfter::kLost:
      text.Format(" The file there was lost as the disk refused; this project is in %s.",
                  replaced.keptAt.c_str());
      return text;
  }
  return text;
}

// What the save looks at on the disk before it writes: the file the name leads to, temporaries a
// killed save left, whether the file is read-only, and whether someone else wrote it since. A
// share may stall on any of these, so they run on a worker; the state is shared, as a worker the
// user gave up on (Cancel) ends by itself once the share answers.
struct SaveChecks {
  std::string native;  // the project's file as named
  bool replaceReadOnly = false;
  bool compare = false;  // whether to compare with `stamp`
  FileStamp stamp;
  std::string target;                    // out: the file written, through any link
  bool readOnly = false;                 // out
  SinceStamp since = SinceStamp::kSame;  // out
  int unread = 0;                        // out: errno for kUnread

  void Run() {
    target = pictavo::FinalTarget(native);
    (void)pictavo::RemoveStaleTemporaries(target);
    readOnly = !replaceReadOnly && pictavo::IsReadOnlyFile(native);
    if (!readOnly && compare) since = StateSince(stamp, unread);
  }
};

// Runs the checks on a worker while this thread reports the save's start to the progress hook,
// whose pumps answer the user; false when the user stopped the save meanwhile.
bool CheckOnWorker(const std::shared_ptr<SaveChecks>& checks) {
  struct Ending {
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;  // guarded by lock
  };
  auto ending = std::make_shared<Ending>();
  std::thread worker;
  try {
    worker = std::thread([checks, ending] {
      checks->Run();
      std::lock_guard hold(ending->lock);
      ending->finished = true;
      ending->ended.notify_all();
    });
  } catch (const std::system_error&) {
    checks->Run();  // no thread to be had: the window waits for the disk
    return true;
  }
  for (;;) {
    {
      std::unique_lock hold(ending->lock);
      if (ending->ended.wait_for(hold, std::chrono::milliseconds(kSaveReportMs),
                                 [&] { return ending->finished; }))
        break;
    }
    if (CDVDProject::g_m_readwrite_callback != nullptr &&
        CDVDProject::g_m_readwrite_callback(CDVDProject::g_m_readwrite_callback_userdata, 0.0f) != 0) {
      // A stalled share keeps the worker in the system: it is left to end by itself.
      worker.detach();
      return false;
    }
  }
  worker.join();
  return true;
}

// A save the user stopped: said, the file left as it was.
BOOL SaveStopped(const std::string& native, Progress& progress) {
  CString message;
  message.Format(DataFormat("%s was not saved: the save was stopped. The file there was left as it was."),
                 native.c_str());
  SetLastFileError(message);
  SetLastError(CDVDProject::kErrorSaveCancelled);
  progress.Report(1.0f);
  return FALSE;
}

}  // namespace
}  // namespace pictavo::data::projectfile

BOOL CDVDProject::SaveToFile(LPCTSTR path, BOOL bReplaceReadOnly, BOOL bReplaceChanged) {
  namespace pf = pictavo::data::projectfile;
  if (path == nullptr || *path == '\0') {
    pf::SetLastFileError("No project file name was given.");
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::error_code unplaced;  // no working folder: the name as given
  const std::filesystem::path given(pictavo::path::ToNative(path));
  const std::filesystem::path placed = std::filesystem::absolute(given, unplaced);
  const std::string native = (unplaced ? given : placed).lexically_normal().string();
  pf::Progress progress;
  progress.Report(0.0f);
  auto checks = std::make_shared<pf::SaveChecks>();
  checks->native = native;
  checks->replaceReadOnly = bReplaceReadOnly != FALSE;
  // Two copies (or two machines) on one project: the one saving last would remove unseen what
  // the other saved in between.
  checks->compare = !bReplaceChanged && native == m_fileStamp.path;
  checks->stamp = m_fileStamp;
  if (!pf::CheckOnWorker(checks)) return pf::SaveStopped(native, progress);
  // Saved through a link, the file written is the link's target: names relative to the project
  // are relative to the folder that file lies in, where the next open reads them from.
  const std::string target = checks->target;
  const std::string folder(pictavo::path::Folder(target));
  if (checks->readOnly) {
    CString message;
    message.Format("%s is read-only. The file there was left as it was.", native.c_str());
    pf::SetLastFileError(message);
    SetLastError(ERROR_FILE_READ_ONLY);
    return FALSE;
  }
  const int unread = checks->unread;
  const pf::SinceStamp since = checks->since;
  if (since == pf::SinceStamp::kUnread) {
    // Whether someone else wrote it cannot be told: nothing is written over it unseen.
    CString message;
    message.Format(
        "%s could not be read to see whether another program changed it (%s). The file there was "
        "left as it was.",
        native.c_str(), pictavo::SystemErrorText(pictavo::ErrorFromErrno(unread)).c_str());
    pf::SetLastFileError(message);
    SetLastError(pictavo::ErrorFromErrno(unread));
    return FALSE;
  }
  if (since == pf::SinceStamp::kChanged) {
    CString message;
    message.Format(
        "%s was changed by another program or another copy since this project was opened or last saved. The "
        "file there was left as it was.",
        native.c_str());
    pf::SetLastFileError(message);
    SetLastError(kErrorFileChangedOnDisk);
    return FALSE;
  }
  // The project is copied here, on the window's thread; the text is made and written on a worker
  // while this thread reports the progress, whose hook answers the user (and may stop the save).
  pf::Writer writer(*this, folder);
  // The copy is the save's first step: a Cancel pressed meanwhile stops the save before its worker.
  std::atomic<bool> stop{!progress.Report(pf::kCopiedShare)};
  std::atomic<int> done{0};
  std::string text;
  DWORD error = ERROR_SUCCESS;
  pictavo::ReplaceResult replaced;
  const auto work = [&] {
    text = writer.Finish(stop, done);
    // A stop seen after this is too late: the file is then replaced whole, and saved it is.
    if (!writer.Cancelled()) error = pictavo::WriteFileAtomically(native, text, replaced);
  };
  {
    std::mutex lock;
    std::condition_variable ended;
    bool finished = false;  // guarded by lock
    std::thread worker;
    try {
      worker = std::thread([&] {
        work();
        std::lock_guard hold(lock);
        finished = true;
        ended.notify_all();
      });
    } catch (const std::system_error&) {
      work();  // no thread to be had: the save is made here, the window waits for it
      finished = true;
    }
    const float total = static_cast<float>(std::max(writer.Total(), 1));
    for (;;) {
      {
        std::unique_lock hold(lock);
        if (ended.wait_for(hold, std::chrono::milliseconds(pf::kSaveReportMs), [&] { return finished; }))
          break;
      }
      // Every wake is reported, not only each percent: the hook's pumps are the window's only
      // answers while the worker writes, also through the text's last steps, which move no count.
      const float made = static_cast<float>(done.load()) / total;
      if (g_m_readwrite_callback != nullptr &&
          g_m_readwrite_callback(g_m_readwrite_callback_userdata,
                                 pf::kCopiedShare + (0.9f - pf::kCopiedShare) * made) != 0)
        stop.store(true);
    }
    if (worker.joinable()) worker.join();
  }
  if (writer.Cancelled()) return pf::SaveStopped(native, progress);
  if (error != ERROR_SUCCESS) {
    // A disk made for Windows answers a name it refuses as a missing folder or a bad argument:
    // the user is told which characters of the name to leave out.
    const std::string refused = pictavo::RefusedNameCharacters(target, replaced.error);
    const char ending = refused.empty() ? pictavo::RefusedNameEnding(target, replaced.error) : 0;
    CString reason = pf::DescribeWriteError(error, native);
    if (!refused.empty()) {
      error = ERROR_INVALID_NAME;
      reason.Format("the disk there does not accept %s in a file name; choose a name without %s",
                    pictavo::QuotedCharacters(refused).c_str(), refused.size() > 1 ? "them" : "it");
    } else if (ending != 0) {
      error = ERROR_INVALID_NAME;
      reason.Format(
          "the disk there does not accept a file name ending in %s; choose a name without it at the end",
          pictavo::QuotedCharacters(std::string(1, ending)).c_str());
    }
    CString message;
    message.Format(pictavo::data::DataFormat("The project could not be saved to %s: %s.%s"), native.c_str(),
                   reason.GetString(), pf::DescribeTargetAfter(replaced).GetString());
    pf::SetLastFileError(message);
    SetLastError(error);
    progress.Report(1.0f);
    return FALSE;
  }
  ClearAllDirty();
  m_strProjectFile = native.c_str();
  m_fileStamp = pf::StampOf(native, text);
  pf::SetLastFileError(CString());
  progress.Report(1.0f);
  return TRUE;
}
