// The subtitle page, which no window of the program opens, in a small host window: an album of
// three sample photos whose first slide the page edits. The host does what the page leaves to
// its host: it gives the page the slide and the album before creating it and, when it closes,
// stores the page's text into the slide. Then every slide's subtitle and the album's subtitle
// font go to the log file. The tests drive it with the input script (PICTAVO_SCRIPT) on the
// headless display; the window closes after the script.
//
//   subtitle_page_demo --log FILE
#include <fstream>
#include <string>

#include "editing/PhotoEditOperSubtitlePage.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/display/Display.h"
#include "platform/mfc/Afx.h"
#include "platform/res/ResourceModule.h"
#include "services/LanguageFile.h"
#include "services/SkinMain.h"
#include "tests/support/DemoFrame.h"

namespace {

class CHostWnd : public pictavo::test::CDemoFrame<CWnd> {
 public:
  BOOL CreateHost(CDVDAlbumImage* album) {
    m_pAlbum = album;
    return pictavo::test::CreatePlainDemoWindow(*this, "Subtitle Page Demo", CRect(40, 40, 480, 300));
  }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    m_page.SetImage(m_pAlbum->GetImage(0));
    m_page.SetAlbum(m_pAlbum);
    if (!m_page.Create(IDD_PHOTO_EDIT_SUBTITLE, this)) return -1;
    pictavo::test::FitDemoWindowTo(*this, m_page);
    m_page.ShowWindow(SW_SHOW);
    return 0;
  }
  afx_msg void OnClose() {
    CString text;
    m_page.GetDlgItemText(1307, text);
    m_pAlbum->GetImage(0)->Set_strSubtitle(text);
    m_page.DestroyWindow();  // the page stores the font as it goes
    for (int i = 0; i < m_pAlbum->GetImageCount(); ++i)
      pictavo::test::DemoLogFile() << "subtitle " << i << " "
                                   << m_pAlbum->GetImage(i)->Get_strOrgSubtilte().GetString() << '\n';
    const CDVDSubtitleFont& font = m_pAlbum->GetDVDSubtitleFont();
    pictavo::test::DemoLogFile() << "font size " << font.Get_nFontSize() << '\n'
                                 << "font charset " << font.Get_strCharset().GetString() << '\n'
                                 << "font file " << font.Get_strFontFileName().GetString() << '\n';
    pictavo::test::DemoLogFile().flush();
    DestroyWindow();
  }
  DECLARE_MESSAGE_MAP()

 private:
  CPhotoEditOperSubtitlePage m_page;
  CDVDAlbumImage* m_pAlbum = nullptr;
};

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

}  // namespace

int main(int argc, char** argv) {
  pictavo::test::DemoOptions options;
  if (!pictavo::test::ParseDemoOptions(argc, argv, "subtitle_page_demo --log FILE", options)) return 2;
  if (!pictavo::display::Initialize()) return 1;
  InitCommonControls();
  pictavo::res::SetResourceRoot(std::string(PICTAVO_BIN_DIR) + "/resources");
  const std::string data = std::string(PICTAVO_SOURCE_DIR) + "/data";
  pictavo::shell::SetLanguageRoot(data);
  g_skinMain.Load(data.c_str(), "zel_en.xml", FALSE);

  CDVDAlbumImage* album = GetProject()->AllocImageAlbum(nullptr);
  GetProject()->AddAlbum(album);
  for (const char* photo : {"beach_landscape.jpg", "tower_portrait.jpg", "valley_large.jpg"}) {
    auto* slide = new CDVDImage(album);
    slide->Put_strPathName((std::string(PICTAVO_SOURCE_DIR) + "/samples/media/" + photo).c_str());
    album->AddDVDImage(slide);
  }
  album->GetImage(0)->Set_strSubtitle("Beach");
  CDVDSubtitleFont font;
  font.Set_nFontSize(24);
  album->SetDVDSubtitleFont(font);

  CHostWnd host;
  if (!host.CreateHost(album)) return 1;
  host.ShowWindow(SW_SHOW);
  if (!pictavo::test::StartDemoScript(host.m_hWnd)) return 1;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    if (!IsDialogMessage(host.m_hWnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return 0;
}
