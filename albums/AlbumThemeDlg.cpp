/*
 * Runs the property page that gives one photo album its theme, title and credit text and animates
 * the result. An album arrives through SetAlbum or StartPreview, its records go to the two child
 * pages, and PlayEffectMovie starts either a Flash player or the data model's own frames, which
 * the timer paints until StopPreview. The steps share m_pAlbum, the two text preview flags,
 * m_pView and m_frames. CommitPages takes what the child pages hold back to the album, so it comes
 * before a switch to another album. LayOut and StartPreview do nothing until OnInitDialog has set
 * m_bInitialized.
 */
#include "albums/AlbumThemeDlg.h"

#include <algorithm>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumMessages.h"
#include "albums/AlbumOptionsOneDlg.h"
#include "albums/ThemePageRules.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ShockwaveFlash.h"
#include "modules/image/CxImage.h"
#include "modules/log/Log.h"
#include "platform/com/AxHost.h"
#include "platform/kernel/Time.h"
#include "platform/kernel/Unicode.h"
#include "platform/mfc/DataExchange.h"
#include "platform/user/DialogScroll.h"
#include "render/PreviewMessages.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/ProcessObjects.h"
#include "services/UIHelpers.h"
#include "shell/AlbumPageServices.h"

#define IDS_CURRENT_THEME 57513
#define IDS_NO_THEME 5219
#define IDS_TITLES_CAPTION 57514
#define IDS_CREDITS_CAPTION 57516

namespace {

// A 160 x 120 thumbnail centred in a 180 x 140 item leaves a margin of 10 on each side, which the
// focus frame uses.
constexpr int kItemWidth = 180;
constexpr int kItemHeight = 140;
constexpr int kThumbWidth = 160;
constexpr int kThumbHeight = 120;
// Only the starting size of the player's host window; PaintPreview sizes it to the picture box on
// each draw.
constexpr int kMovieWidth = 768;
constexpr int kMovieHeight = 576;
constexpr COLORREF kPreviewBack = RGB(221, 221, 221);

// A BSTR of UTF-8 text of at most `limit` characters, freed with the object.
class Bstr {
 public:
  // The count returned includes the terminator: "Rome" gives 5 and the string is cut back to 4. A
  // failed conversion returns 0 and leaves an empty BSTR.
  Bstr(LPCTSTR text, int limit) {
    std::wstring wide(static_cast<size_t>(limit) + 1, L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), limit + 1);
    wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    m_bstr = SysAllocString(wide.c_str());
  }
  ~Bstr() { SysFreeString(m_bstr); }
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  operator BSTR() const { return m_bstr; }

 private:
  BSTR m_bstr;
};

// Both temporaries live until the whole call expression ends, so the strings are freed only after
// SetVariable has returned.
void SetMovieVariable(IShockwaveFlash* flash, LPCTSTR name, LPCTSTR value, int limit) {
  flash->SetVariable(Bstr(name, 64), Bstr(value, limit));
}

// Null also when the editor object exists without a window, so callers need a single null test
// before they use its controls.
AlbumEditorDlg* Editor() {
  auto* editor = static_cast<AlbumEditorDlg*>(GetWindowRegistry()->m_pAlbumEditor);
  return editor != nullptr && editor->GetSafeHwnd() != nullptr ? editor : nullptr;
}

}  // namespace

void CThemeListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  lpMeasureItemStruct->itemWidth = kItemWidth;
  lpMeasureItemStruct->itemHeight = kItemHeight;
}

void CThemeListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // An empty list box asks for drawing with item -1 to show its focus; there is no record behind
  // it.
  if (lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
  CDC* target = CDC::FromHandle(lpDrawItemStruct->hDC);
  const CRect item(lpDrawItemStruct->rcItem);
  CDC memory;
  if (!memory.CreateCompatibleDC(target)) return;
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(target, item.Width(), item.Height());
  // The item is composed off screen and copied once, so the background fill does not flicker under
  // the thumbnail.
  CBitmap* old = memory.SelectObject(&bitmap);
  const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  memory.FillSolidRect(0, 0, item.Width(), item.Height(), selected ? RGB(175, 175, 223) : RGB(255, 255, 255));
  memory.SetStretchBltMode(HALFTONE);
  // The item data is the record pointer LoadThemes stored. A theme whose thumbnail did not load
  // has a null picture and shows the background alone.
  const auto* theme = reinterpret_cast<const _ALBUM_THEME*>(lpDrawItemStruct->itemData);
  if (theme != nullptr && theme->pThumbnail != nullptr && theme->pThumbnail->IsValid())
    theme->pThumbnail->Draw(
        memory.GetSafeHdc(), (item.Width() - kThumbWidth) / 2, (item.Height() - kThumbHeight) / 2,
        static_cast<long>(theme->pThumbnail->GetWidth()), static_cast<long>(theme->pThumbnail->GetHeight()));
  // The keyboard's place in the list: a focus frame inside the item, clear of the thumbnail.
  if ((lpDrawItemStruct->itemState & ODS_FOCUS) != 0) {
    // In a 180 x 140 item the frame runs from 2 to 178 and from 2 to 138, outside the thumbnail
    // area that starts at 10.
    CRect focus(0, 0, item.Width(), item.Height());
    focus.DeflateRect(2, 2);
    memory.DrawFocusRect(&focus);
  }
  target->BitBlt(item.left, item.top, item.Width(), item.Height(), &memory, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the memory DC, so it must be deselected first.
  memory.SelectObject(old);
}

CString ThemePreviewTimeText(DWORD elapsedMs) {
  return PreviewSecondsText(elapsedMs, TranslateDictionaryFormat("%d second"),
                            TranslateDictionaryFormat("%d seconds"));
}

BEGIN_MESSAGE_MAP(CAlbumThemeDlg, CPropertyPage)
ON_LBN_SELCHANGE(IDC_THEME_LIST, OnThemeSelChange)
ON_WM_SHOWWINDOW()
ON_MESSAGE(WM_PAGE_SHOW, OnPageShow)
ON_MESSAGE(WM_APP_ACTIVE_CHANGED, OnAppActiveChanged)
ON_WM_SIZE()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_MESSAGE(WM_TITLE_PREVIEW, OnTitlePreview)
ON_MESSAGE(WM_CREDIT_PREVIEW, OnCreditPreview)
ON_MESSAGE(WM_PREPARE_PROJECT_SAVE, OnPrepareProjectSave)
ON_MESSAGE(WM_PROJECT_RELOADED, OnProjectReloaded)
ON_MESSAGE(WM_LANGUAGE_CHANGED, OnLanguageChanged)
ON_MESSAGE(WM_THEME_RELABEL, OnThemeRelabel)
END_MESSAGE_MAP()

CAlbumThemeDlg::CAlbumThemeDlg() : CPropertyPage(IDD_ALBUM_THEME), m_strTime("0:00:00") {}

// After OnDestroy this finds nothing left to release. StopPreview tests for the window before it
// kills the timer, so it can run here without one.
CAlbumThemeDlg::~CAlbumThemeDlg() {
  StopPreview();
}

void CAlbumThemeDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_THEME_LIST, m_listThemes);
  DDX_Text(pDX, IDC_THEME_TIME, m_strTime);
}

BOOL CAlbumThemeDlg::OnInitDialog() {
  // The base call runs the data exchange that attaches m_listThemes; LoadThemes cannot fill the
  // list before that.
  CPropertyPage::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_ALBUM_THEME);
  WriteLog("AlbumThemeDlg begin to initalize ...");
  m_brushPage.CreateSolidBrush(GetSkinColor(SKIN_COLOR_ORGANIZE_PAGE_2));
  WriteLog("AlbumThemeDlg begin to initalize (1)...");
  LoadThemes();
  m_bThemesLoaded = TRUE;
  WriteLog("AlbumThemeDlg begin to initalize (2)...");
  CreateTitleCreditPages();
  WriteLog("AlbumThemeDlg begin to initalize (3)...");
  CreateFlashWnd();
  WriteLog("AlbumThemeDlg finish to initalize ...");
  // The places are measured before the first LayOut moves anything. Later layouts start from these
  // rectangles again, so repeated resizing does not add up.
  if (CWnd* title = GetDlgItem(IDC_THEME_TITLE_PLACE)) {
    title->GetWindowRect(&m_rcTitleTemplate);
    ScreenToClient(&m_rcTitleTemplate);
  }
  if (m_listThemes.GetSafeHwnd() != nullptr) {
    m_listThemes.GetWindowRect(&m_rcListTemplate);
    ScreenToClient(&m_rcListTemplate);
  }
  // Size and show messages that arrive during creation find this still FALSE and are ignored,
  // since the template places are not yet known.
  m_bInitialized = TRUE;
  LayOut();
  return TRUE;
}

// Fills the list from the shared theme records. m_bStopLoading, set by OnDestroy, ends the loop
// early and is also handed to the record loader.
void CAlbumThemeDlg::LoadThemes() {
  // The records are the program's, read once for every output; the page lists them with their
  // thumbnails.
  LoadAlbumThemeList(&m_bStopLoading);
  m_listThemes.ResetContent();
  for (INT_PTR i = 0; i < g_albumThemeList.GetSize() && !m_bStopLoading; ++i) {
    _ALBUM_THEME* theme = g_albumThemeList[i];
    // The picture is kept in the shared record, so a later page finds it loaded. A failed load
    // leaves the pointer null, and the next fill tries again.
    if (theme->pThumbnail == nullptr && theme->szThumbnailFile[0] != '\0') {
      auto* thumbnail = new CxImage;
      if (thumbnail->LoadScaled(theme->szThumbnailFile, kThumbWidth, kThumbHeight) && thumbnail->IsValid()) {
        theme->pThumbnail = thumbnail;
      } else {
        delete thumbnail;
      }
    }
    const int index = m_listThemes.AddString(theme->szThemeName);
    // The sorted list decides the position, so the index AddString returned is used and not i: a
    // name that sorts first gets 0 even when it is added last. The list only borrows the record.
    m_listThemes.SetItemDataPtr(index, theme);
  }
}

void CAlbumThemeDlg::CreateTitleCreditPages() {
  const CString program = GetProject()->Get_strExeFilePath();
  // The local type hides the member function Place inside this function. Each row ties a child
  // page to its effect list, placeholder, preview message and caption.
  struct Place {
    CAlbumTitleCreditPage& page;
    CFormatText list;
    int kind;
    UINT placeholder;
    UINT message;
    UINT caption;
  };
  const Place places[] = {
      {m_titlePage, "%s/title/titles.xml", 1, IDC_THEME_TITLE_PLACE, WM_TITLE_PREVIEW, IDS_TITLES_CAPTION},
      {m_creditPage, "%s/Credit/credits.xml", 0, IDC_THEME_CREDIT_PLACE, WM_CREDIT_PREVIEW,
       IDS_CREDITS_CAPTION},
  };
  for (const Place& place : places) {
    CString list;
    // With the program path "/opt/app" the title page's list is "/opt/app/title/titles.xml".
    list.Format(place.list, program.GetString());
    // Init hands over the list path and kind before the page's window is created.
    place.page.Init(list, place.kind);
    place.page.Create(IDD_TITLE_CREDIT_PAGE, this);
    if (CWnd* holder = GetDlgItem(place.placeholder)) {
      CRect rc;
      holder->GetWindowRect(&rc);
      ScreenToClient(&rc);
      // A first position only; Place later moves the placeholder and the page together.
      place.page.MoveWindow(&rc);
    }
    place.page.ShowWindow(SW_SHOW);
    place.page.SetNotifyMessage(place.message);
    place.page.SetCaption(place.caption);
  }
}

// Creates the host window and a first player. Returns 1 with a player and 0 without one; in the
// second case PlayEffectMovie asks again at each start and falls back to m_frames.
int CAlbumThemeDlg::CreateFlashWnd() {
  WriteLog("AlbumThemeDlg::CreateFlashWnd() begin to initalize ...");
  AtlAxWinInit();
  // The host has no parent and is never made visible. The movie reaches the page through m_pView,
  // which draws into the page's own DC.
  m_hFlashHost = ::CreateWindowEx(0, pictavo::com::kAxHostClassName, nullptr, 0, 0, 0, kMovieWidth,
                                  kMovieHeight, nullptr, nullptr, nullptr, nullptr);
  WriteLog("AlbumThemeDlg::CreateFlashWnd() begin to initalize (1)...");
  if (m_hFlashHost != nullptr) ::MoveWindow(m_hFlashHost, 0, 0, kMovieWidth, kMovieHeight, FALSE);
  WriteLog("AlbumThemeDlg::CreateFlashWnd() begin to initalize (2)...");
  HRESULT hr = CDVDProject::GetFlashInterface(&m_pFlash);
  WriteLog("AlbumThemeDlg::CreateFlashWnd() begin to initalize (3)..., hr = %08x", static_cast<unsigned>(hr));
  if (FAILED(hr) || m_pFlash == nullptr) return 0;
  long version = 0;
  hr = m_pFlash->FlashVersion(&version);
  WriteLog("AlbumThemeDlg::CreateFlashWnd() Check Flash Version, version = %08x, hr = %08x",
           static_cast<unsigned>(version), static_cast<unsigned>(hr));
  hr = m_pFlash->put_WMode(Bstr("transparent", 32));
  WriteLog("AlbumThemeDlg::CreateFlashWnd() begin to initalize (4)..., hr = %08x", static_cast<unsigned>(hr));
  // The results are or-ed for the last log line alone. One failure keeps the top bit set, so the
  // sum reads as failed, yet the function goes on and returns 1.
  HRESULT all = hr;
  hr = m_pFlash->put_ScaleMode(2);
  WriteLog("AlbumThemeDlg::CreateFlashWnd() begin to initalize (5)..., hr = %08x", static_cast<unsigned>(hr));
  all |= hr;
  hr = m_pFlash->put_Menu(FALSE);
  WriteLog("AlbumThemeDlg::CreateFlashWnd() begin to initalize (6)..., hr = %08x", static_cast<unsigned>(hr));
  all |= hr;
  all |= AtlAxAttachControl(m_pFlash, m_hFlashHost, nullptr);
  WriteLog("AlbumThemeDlg::CreateFlashWnd() finish to initalize ..., hr = %08x", static_cast<unsigned>(all));
  return 1;
}

// Starts a preview from the beginning, whichever source draws it. kTitle and kCredit need a
// non-null pText, because the branch without a player dereferences it; kTheme may pass null.
// Without a player lpszMovie is not used.
void CAlbumThemeDlg::PlayEffectMovie(LPCTSTR lpszMovie, const _ALBUM_TEXT_SETTINGS* pText,
                                     CThemePreviewFrames::Kind kind) {
  // Drops the previous player, view and frames and clears both text flags, so a caller that wants
  // a flag sets it after this method returns.
  StopPreview();
  IShockwaveFlash* flash = nullptr;
  if (SUCCEEDED(CDVDProject::GetFlashInterface(&flash)) && flash != nullptr) {
    flash->put_WMode(Bstr("transparent", 32));
    flash->put_ScaleMode(2);
    flash->put_Menu(FALSE);
    flash->put_Loop(FALSE);
    if (m_hFlashHost != nullptr) AtlAxAttachControl(flash, m_hFlashHost, nullptr);
    flash->LoadMovie(0, Bstr(lpszMovie != nullptr ? lpszMovie : "", 4096));
    flash->put_ScaleMode(2);
    if (pText != nullptr) {
      if (pText->szText[0] != '\0') SetMovieVariable(flash, "mytitle", pText->szText, 20480);
      if (SendsFontSize(pText->nFontSize)) {
        CString size;
        size.Format("%d", pText->nFontSize);
        SetMovieVariable(flash, "font_size", size, 64);
      }
      SetMovieVariable(flash, "backgroundColor", MovieColorText(pText->clrBackground), 64);
      SetMovieVariable(flash, "font_color", MovieColorText(pText->clrFont), 64);
    }
    // The view holds a reference of its own, which StopPreview releases apart from the player's. A
    // non-null m_pView is what makes PaintPreview draw the movie and not m_frames.
    if (FAILED(flash->QueryInterface(IID_IViewObjectEx, reinterpret_cast<void**>(&m_pView))))
      m_pView = nullptr;
    flash->Play();
    if (m_pFlash != nullptr) m_pFlash->Release();
    // The reference from GetFlashInterface passes to the member; StopPreview gives it back.
    m_pFlash = flash;
  } else {
    // No player: the data model draws what the movie would have shown.
    CDVDAlbumImage* album = m_pAlbum;
    const CString name = album != nullptr ? album->Get_strAlbumName() : CString();
    switch (kind) {
      case CThemePreviewFrames::Kind::kTheme:
        if (album != nullptr) m_frames.StartTheme(*album, album->GetAlbumEffect()->GetTheme());
        break;
      case CThemePreviewFrames::Kind::kTitle:
        m_frames.StartText(false, *pText, m_titlePage.GetDuration(), name);
        break;
      case CThemePreviewFrames::Kind::kCredit:
        m_frames.StartText(true, *pText, m_creditPage.GetDuration(), name);
        break;
      case CThemePreviewFrames::Kind::kNone:
        break;
    }
  }
  m_dwStartTick = GetTickCount();
  // Marks that no tick has been seen yet, so the first tick of a text preview writes the time
  // label whatever the elapsed time is.
  m_dwLastElapsed = static_cast<DWORD>(-1);
  m_nTimer = SetTimer(kPreviewTimer, 50, nullptr);
  // Shows the first picture at once instead of after the first 50 ms tick.
  DrawPreviewFrame();
}

// Can be called at any time and repeatedly, as each resource is tested and then zeroed. It paints
// nothing: the last picture stays on screen until someone draws again.
void CAlbumThemeDlg::StopPreview() {
  if (m_nTimer != 0 && GetSafeHwnd() != nullptr) KillTimer(m_nTimer);
  m_nTimer = 0;
  if (m_pFlash != nullptr) {
    m_pFlash->Stop();
    m_pFlash->Release();
    m_pFlash = nullptr;
  }
  if (m_pView != nullptr) {
    m_pView->Release();
    m_pView = nullptr;
  }
  m_frames.Stop();
  // The next theme picture has to be drawn at least once, even if the last one was the same.
  m_bStillShown = FALSE;
  // A flag left set would end the next preview at this one's duration.
  m_bTitlePreview = FALSE;
  m_bCreditPreview = FALSE;
}

CDVDAlbumImage* CAlbumThemeDlg::CurrentAlbum() {
  // A null album from a living editor is passed on as null; the page's own album counts only when
  // there is no editor.
  if (AlbumEditorDlg* editor = Editor()) return editor->GetCurrentImageAlbum();
  return m_pAlbum;
}

void CAlbumThemeDlg::ShowThemeName(const _ALBUM_THEME* pTheme) {
  CString label;
  // Kept in a named local because Format reads its characters through a bare pointer. If the
  // language file gives no text, "No Theme" stands in.
  const CString none = LoadLangString(IDS_NO_THEME);
  label.Format(LoadLangFormat(IDS_CURRENT_THEME), pTheme == nullptr || CAlbumEffect::IsThemeNone(pTheme)
                                                      ? (none.IsEmpty() ? "No Theme" : none.GetString())
                                                      : pTheme->szThemeName);
  SetDlgItemText(IDC_THEME_CURRENT, label);
}

// Matches records by address, not by name. A theme missing from the list clears the selection and
// is labelled like no theme.
void CAlbumThemeDlg::SelectTheme(const _ALBUM_THEME* pTheme) {
  int found = -1;
  for (int i = 0; pTheme != nullptr && i < m_listThemes.GetCount(); ++i)
    if (m_listThemes.GetItemDataPtr(i) == pTheme) found = i;
  // Setting the selection from code sends no LBN_SELCHANGE, so OnThemeSelChange does not run and
  // the album is not assigned the theme again.
  m_listThemes.SetCurSel(found);
  ShowThemeName(found >= 0 ? pTheme : nullptr);
}

void CAlbumThemeDlg::CommitPages() {
  // An album that left the project takes nothing: its records are gone with it.
  if (m_pAlbum != nullptr && GetProject()->IndexOfAlbum(m_pAlbum) < 0) {
    // The pages must let go of the records before SaveSettings is called below. This branch also
    // leaves m_pAlbum null, which callers have to expect.
    m_titlePage.ForgetSettings();
    m_creditPage.ForgetSettings();
    m_pAlbum = nullptr;
  }
  m_titlePage.SaveSettings();
  m_creditPage.SaveSettings();
}

void CAlbumThemeDlg::SetAlbum(CDVDAlbumImage* pAlbum) {
  // Without a window the album is only remembered; StartPreview fills the pages once the
  // initialized page is shown.
  if (GetSafeHwnd() == nullptr) {
    m_pAlbum = pAlbum;
    return;
  }
  // Must precede the assignment, because CommitPages checks the old m_pAlbum against the project.
  // For the same album nothing is saved and the pages are refilled from its records, so a caller
  // that wants to keep their edits commits first, as StartPreview does.
  if (pAlbum != m_pAlbum) CommitPages();
  m_pAlbum = pAlbum;
  if (pAlbum == nullptr) {
    StopPreview();
    m_titlePage.SetSettings(nullptr);
    m_creditPage.SetSettings(nullptr);
    // StopPreview leaves the old picture standing; this paints the empty box over it.
    DrawPreviewFrame();
    return;
  }
  SelectTheme(pAlbum->GetAlbumEffect()->GetTheme());
  // A hidden page gets its fields filled but starts no player and no timer; StartPreview does that
  // when it is shown.
  if (m_bVisible && m_bPageShow) {
    ApplyAlbumEffects(pAlbum);
  } else {
    m_titlePage.SetSettings(pAlbum->GetAlbumEffect()->GetTitleSettings(), pAlbum);
    m_creditPage.SetSettings(pAlbum->GetAlbumEffect()->GetCreditSettings(), pAlbum);
  }
}

// Fills both child pages and starts the theme's preview. m_pAlbum has to be this album already,
// since PlayEffectMovie reads it from there when it draws without a player.
void CAlbumThemeDlg::ApplyAlbumEffects(CDVDAlbumImage* pAlbum) {
  if (pAlbum == nullptr) return;
  CAlbumEffect* effect = pAlbum->GetAlbumEffect();
  m_titlePage.SetSettings(effect->GetTitleSettings(), pAlbum);
  m_creditPage.SetSettings(effect->GetCreditSettings(), pAlbum);
  const _ALBUM_THEME* theme = effect->GetTheme();
  PlayEffectMovie(theme != nullptr ? theme->szMovieFile : "", effect->GetThemeTextSettings(),
                  CThemePreviewFrames::Kind::kTheme);
}

void CAlbumThemeDlg::OnThemeSelChange() {
  const int selected = m_listThemes.GetCurSel();
  if (selected < 0) return;
  auto* theme = static_cast<_ALBUM_THEME*>(m_listThemes.GetItemDataPtr(selected));
  // GetItemDataPtr reports an error as -1, which a null test alone would let through.
  if (theme == nullptr || theme == reinterpret_cast<_ALBUM_THEME*>(-1)) return;
  CDVDAlbumImage* album = CurrentAlbum();
  if (album != nullptr) {
    // The editor may have moved to another album since the page was filled. The old album gets its
    // edits before the pages are pointed at the new one.
    if (album != m_pAlbum) {
      CommitPages();
      m_pAlbum = album;
    }
    album->SetAlbumTheme(theme);
    ShowThemeName(theme);
    // The editor's album list and the options page's timeline are refreshed at once, so that they
    // follow the new theme.
    if (AlbumEditorDlg* editor = Editor()) editor->GetAlbumList().Invalidate();
    if (auto* options = static_cast<AlbumOptionsOneDlg*>(GetWindowRegistry()->m_pAlbumOptionsOne);
        options != nullptr && options->GetSafeHwnd() != nullptr)
      options->RebuildTimeline();
    WriteLog("Album \"%s\" takes the theme \"%s\"", album->Get_strAlbumName().GetString(),
             theme->szThemeName);
  }
  // With no album this returns at once, and the selection in the list changes nothing.
  ApplyAlbumEffects(album);
}

// Off saves the pages and then stops; on makes the page follow the editor's album and restarts its
// theme. It also ends a running title or credit preview.
void CAlbumThemeDlg::StartPreview(BOOL bOn) {
  if (!m_bInitialized) return;
  if (!bOn) {
    CommitPages();
    StopPreview();
    return;
  }
  CDVDAlbumImage* album = CurrentAlbum();
  if (album != m_pAlbum) {
    // SetAlbum saves the old album's pages and starts the preview itself if the page is showing,
    // so nothing more is done here.
    SetAlbum(album);
    return;
  }
  if (album == nullptr) return;
  // The pages are filled again from the album's records: what they show goes there first.
  CommitPages();
  SelectTheme(album->GetAlbumEffect()->GetTheme());
  ApplyAlbumEffects(album);
}

void CAlbumThemeDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPropertyPage::OnShowWindow(bShow, nStatus);
  // Set before StartPreview, because SetAlbum reads it to decide whether to play.
  m_bVisible = bShow;
  StartPreview(bShow);
}

LRESULT CAlbumThemeDlg::OnPageShow(WPARAM wParam, LPARAM) {
  m_bPageShow = wParam != 0;
  // A page whose window is hidden stays stopped even when wParam asks for a start.
  StartPreview(m_bVisible && wParam != 0);
  return 0;
}

LRESULT CAlbumThemeDlg::OnAppActiveChanged(WPARAM wParam, LPARAM) {
  // Passes the activation on as a page show: 0 saves and stops, anything else restarts the theme.
  // Posted, so it runs after this handler has returned.
  PostMessage(WM_PAGE_SHOW, wParam, 0);
  return 1;
}

// Plays a page's selected effect with the settings the page holds now, without committing them to
// the album first.
void CAlbumThemeDlg::StartTextPreview(CAlbumTitleCreditPage& page, bool credits) {
  PlayEffectMovie(page.GetSelectedEffectFile(), &page.GetLocalSettings(),
                  credits ? CThemePreviewFrames::Kind::kCredit : CThemePreviewFrames::Kind::kTitle);
  // Set after the start, which stops whatever ran before and clears both flags.
  (credits ? m_bCreditPreview : m_bTitlePreview) = TRUE;
  m_strTime = ThemePreviewTimeText(0);
  SetDlgItemText(IDC_THEME_TIME, m_strTime);
}

LRESULT CAlbumThemeDlg::OnTitlePreview(WPARAM, LPARAM) {
  StartTextPreview(m_titlePage, false);
  return 0;
}

LRESULT CAlbumThemeDlg::OnCreditPreview(WPARAM, LPARAM) {
  StartTextPreview(m_creditPage, true);
  return 0;
}

// Paints the grey area, the black picture box and the current frame. DrawPreviewFrame and
// OnDrawItem both use it, so timer frames and window repaints look the same.
void CAlbumThemeDlg::PaintPreview(CDC* pDC, const CRect& area) {
  pDC->FillSolidRect(&area, kPreviewBack);
  const RECT box = PreviewLetterbox(area.Width(), area.Height());
  const CRect frame(box);
  pDC->FillSolidRect(&frame, RGB(0, 0, 0));
  if (m_pView != nullptr) {
    if (m_hFlashHost != nullptr)
      ::SetWindowPos(m_hFlashHost, nullptr, 0, 0, frame.Width(), frame.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    m_pView->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, pDC->GetSafeHdc(), &box, nullptr, nullptr,
                  0);
    return;
  }
  // The unsigned difference stays right when the tick counter wraps: a start at 0xFFFFFFF0 and a
  // tick at 0x10 give 32 ms.
  CxImage* picture = m_frames.Frame(GetTickCount() - m_dwStartTick, frame.Width(), frame.Height());
  // Without a frame the black box stays as the picture.
  if (picture == nullptr) return;
  const int w = static_cast<int>(picture->GetWidth());
  const int h = static_cast<int>(picture->GetHeight());
  // Frames are made at the box's size, a multiple of 4 wide: the few columns short are a quick
  // plain stretch; a box that changed under a running title is stretched smoothly.
  const bool nearly = frame.Width() - w < 4 && frame.Width() >= w && h == frame.Height();
  // For a box 427 wide, a frame of 424 with the same height is 3 short and stretched plainly. At a
  // box of 431 the gap is 7, so the stretch is smooth, as it is for a frame wider than the box.
  picture->Draw(pDC->GetSafeHdc(), box, nullptr, !nearly);
}

// Draws one frame off screen and copies it over, so the grey and black fills below the picture are
// never seen. Does nothing while the preview control has no area.
void CAlbumThemeDlg::DrawPreviewFrame() {
  CWnd* area = GetDlgItem(IDC_THEME_PREVIEW);
  if (area == nullptr) return;
  CRect rc;
  area->GetClientRect(&rc);
  if (rc.IsRectEmpty()) return;
  CClientDC dc(area);
  m_buffer.Create(rc.Width(), rc.Height(), 24, &dc);
  CDC memory;
  if (!memory.CreateCompatibleDC(&dc)) {
    WriteErrorLog("\nError while CreateCompatibleDC at AlbumThemeDlg");
    return;
  }
  CBitmap* old = memory.SelectObject(m_buffer.GetBitmap());
  PaintPreview(&memory, rc);
  dc.BitBlt(0, 0, rc.Width(), rc.Height(), &memory, 0, 0, SRCCOPY);
  // The buffer's bitmap outlives this DC and is sized again on the next frame, so it must not stay
  // selected.
  memory.SelectObject(old);
}

void CAlbumThemeDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kPreviewTimer) {
    CPropertyPage::OnTimer(nIDEvent);
    return;
  }
  if (GetDlgItem(IDC_THEME_PREVIEW) == nullptr ||
      (m_pView == nullptr && m_frames.GetKind() == CThemePreviewFrames::Kind::kNone))
    return;
  // A still theme picture is drawn once (repaints come through WM_DRAWITEM), so the page leaves
  // the UI thread idle between ticks.
  const bool still = m_pView == nullptr && m_frames.GetKind() == CThemePreviewFrames::Kind::kTheme;
  // A movie or a running title is drawn on every tick; a still theme only until m_bStillShown is
  // set. StopPreview and Place clear that flag to get another drawing.
  if (!still || !m_bStillShown) DrawPreviewFrame();
  if (still && !m_bStillShown) WriteLog("Theme page shows the theme's still picture");
  m_bStillShown = still;
  // A theme has no end and no running time; the rest is for title and credit previews.
  if (!m_bTitlePreview && !m_bCreditPreview) return;
  const DWORD elapsed = GetTickCount() - m_dwStartTick;
  // The label is rewritten only when the whole second changes: from 1980 to 2030 ms it is, from
  // 2030 to 2080 ms it is not.
  if (elapsed / 1000 != m_dwLastElapsed / 1000 || m_dwLastElapsed == static_cast<DWORD>(-1)) {
    m_strTime = ThemePreviewTimeText(elapsed);
    SetDlgItemText(IDC_THEME_TIME, m_strTime);
  }
  m_dwLastElapsed = elapsed;
  CAlbumTitleCreditPage& page = m_bTitlePreview ? m_titlePage : m_creditPage;
  // With a duration of 5 the preview ends at the first tick past 5000 ms. The flags choose the
  // page and the log word, so both are read before StopPreview clears them.
  if (elapsed > static_cast<DWORD>(page.GetDuration()) * 1000) {
    WriteLog("Theme page: %s preview ended after %u frames", m_bTitlePreview ? "title" : "credit",
             static_cast<unsigned>(m_frames.FramesShown()));
    StopPreview();
    // Comes back through OnPageShow and StartPreview, which start the album's theme again.
    PostMessage(WM_PAGE_SHOW, 1, 0);
  }
}

void CAlbumThemeDlg::OnSize(UINT nType, int cx, int cy) {
  CPropertyPage::OnSize(nType, cx, cy);
  // A minimized window reports a size of 0, which would collapse the layout.
  if (cx > 0 && cy > 0) LayOut();
}

// Narrower than the title column and the theme list need at their least, the page keeps that
// width and scrolls across, so that the list and its scroll bar stay whole.
void CAlbumThemeDlg::LayOut() {
  if (!m_bInitialized) return;
  // With a scroll bar 17 wide and borders of 1 this is 160 + 17 + 2 = 179. Place computes the same
  // least width and the two must agree.
  const int leastList = kThumbWidth + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXBORDER);
  const int leastColumn = std::max(m_titlePage.GetLeastWidth(), m_creditPage.GetLeastWidth());
  // The template's left margin counts on both sides: a margin of 10, a column of 300 and a list of
  // 179 need 499 plus the gap. The height of 0 sets no least height.
  const SIZE least{2 * m_rcTitleTemplate.left + leastColumn + kThemePageGap + leastList, 0};
  LayOutScrolling(m_hWnd, least, [this](int cx, int cy) { Place(cx, cy); });
}

// Moves every control to the places LayOutThemePage works out for this size. It gives up before
// moving anything if one of the main controls is missing.
void CAlbumThemeDlg::Place(int cx, int cy) {
  if (cx == 0 || cy == 0) return;
  CWnd* title = GetDlgItem(IDC_THEME_TITLE_PLACE);
  CWnd* credit = GetDlgItem(IDC_THEME_CREDIT_PLACE);
  CWnd* preview = GetDlgItem(IDC_THEME_PREVIEW);
  if (title == nullptr || credit == nullptr || preview == nullptr || m_listThemes.GetSafeHwnd() == nullptr)
    return;
  auto rectOf = [this](CWnd* wnd) {
    CRect rc;
    wnd->GetWindowRect(&rc);
    ScreenToClient(&rc);
    return rc;
  };
  // Only the preview's top and height come from its present position; the title column and the
  // list start from the template rectangles.
  const CRect p = rectOf(preview);
  // The list shows a whole thumbnail beside its scroll bar at the least.
  const int leastList = kThumbWidth + ::GetSystemMetrics(SM_CXVSCROLL) + 2 * ::GetSystemMetrics(SM_CXBORDER);
  const int leastColumn = std::max(m_titlePage.GetLeastWidth(), m_creditPage.GetLeastWidth());
  const ThemePageLayout layout =
      LayOutThemePage(cx, cy, m_rcTitleTemplate, m_rcListTemplate, p.top, p.Height(), leastColumn, leastList);
  const CRect pv(layout.preview);
  preview->MoveWindow(&pv);
  if (CWnd* label = GetDlgItem(IDC_THEME_PREVIEW_LABEL)) {
    const CRect rc = rectOf(label);
    label->MoveWindow(layout.labelX, rc.top, rc.Width(), rc.Height());
  }
  if (CWnd* time = GetDlgItem(IDC_THEME_TIME)) {
    const CRect rc = rectOf(time);
    // Right-aligned with the preview: a right edge at 500 and a width of 80 put the time at 420.
    // Its top and size stay as they are.
    time->MoveWindow(pv.right - rc.Width(), rc.top, rc.Width(), rc.Height());
  }
  title->MoveWindow(&layout.titlePage);
  credit->MoveWindow(&layout.creditPage);
  // Each child page covers its placeholder exactly, and OnEraseBkgnd leaves out the placeholder's
  // rectangle while that is visible.
  if (m_titlePage.GetSafeHwnd() != nullptr) m_titlePage.MoveWindow(&layout.titlePage);
  if (m_creditPage.GetSafeHwnd() != nullptr) m_creditPage.MoveWindow(&layout.creditPage);
  m_listThemes.MoveWindow(&layout.list);
  // The preview has moved or changed size, so a still picture has to be drawn again on the next
  // tick.
  m_bStillShown = FALSE;
  if (CWnd* current = GetDlgItem(IDC_THEME_CURRENT)) {
    const CRect rc = rectOf(current);
    current->MoveWindow(layout.list.left, rc.top, layout.list.right - layout.list.left, rc.Height());
  }
  Invalidate();
}

void CAlbumThemeDlg::OnDestroy() {
  m_bStopLoading = TRUE;
  // Done while the window still exists, so the timer can be killed, and before the host window
  // that the player is attached to is destroyed.
  StopPreview();
  if (m_hFlashHost != nullptr) {
    ::DestroyWindow(m_hFlashHost);
    m_hFlashHost = nullptr;
  }
  CPropertyPage::OnDestroy();
}

HBRUSH CAlbumThemeDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
  // The brush exists only from OnInitDialog on; until then the default colours stand.
  if (pWnd == nullptr || m_brushPage.GetSafeHandle() == nullptr || nCtlColor != CTLCOLOR_STATIC) return brush;
  char className[16] = {};
  ::GetClassName(pWnd->GetSafeHwnd(), className, sizeof className);
  const CString cls(className);
  // Labels, check boxes and group boxes take the page's colour. Read-only edit fields also ask as
  // CTLCOLOR_STATIC, and the class test leaves them their default brush.
  if (cls.CompareNoCase("Static") == 0 || cls.CompareNoCase("Button") == 0) {
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(m_brushPage.GetSafeHandle());
  }
  return brush;
}

// Fills only what no listed control covers, so the preview and the list do not flash on a repaint.
// A hidden control is not left out, and its place gets the page colour.
BOOL CAlbumThemeDlg::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  for (UINT id : {IDC_THEME_PREVIEW, IDC_THEME_TITLE_PLACE, IDC_THEME_CREDIT_PLACE, IDC_THEME_PREVIEW_LABEL,
                  IDC_THEME_CURRENT, IDC_THEME_LIST}) {
    CWnd* control = GetDlgItem(id);
    if (control == nullptr || !control->IsWindowVisible()) continue;
    CRect rc;
    control->GetWindowRect(&rc);
    ScreenToClient(&rc);
    pDC->ExcludeClipRect(&rc);
  }
  pDC->FillSolidRect(&client, GetSkinColor(SKIN_COLOR_ORGANIZE_PAGE_2));
  return TRUE;
}

void CAlbumThemeDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // Other owner-drawn controls go to the base class, which passes the theme list's items to
  // CThemeListBox::DrawItem.
  if (nIDCtl != IDC_THEME_PREVIEW) {
    CPropertyPage::OnDrawItem(nIDCtl, lpDrawItemStruct);
    return;
  }
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  // Repaints an uncovered preview between ticks; this is why OnTimer may draw a still picture just
  // once.
  PaintPreview(dc, CRect(lpDrawItemStruct->rcItem));
}

void CAlbumThemeDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CPropertyPage::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

LRESULT CAlbumThemeDlg::OnPrepareProjectSave(WPARAM, LPARAM) {
  // The title and credit edits may so far exist only in the child pages, so they go into the
  // album's records before the save.
  CommitPages();
  return 1;
}

LRESULT CAlbumThemeDlg::OnProjectReloaded(WPARAM, LPARAM) {
  // The records the pages point into went with the old project: forget them, write nothing.
  StopPreview();
  m_titlePage.ForgetSettings();
  m_creditPage.ForgetSettings();
  // CommitPages then has no stale album to look up, and the next StartPreview takes the editor's
  // album through SetAlbum as a new one.
  m_pAlbum = nullptr;
  return 1;
}

LRESULT CAlbumThemeDlg::OnLanguageChanged(WPARAM, LPARAM) {
  m_titlePage.ShowEnableCheck(FALSE);
  m_creditPage.ShowEnableCheck(FALSE);
  TranslateDialog(m_hWnd, IDD_ALBUM_THEME);
  // Posted, so the captions and effect names are set after this handler and the translation of the
  // template are finished.
  PostMessage(WM_THEME_RELABEL, 0, 0);
  Invalidate();
  return 1;
}

LRESULT CAlbumThemeDlg::OnThemeRelabel(WPARAM, LPARAM) {
  m_titlePage.SetCaption(IDS_TITLES_CAPTION);
  m_creditPage.SetCaption(IDS_CREDITS_CAPTION);
  m_titlePage.ShowEnableCheck(TRUE);
  m_creditPage.ShowEnableCheck(TRUE);
  m_titlePage.RelabelEffects();
  m_creditPage.RelabelEffects();
  // The translated template's label has no name in it: the album's theme is named again.
  CDVDAlbumImage* album = CurrentAlbum();
  // Only the label is rewritten; the list's selection and the album stay as they are.
  ShowThemeName(album != nullptr ? album->GetAlbumEffect()->GetTheme() : nullptr);
  return 1;
}
