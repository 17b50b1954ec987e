#include "disc/engines/WebAlbumGenerator.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "disc/engines/TemplateEngine.h"
#include "disc/engines/WebAlbumText.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "modules/xml/XMLNodeWrite.h"
#include "platform/base/ErrorText.h"
#include "platform/base/FileFaults.h"
#include "platform/base/LastError.h"
#include "platform/base/PlainFile.h"
#include "platform/base/ShownName.h"
#include "platform/kernel/FileOperations.h"
#include "platform/kernel/FileSystem.h"
#include "platform/kernel/Path.h"
#include "platform/kernel/Wait.h"
#include "platform/user/Message.h"
#include "services/LangDate.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"

namespace {

namespace path = pictavo::path;

WebAlbumMessageHandler g_messageHandler = nullptr;  // set before a generation starts
bool g_messageShown = false;                        // by the current or last generation
CString g_message;                                  // of the current or last generation
WebAlbumWriteFailure g_writeFailure;                // of the current or last generation
std::vector<CString> g_leftOut;                     // of the current or last generation

// Boxes a template may ask for; anything else falls back to the default box.
constexpr int kLargestBox = 8192;

struct UniqueFd {
  explicit UniqueFd(int f) : fd(f) {}
  ~UniqueFd() {
    if (fd >= 0) ::close(fd);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int fd;
};

// A file a template brings into the album: an entry of its res folder or the chosen style sheet.
struct ResourceFile {
  std::string folder;  // "res" or "styles"
  std::string name;
  std::string target;  // name in the album's res folder
};

// What became of one photo's pictures.
enum class Pictures { kMade, kNotLoaded, kNotWritten };

// One photo that made it into the web album, with the pictures written for it.
struct WebPhoto {
  CString path;     // the photo file
  CString name;     // file title of its pictures and slide page, unique in this album
  CString encoded;  // name as a URL segment
  CString label;
  int slideWidth = 0;
  int slideHeight = 0;
  int thumbWidth = 0;
  int thumbHeight = 0;
};

class Generation {
 public:
  explicit Generation(WebAlbumSettings& settings) : m_s(settings) {}
  int Run();

 private:
  void Post(UINT message, WPARAM wParam) const {
    if (m_s.hProgressWnd != nullptr) PostMessage(m_s.hProgressWnd, message, wParam, 0);
  }
  // Every end but success: the window hears that the run stopped, then the user reads why.
  int Stop(int result, const CString& message = CString()) const {
    Post(WM_WEBALBUM_STOPPED, 0);
    if (!message.IsEmpty()) {
      WriteErrorLog("Web album: %s", message.GetString());
      g_messageShown = true;
      g_message = message;
      // Kept for the caller, who tells the user from its own window; the generator runs on a
      // worker and opens none.
      if (g_messageHandler != nullptr) g_messageHandler(m_s.hProgressWnd, message);
    }
    return result;
  }
  // A file of the album that cannot be written (a full disk, a folder gone) fails the whole album:
  // the caller says which file and why, and removes what was written.
  int WriteFailed(const CString& file, DWORD error) const {
    g_writeFailure.path = file;
    g_writeFailure.reason = pictavo::SystemErrorText(error).c_str();
    WriteErrorLog("Web album: cannot write %s: %s.", file.GetString(), g_writeFailure.reason.GetString());
    Post(WM_WEBALBUM_STOPPED, 0);
    return 1;
  }
  bool Cancelled() const {
    return m_s.hCancelEvent != nullptr && WaitForSingleObject(m_s.hCancelEvent, 0) == WAIT_OBJECT_0;
  }
  CString Out(const CString& relative) const { return CString(path::Join(m_output, relative.View())); }
  CString TemplateFile(LPCTSTR name) const { return CString(path::Join(m_template, name)); }

  int MakePictures();
  Pictures MakePicturesOf(CDVDImage& image, const CString& name, WebPhoto& photo);
  std::vector<ResourceFile> Resources() const;
  // Why the template's files cannot all be copied ("it holds res/key (a link), ..."); empty when
  // they can.
  CString RefusedResources() const;
  int CopyResources() const;
  // Reads one of the template's pages; 0 (m_loaded says whether it was there), or the job's end
  // when a page it needs is missing or any page is refused.
  int LoadPage(LPCTSTR name, bool needed);
  int WriteFlashAlbum();
  int WriteHtmlAlbum();
  int WriteIndexPages();
  int WriteSlidePages();
  CString IndexPageName(int page) const;
  // Finishes a page pass: writes the page or says why it cannot.
  int FinishPage(int passResult, LPCTSTR templateName, const CString& page);
  // The variables every item of an iterator sets; false when the photo file cannot be opened.
  bool SetFileFacts(const WebPhoto& photo) const;
  void SetItemNames(const WebPhoto& photo, LPCTSTR prefix) const;

  WebAlbumSettings& m_s;
  std::string m_output;    // the album's folder, native
  std::string m_template;  // the template folder, native
  std::vector<WebPhoto> m_photos;
  int m_rows = 1;
  int m_columns = 1;
  bool m_frames = false;
  bool m_loaded = false;          // the last LoadPage found its page
  mutable std::string m_refusal;  // what the photo SetFileFacts last refused is, when it could tell
};

int Clamp(int value, int fallback) {
  return value > 0 && value <= kLargestBox ? value : fallback;
}

// A photo's or the album's date as the user's language writes dates.
CString FormatFileTime(const struct tm& t, bool withTime) {
  return CString(LanguageDateText(t, withTime));
}

CString Extension(const CString& file) {
  std::string_view ext = path::Extension(file.View());
  if (!ext.empty()) ext.remove_prefix(1);
  return HtmlEscape(CString(ext));
}

// A label as the pages show it: a name's directional controls visible, so it cannot pass for another.
CString Shown(const CString& label) {
  return CString(pictavo::ShownName(label.View()));
}

void Set(LPCTSTR name, const CString& value) {
  g_templateVariables.Set(name, value);
}

void SetInt(LPCTSTR name, int value) {
  g_templateVariables.SetInt(name, value);
}

CString Lower(const CString& text) {
  CString lower = text;
  lower.MakeLower();
  return lower;
}

// A template folder that is itself a link would bring another folder's files into the album.
CString TemplateFolderFault(const std::string& templateFolder) {
  struct stat st {};
  if (::lstat(templateFolder.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return CString();
  WriteErrorLog("Web album: template folder %s refused: it is a link.", templateFolder.c_str());
  return CString(
      "its folder is a link to another folder, and a template may bring only its own files into "
      "an album");
}

int Generation::Run() {
  if (m_s.pAlbum == nullptr) {
    Post(WM_WEBALBUM_PROGRESS, 0);
    return Stop(1);
  }
  m_output = path::ToNative(path::WithoutTrailingSeparator(m_s.strOutputFolder.View()));
  m_template = path::ToNative(path::WithoutTrailingSeparator(m_s.strTemplateFolder.View()));
  // A template is a folder the user installed, maybe from an archive: what it asks for is checked
  // before anything is written.
  CString fault = m_s.strTemplateFault;
  if (fault.IsEmpty()) fault = WebTemplateGridFault(m_s.nRows, m_s.nColumns);
  if (fault.IsEmpty()) fault = TemplateFolderFault(m_template);
  if (fault.IsEmpty()) fault = RefusedResources();
  if (!fault.IsEmpty()) {
    Post(WM_WEBALBUM_PROGRESS, 0);
    CString message;
    message.Format(
        TranslateDictionaryFormat("The web-album template %s cannot be used: %s. No web album was made."),
        std::string(path::FileName(m_template)).c_str(), fault.GetString());
    return Stop(1, message);
  }
  for (LPCTSTR folder : {"slides", "thumbs", "res"}) CDVDProject::CreateAllDirectories(Out(folder));

  Set("Encoding", "UTF-8");
  Set("ResourcePath", "res");
  Set("StylePath", "res/styles.css");
  for (LPCTSTR empty : {"Copyright", "CreatorSite", "SponsorSite", "Creator"}) Set(empty, "");
  Set("AlbumTitle", HtmlEscape(m_s.strAlbumTitle));

  if (const int result = MakePictures(); result != 0) return result;
  if (const int result = CopyResources(); result != 0) return result;
  return m_s.nFlash != 0 ? WriteFlashAlbum() : WriteHtmlAlbum();
}

int Generation::MakePictures() {
  m_s.nSlideWidth = Clamp(m_s.nSlideWidth, 640);
  m_s.nSlideHeight = Clamp(m_s.nSlideHeight, 480);
  m_s.nThumbnailWidth = Clamp(m_s.nThumbnailWidth, 120);
  m_s.nThumbnailHeight = Clamp(m_s.nThumbnailHeight, 90);

  // Names are made unique ignoring case, so two photos called the same in different folders keep
  // a picture and a page each, also on file systems that ignore case.
  std::set<std::string> taken;
  const int count = m_s.pAlbum->GetImageCount();
  for (int i = 0; i < count; ++i) {
    if (Cancelled()) {
      Post(WM_WEBALBUM_PROGRESS, 0);
      return Stop(1);
    }
    if (CDVDImage* image = m_s.pAlbum->GetImage(i); image != nullptr) {
      // Room is kept for a number and the page's ".html" on the photo's title.
      // The name as its folder holds it: a `\` in it is part of the name.
      const std::string real = path::RealFileName(image->Get_strPathName().View());
      CString base(path::FitName(path::NameTitle(real), "",
                                 path::kMaxNameBytes - std::string_view("-99999.html").size())
                       .c_str());
      if (base.IsEmpty()) base = "photo";
      CString name = base;
      for (int n = 2; taken.count(Lower(name).Str()) != 0; ++n) name.Format("%s-%d", base.GetString(), n);
      WebPhoto photo;
      switch (MakePicturesOf(*image, name, photo)) {
        case Pictures::kMade:
          taken.insert(Lower(name).Str());
          m_photos.push_back(std::move(photo));
          break;
        case Pictures::kNotLoaded:
          g_leftOut.push_back(image->Get_strPathName());
          break;
        case Pictures::kNotWritten:
          return 1;
      }
    }
    Post(WM_WEBALBUM_PROGRESS, static_cast<WPARAM>(100 * (i + 1) / count));
  }
  // An album of which no photo loads would be pages without pictures: none is made.
  if (m_photos.empty() && count > 0) {
    // The English where no string table is at hand (the engine's tools and tests).
    const CCheckedFormat format =
        LoadLangFormat(IDS_WEBALBUM_NO_PHOTO_READ,
                       "None of the album's %d photos could be read, so no web album was made of it.");
    CString text;
    text.Format(format, count);
    return Stop(1, text);
  }
  return 0;
}

Pictures Generation::MakePicturesOf(CDVDImage& image, const CString& name, WebPhoto& photo) {
  // The photo as the slide shows it, at the slide size; both pictures are made from that one load.
  // A photo that does not load is left out of the pages; the others keep their own pictures.
  const COLORREF background = m_s.pAlbum->Get_clrBackground();
  const CSize slideSize(m_s.nSlideWidth, m_s.nSlideHeight);
  CxImage loaded;
  if (!image.LoadToCxImage(&loaded, &slideSize, background, 1) || !loaded.IsValid()) {
    WriteErrorLog("Web album: cannot load %s; it is left out.", image.Get_strPathName().GetString());
    return Pictures::kNotLoaded;
  }
  CxImage slide;
  CxImage thumb;
  if (!CDVDImage::ResizeXImage(&loaded, background, m_s.nSlideWidth, m_s.nSlideHeight, &slide, 0.0, 0.0, 0) ||
      !CDVDImage::ResizeXImage(&loaded, background, m_s.nThumbnailWidth, m_s.nThumbnailHeight, &thumb, 0.0,
                               0.0, 0)) {
    WriteErrorLog("Web album: cannot resize %s; it is left out.", image.Get_strPathName().GetString());
    return Pictures::kNotLoaded;
  }
  for (const auto& [picture, file] : {std::pair<CxImage*, CString>{&slide, Out("slides/" + name + ".jpg")},
                                      std::pair<CxImage*, CString>{&thumb, Out("thumbs/" + name + ".jpg")}}) {
    if (!picture->Save(file, CXIMAGE_FORMAT_JPG)) {
      WriteFailed(file, GetLastError());
      return Pictures::kNotWritten;
    }
  }
  photo.path = image.Get_strPathName();
  photo.name = name;
  photo.encoded = UrlEncodeName(name);
  photo.label = image.Get_strLabel();
  photo.slideWidth = static_cast<int>(slide.GetWidth());
  photo.slideHeight = static_cast<int>(slide.GetHeight());
  photo.thumbWidth = static_cast<int>(thumb.GetWidth());
  photo.thumbHeight = static_cast<int>(thumb.GetHeight());
  return Pictures::kMade;
}

// The files a template brings into the album. Each is opened below the template folder one name at a time
// without following a link, so only the template's own plain files are read: a link (to ~/.ssh/id_rsa, say)
// or a name that leaves the folder is refused, never copied into an album made for publishing.
std::vector<ResourceFile> Generation::Resources() const {
  std::vector<ResourceFile> files;
  // A res that is a link is refused as a whole (RefusedResources); what it points to is never listed.
  if (const UniqueFd res(
          ::open(path::Join(m_template, "res").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      res.fd >= 0) {
    if (DIR* listing = ::fdopendir(::dup(res.fd)); listing != nullptr) {
      while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        // Folders are no resources; anything else is looked at closely when it is checked.
        if (::fstatat(res.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) continue;
        files.push_back({"res", name, name});
      }
      ::closedir(listing);
    }
  }
  if (!m_s.strStyleFile.IsEmpty()) files.push_back({"styles", m_s.strStyleFile.Str(), "styles.css"});
  return files;
}

// Opens one of the template's files for reading: -1 with `why` set when it is no plain file of
// the template's own, -1 with `why` empty when it is not there.
int OpenTemplateFile(const std::string& templateFolder, const ResourceFile& file, std::string& why) {
  why.clear();
  if (file.name.empty() || file.name == "." || file.name == ".." ||
      file.name.find('/') != std::string::npos) {
    why = "a name that leaves the template's folder";
    return -1;
  }
  pictavo::PlainFileRefusal refusal;
  const int fd = pictavo::OpenPlainFileBelow(templateFolder,
                                             file.folder.empty() ? file.name : file.folder + "/" + file.name,
                                             refusal, pictavo::kPlainFileLimit, /*soleName*/ true);
  why = refusal.why;
  return fd;
}

CString Generation::RefusedResources() const {
  CString refused;
  int count = 0;
  std::vector<ResourceFile> files;
  // The pages themselves come first: a page that is a link would be published as it is.
  for (const char* page : {"index.htt", "slide.htt", "frameset.htt"}) files.push_back({"", page, page});
  struct stat res {};
  if (::lstat(path::Join(m_template, "res").c_str(), &res) == 0 && !S_ISDIR(res.st_mode)) {
    const std::string why = pictavo::FileKindText(res.st_mode);
    WriteErrorLog("Web album: template folder res refused: %s.", why.c_str());
    refused = CString("it holds res (" + why + ")");
    ++count;
  }
  for (ResourceFile& file : Resources()) files.push_back(std::move(file));
  for (const ResourceFile& file : files) {
    std::string why;
    const int fd = OpenTemplateFile(m_template, file, why);
    if (fd >= 0) ::close(fd);
    if (why.empty()) continue;
    const std::string shown = file.folder.empty() ? file.name : file.folder + "/" + file.name;
    WriteErrorLog("Web album: template file %s refused: %s.", shown.c_str(), why.c_str());
    if (++count > 3) continue;  // the log has them all
    refused += refused.IsEmpty() ? "it holds " : ", ";
    refused += CString(shown + " (" + why + ")");
  }
  if (count > 3) {
    CString more;
    more.Format(" and %d more", count - 3);
    refused += more;
  }
  if (!refused.IsEmpty()) refused += ", and a template may bring only its own plain files into an album";
  return refused;
}

// A template file that is missing is the template's fault and is passed over; a copy that cannot
// be written is the album's.
int Generation::CopyResources() const {
  for (const ResourceFile& file : Resources()) {
    std::string why;
    const UniqueFd from(OpenTemplateFile(m_template, file, why));
    if (from.fd < 0) {
      // Checked before the album was begun; changed since, it is still not copied.
      if (!why.empty())
        WriteErrorLog("Web album: template file %s/%s refused: %s.", file.folder.c_str(), file.name.c_str(),
                      why.c_str());
      continue;
    }
    const CString to = Out(CString("res/" + file.target));
    const UniqueFd out(
        ::open(path::ToNative(to.View()).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.fd < 0) return WriteFailed(to, pictavo::ErrorFromErrno(errno));
    char buffer[64 * 1024];
    for (;;) {
      const ssize_t got = ::read(from.fd, buffer, sizeof buffer);
      if (got == 0) break;
      if (got < 0) {
        if (errno == EINTR) continue;
        // The template's own file cannot be read: passed over, as a missing one.
        WriteErrorLog("Web album: cannot read template file %s/%s.", file.folder.c_str(), file.name.c_str());
        break;
      }
      for (ssize_t done = 0; done < got;) {
        const ssize_t put = pictavo::faults::FileStepFails(pictavo::faults::FileStep::kWrite)
                                ? -1
                                : ::write(out.fd, buffer + done, static_cast<size_t>(got - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return WriteFailed(to, pictavo::ErrorFromErrno(errno));
        done += put;
      }
    }
  }
  return 0;
}

int Generation::LoadPage(LPCTSTR name, bool needed) {
  CString refused;
  m_loaded = LoadTemplateText(TemplateFile(name), &refused) != FALSE;
  if (m_loaded) {
    SetTemplateText(TranslateTemplateWords(g_templateText));
    return 0;
  }
  if (!refused.IsEmpty()) {
    // Changed since the template was checked: still never published.
    CString message;
    message.Format(TranslateDictionaryFormat(
                       "The web-album template's page %s cannot be used: %s. No web album was made."),
                   name, refused.GetString());
    return Stop(1, message);
  }
  if (!needed) return 0;
  CString message;
  message.Format(TranslateDictionaryFormat("Cannot find %s."), name);
  return Stop(1, message);
}

int Generation::FinishPage(int passResult, LPCTSTR templateName, const CString& page) {
  if (passResult == TEMPLATE_PASS_DAMAGED || (passResult == 0 && !EndTemplatePage())) {
    CString message;
    message.Format(TranslateDictionaryFormat("The web-album template %s is damaged (%s)."), templateName,
                   g_templateError.GetString());
    return Stop(1, message);
  }
  if (passResult != 0) return passResult;
  if (!WriteTemplateOutput(page)) return WriteFailed(page, GetLastError());
  g_templateOutput.Empty();
  return 0;
}

int Generation::WriteFlashAlbum() {
  if (const int r = LoadPage("index.htt", true); r != 0) return r;
  BeginTemplatePage(TRUE);
  if (const int r = FinishPage(RunTemplatePass(nullptr), "index.htt", Out("index.html")); r != 0) return r;

  CWyxXMLNodeWrite::InitBuffer();
  CWyxXMLNodeWrite::FillXMLFileHeader();
  {
    CWyxXMLNodeWrite root(0, "Slides", nullptr);
    root.Flush();
    for (size_t k = 0; k < m_photos.size(); ++k) {
      const WebPhoto& photo = m_photos[k];
      CWyxXMLNodeWrite node(1, "slideNode", nullptr);
      node.AddAttribute("jpegURL", "thumbs/" + photo.encoded + ".jpg");
      node.AddAttribute("xthumb", photo.thumbWidth);
      node.AddAttribute("ythumb", photo.thumbHeight);
      node.AddAttribute("d_URL", "slides/" + photo.encoded + ".jpg");
      node.AddAttribute("xslide", photo.slideWidth);
      node.AddAttribute("yslide", photo.slideHeight);
      node.AddAttribute("comm", "");
      CString info;
      info.Format(TranslateDictionaryFormat("Image information %d:  %s"), static_cast<int>(k),
                  photo.path.GetString());
      node.AddAttribute("listtext", info);
      node.SetValue(photo.label);
      node.Flush();
    }
  }
  if (!CWyxXMLNodeWrite::WriteBufferToFile(Out("slides.xml"))) {
    WriteFailed(Out("slides.xml"), GetLastError());
    return -1;
  }
  Post(WM_WEBALBUM_STOPPED, 0);
  Post(WM_WEBALBUM_SUCCEEDED, 0);
  return 0;
}

CString Generation::IndexPageName(int page) const {
  CString name;
  if (page == 0)
    name = m_frames ? "index-frame.html" : "index.html";
  else
    name.Format("index%s%d.html", m_frames ? "-frame" : "", page + 1);
  return name;
}

bool Generation::SetFileFacts(const WebPhoto& photo) const {
  // Opened as it is used, through the bounded opener: a photo swapped for a named pipe since its
  // pictures were made cannot hold the album.
  pictavo::PlainFileRefusal refusal;
  const int fd = pictavo::OpenNamedFile(photo.path.View(), refusal, pictavo::kMediaFileLimit);
  m_refusal.clear();
  if (fd < 0) {
    if (!refusal.why.empty()) {
      WriteErrorLog("Web album: %s is %s.", photo.path.GetString(), refusal.why.c_str());
      m_refusal = refusal.why;
    }
    return false;
  }
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0;
  ::close(fd);
  if (!ok) return false;
  struct tm local {};
  localtime_r(&st.st_mtime, &local);
  Set("ImageDate", FormatFileTime(local, false));
  Set("ImageTime", FormatFileTime(local, true));
  CString size;
  size.Format("%lld", static_cast<long long>(st.st_size));
  Set("ImageSize", size);
  return true;
}

void Generation::SetItemNames(const WebPhoto& photo, LPCTSTR prefix) const {
  const CString p(prefix);
  Set("ImageFormat", Extension(photo.path));
  Set("CloseupPath", p + "slides/" + photo.encoded + ".html");
  Set("ImageComment", "");
  Set("ImagePath", p + "slides/" + photo.encoded + ".jpg");
  Set("ThumbnailPath", p + "thumbs/" + photo.encoded + ".jpg");
  Set("ImageFullLabel", HtmlEscape(Shown(photo.label)));
  Set("ImageLabel", HtmlEscape(Shown(ShortenLabel(photo.label))));
}

int Generation::WriteHtmlAlbum() {
  const int n = static_cast<int>(m_photos.size());
  // A grid side of 0 (a template without "Size") means no limit on that side: the index then
  // has one page, and nothing is divided by it.
  m_rows = m_s.nRows;
  m_columns = m_s.nColumns;
  if (m_columns <= 0) m_columns = m_rows > 0 ? (n + m_rows - 1) / m_rows : n;
  m_columns = std::max(1, m_columns);
  if (m_rows <= 0) m_rows = std::max(1, (n + m_columns - 1) / m_columns);
  const int perPage = m_rows * m_columns;
  const int pages = n == 0 ? 1 : (n - 1) / perPage + 1;

  Set("FirstSlide", n > 0 ? m_photos.front().encoded + ".html" : CString());
  Set("FirstLink", n > 0 ? "slides/" + m_photos.front().encoded + ".html" : CString());
  Set("LastSlide", n > 0 ? m_photos.back().encoded + ".html" : CString());
  SetInt("ImageNum", n);
  SetInt("TotalIndexNum", pages);
  SetInt("MaxRowNum", m_rows);
  SetInt("MaximumColNum", m_columns);
  SetInt("MaximumSlideWidth", m_s.nSlideWidth);
  SetInt("MaximumSlideHeight", m_s.nSlideHeight);
  SetInt("MaximumThumbnailWidth", m_s.nThumbnailWidth);
  SetInt("MaximumThumbnailHeight", m_s.nThumbnailHeight);
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  Set("CurrentTime", FormatFileTime(local, true));
  Set("Language", HtmlEscape(LanguageTag().c_str()));

  if (const int r = LoadPage("frameset.htt", false); r != 0) return r;
  m_frames = m_loaded;
  Set("FirstIndex", IndexPageName(0));
  Set("LastIndex", IndexPageName(pages - 1));
  if (m_frames) {
    BeginTemplatePage(TRUE);
    if (const int r = FinishPage(RunTemplatePass(nullptr), "frameset.htt", Out("index.html")); r != 0)
      return r;
  }
  if (const int r = WriteIndexPages(); r != 0) return r;
  if (const int r = WriteSlidePages(); r != 0) return r;
  Post(WM_WEBALBUM_STOPPED, 0);
  Post(WM_WEBALBUM_SUCCEEDED, 0);
  return 0;
}

// Items of an index page: photos from the running position, which goes on from page to page.
class IndexItems : public CTemplateItemSource {
 public:
  using SetItem = std::function<bool(int)>;
  IndexItems(int& position, int pageEnd, int count, SetItem set)
      : m_position(position), m_pageEnd(pageEnd), m_count(count), m_set(std::move(set)) {}
  bool HasFileItem() override { return m_position < std::min(m_count, m_pageEnd); }
  bool HasGridItem() override { return m_position < m_count; }
  int SetNextItem(bool inGrid) override {
    if (!m_set(m_position)) {
      m_failed = m_position;
      return inGrid ? kGridFailure : kFileFailure;
    }
    ++m_position;
    return 0;
  }
  static constexpr int kFileFailure = 2;
  static constexpr int kGridFailure = 3;
  int m_failed = -1;

 private:
  int& m_position;
  int m_pageEnd;
  int m_count;
  SetItem m_set;
};

int Generation::WriteIndexPages() {
  if (const int r = LoadPage("index.htt", true); r != 0) return r;
  const int n = static_cast<int>(m_photos.size());
  const int perPage = m_rows * m_columns;
  const int pages = n == 0 ? 1 : (n - 1) / perPage + 1;
  int position = 0;
  g_templateConditions.assign(1, 1);
  for (int page = 0; page < pages; ++page) {
    const bool last = page == pages - 1;
    SetInt("CurrentIndexID", page + 1);
    SetInt("PageRowNum",
           last ? (n - page * perPage == 0 ? 0 : (n - page * perPage - 1) / m_columns + 1) : m_rows);
    SetInt("PageImageNum", last ? n - page * perPage : perPage);
    Set("PreviousIndex", page == 0 ? CString() : IndexPageName(page - 1));
    Set("NextIndex", last ? CString() : IndexPageName(page + 1));

    IndexItems items(position, (page + 1) * perPage, n, [this](int p) {
      const WebPhoto& photo = m_photos[p];
      SetInt("ImageID", p + 1);
      SetInt("ImageWidth", photo.slideWidth);
      SetInt("ImageHeight", photo.slideHeight);
      SetInt("ThumbnailWidth", photo.thumbWidth);
      SetInt("ThumbnailHeight", photo.thumbHeight);
      if (!SetFileFacts(photo)) return false;
      SetItemNames(photo, "");
      return true;
    });
    BeginTemplatePage(FALSE);
    const int pass = RunTemplatePass(&items, m_rows, m_columns);
    if (pass == IndexItems::kFileFailure || pass == IndexItems::kGridFailure) {
      // The user is told which photo, and what it has become when that is known.
      CString named = m_photos[items.m_failed].path;
      if (!m_refusal.empty()) named += CString(" (") + m_refusal.c_str() + ")";
      return Stop(
          1, (pass == IndexItems::kFileFailure ? "Image properties read error.\n" : "Cannot open image:\n") +
                 named);
    }
    if (const int r = FinishPage(pass, "index.htt", Out(IndexPageName(page))); r != 0) return r;
  }
  return 0;
}

// Items of a slide page: every photo of the album.
class SlideItems : public CTemplateItemSource {
 public:
  SlideItems(int count, std::function<void(int)> set, std::function<void()> restore)
      : m_count(count), m_set(std::move(set)), m_restore(std::move(restore)) {}
  bool HasFileItem() override { return m_next < m_count; }
  bool HasGridItem() override { return false; }
  int SetNextItem(bool) override {
    m_set(m_next++);
    return 0;
  }
  // Text after the filmstrip speaks of the page's own photo again.
  void EndFileItems() override { m_restore(); }

 private:
  int m_count;
  int m_next = 0;
  std::function<void(int)> m_set;
  std::function<void()> m_restore;
};

int Generation::WriteSlidePages() {
  Set("ResourcePath", "../res");
  Set("StylePath", "../res/styles.css");
  if (const int r = LoadPage("slide.htt", true); r != 0) return r;
  const int n = static_cast<int>(m_photos.size());
  const int perPage = m_rows * m_columns;
  for (int k = 0; k < n; ++k) {
    const WebPhoto& photo = m_photos[k];
    auto setCurrent = [&] {
      SetInt("ImageID", k + 1);
      Set("ImageFormat", Extension(photo.path));
      Set("ImageComment", "");
      Set("ThumbnailPath", "../thumbs/" + photo.encoded + ".jpg");
      Set("ImagePath", photo.encoded + ".jpg");
      Set("CurrentSlide", photo.encoded + ".html");
      Set("ImageFullLabel", HtmlEscape(Shown(photo.label)));
      Set("ImageLabel", HtmlEscape(Shown(ShortenLabel(photo.label))));
    };
    setCurrent();
    SetInt("ImageWidth", photo.slideWidth);
    SetInt("ImageHeight", photo.slideHeight);
    SetInt("ThumbnailWidth", photo.thumbWidth);
    SetInt("ThumbnailHeight", photo.thumbHeight);
    if (!SetFileFacts(photo)) return Stop(1, "Cannot open image:\n" + photo.path);
    if (k > 0) {
      Set("PreviousSlide", m_photos[k - 1].encoded + ".html");
      Set("PreviousThumbnail", "../thumbs/" + m_photos[k - 1].encoded + ".jpg");
    } else {
      Set("PreviousSlide", "");
    }
    if (k + 1 < n) {
      Set("NextSlide", m_photos[k + 1].encoded + ".html");
      Set("NextThumbnail", "../thumbs/" + m_photos[k + 1].encoded + ".jpg");
    } else {
      Set("NextSlide", "");
    }
    Set("SlideIndexPage", IndexPageName(k / perPage));

    SlideItems items(
        n,
        [this](int j) {
          SetInt("ImageID", j + 1);
          SetItemNames(m_photos[j], "../");
        },
        setCurrent);
    BeginTemplatePage(TRUE);
    const int pass = RunTemplatePass(&items);
    if (const int r = FinishPage(pass, "slide.htt", Out("slides/" + photo.name + ".html")); r != 0) return r;
  }
  return 0;
}

}  // namespace

void SetWebAlbumMessageHandler(WebAlbumMessageHandler handler) {
  g_messageHandler = handler;
}

CString LastWebAlbumMessage() {
  return g_message;
}

BOOL WebAlbumMessageShown() {
  return g_messageShown ? TRUE : FALSE;
}

WebAlbumWriteFailure LastWebAlbumWriteFailure() {
  return g_writeFailure;
}

std::vector<CString> LastWebAlbumLeftOut() {
  return g_leftOut;
}

int GenerateWebAlbum(WebAlbumSettings* settings) {
  g_messageShown = false;
  g_message.Empty();
  g_writeFailure = {};
  g_leftOut.clear();
  // Every album starts from no values: one album's names, paths and sizes never show in another.
  g_templateVariables.RemoveAll();
  if (settings == nullptr) return 1;
  Generation generation(*settings);
  return generation.Run();
}
