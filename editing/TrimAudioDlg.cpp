/*
 * Plays a clip through a DirectShow graph in a dialog and lets the user choose which part of it is
 * used. OnInitDialog loads the trim points, builds the graph and seeks to the start. After that,
 * button presses arrive in OnTrimButton, bar clicks in OnSeekBarClick, and a timer drives
 * PositionTick during playback. Three units meet here: the selection is in milliseconds, the graph
 * and m_llDuration use 100-ns units, and the bar position is a whole percent. The graph pointers
 * can be null while the window is open, so methods test them before use.
 */
#include "editing/TrimAudioDlg.h"

#include <algorithm>
#include <cstdarg>

#include "editing/TrimAudioMath.h"
#include "modules/buttonbar/CoolButtonBar.h"
#include "modules/data/AudioSource.h"
#include "modules/data/GraphBuilderCB.h"
#include "modules/log/Log.h"
#include "platform/base/Utf8.h"
#include "platform/com/Com.h"
#include "platform/media/FilterGraph.h"
#include "platform/mfc/Dc.h"
#include "platform/user/Metrics.h"
#include "services/LangFormat.h"
#include "services/LanguageFile.h"
#include "services/SkinMinor.h"

#define IDS_TRIM_BAR_TIP 245

namespace {

constexpr UINT_PTR kPositionTimer = 55;
// COLORREF keeps red in the low byte, so this is red 0xEC, green 0xE9, blue 0xD8. The dialog's
// background and the path texts share it, so the texts blend in.
constexpr COLORREF kFace = 0xD8E9EC;

// Failures of the player are for the developer, not the user: they go to the error log, which is
// where this program's debugger output lands.
void DebugOutputValues(CFormatText format, ...) {
  va_list args;
  va_start(args, format);
  CString text;
  text.FormatV(format, args);
  va_end(args);
  // Drops the line breaks that callers put around their messages.
  text.Trim();
  // The finished text is passed as an argument, not as the format, so a percent sign in a file
  // path is not read as a conversion.
  WriteErrorLog("%s", text.GetString());
}

template <class... Args>
void DebugOutput(FormatFor<Args...> format, const Args&... args) {
  DebugOutputValues(format, FormatValue(args)...);
}

// Clears the caller's own pointer through the reference, so a second call on the same member does
// nothing. ReleaseGraph depends on this, because it runs more than once.
template <class T>
void ReleaseInterface(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CTrimAudioDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(WM_TRIM_GRAPH_EVENT, OnGraphEvent)
ON_MESSAGE(WM_SEEKBAR_CLICK, OnSeekBarClick)
ON_MESSAGE(WM_SEEKBAR_GET_BITMAPS, OnSeekBarGetBitmaps)
ON_MESSAGE(WM_TRIM_BUTTON, OnTrimButton)
END_MESSAGE_MAP()

CTrimAudioDlg::CTrimAudioDlg(_AUDIO_SOURCE* pSource, BOOL bPlayAtOnce, CWnd* pParent)
    : CDialog(IDD_TRIM_AUDIO, pParent), m_bPlayAtOnce(bPlayAtOnce), m_pSource(pSource) {
  m_pSite = new CGraphBuilderCB(0);
  // The dialog's own reference, given back in the destructor. It keeps the site alive when
  // RenderAudioFile detaches it from the graph.
  m_pSite->AddRef();
}

CTrimAudioDlg::~CTrimAudioDlg() {
  ReleaseGraph();
  m_pSite->Release();
}

void CTrimAudioDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TRIM_BANNER, m_banner);
  DDX_Control(pDX, IDC_TRIM_TIME, m_led);
  DDX_Text(pDX, IDC_TRIM_PATH, m_strPath);
}

// Gives 0 without a record, which the percent functions accept as a length.
int64_t CTrimAudioDlg::LengthMs() const {
  return m_pSource != nullptr ? m_pSource->nSourceLength : 0;
}

BOOL CTrimAudioDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  TranslateDialog(m_hWnd, IDD_TRIM_AUDIO);
  m_brush.CreateSolidBrush(kFace);
  // The length divides every bar position: a clip without one cannot be trimmed.
  if (m_pSource == nullptr || m_pSource->nSourceLength <= 0) {
    CString text;
    text.Format(TranslateDictionaryFormat("The length of %s is not known, so it cannot be trimmed."),
                m_pSource != nullptr ? m_pSource->strPathName.GetString() : "");
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    // No graph exists yet at this point, so the release calls in OnDestroy find only null
    // pointers.
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CSkinMinor* skin = GetSkinMinor();
  if (skin != nullptr) m_banner.SetBitmap(skin->GetDialogHintBitmap(7));

  // The button bar belongs to the skin, not to this dialog. It is attached only while it has no
  // window; otherwise another window is using it and this dialog runs without it.
  CCoolButtonBar* bar = skin != nullptr ? skin->m_pAudioTrimButton : nullptr;
  if (bar != nullptr && bar->GetSafeHwnd() == nullptr && bar->SubclassDlgItem(IDC_TRIM_BAR, this)) {
    bar->SetNotifyMessage(m_hWnd, WM_TRIM_BUTTON);
    bar->EnableToolTip(IDS_TRIM_BAR_TIP);
    // The skin's bar is as wide as its picture: a wider window would show an empty stretch.
    bar->SetWindowPos(nullptr, 0, 0, bar->GetSize().cx, bar->GetSize().cy, SWP_NOMOVE | SWP_NOZORDER);
  }

  // The placeholder control marks where the seek bar goes. Its screen rectangle must be converted
  // to client coordinates before it can position a child window.
  CRect place;
  if (CWnd* placeholder = GetDlgItem(IDC_TRIM_SEEK_PLACE)) {
    placeholder->GetWindowRect(&place);
    ScreenToClient(&place);
  }
  m_seekBar.Create(nullptr, WS_CHILD | WS_VISIBLE | SS_NOTIFY, place, this, IDC_TRIM_SEEK_BAR);
  const trim_math::Selection selection =
      trim_math::InitialSelection(m_pSource->nTrimStart, m_pSource->nTrimEnd, LengthMs());
  m_nSelStart = selection.start;
  m_nSelEnd = selection.end;
  // The bar's range fields are in milliseconds, whereas its m_nPos is a percent.
  m_seekBar.m_nRangeTotal = static_cast<unsigned int>(LengthMs());
  m_seekBar.m_nRangeStart = static_cast<unsigned int>(m_nSelStart);
  m_seekBar.m_nRangeEnd = static_cast<unsigned int>(m_nSelEnd);

  m_led.m_clrBackground = RGB(0, 0, 0);
  m_led.m_clrLed = 0xC8C8C8;
  // Unlit segments drawn at all make every digit of this small display read as an 8.
  m_led.m_bShowUnlit = 0;
  m_led.m_bApplyMargin = 0;
  m_led.m_nMargin = 6;
  m_led.m_bEditable = 0;

  m_strPath = m_pSource->strPathName;
  // S_FALSE, meaning COM was already initialized on this thread, counts as success and also needs
  // its CoUninitialize. A failed call must not be balanced, hence the flag.
  m_bComInitialized = SUCCEEDED(CoInitialize(nullptr));
  // Each query runs only if the one before it succeeded, so hr ends up holding the first failure.
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(&m_pGraph));
  if (SUCCEEDED(hr)) hr = m_pGraph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_pControl));
  if (SUCCEEDED(hr)) hr = m_pGraph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_pEvent));
  if (SUCCEEDED(hr)) hr = m_pGraph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_pSeeking));
  if (SUCCEEDED(hr)) hr = m_pGraph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&m_pAudio));
  if (FAILED(hr)) {
    // Drops whichever interfaces were obtained. The dialog stays open with null pointers, and the
    // play, seek and set-point actions then do nothing.
    ReleaseGraph();
    DebugOutput("Failed to initialize DirectShow!  hr=0x%x\r\n", static_cast<unsigned>(hr));
    UpdateData(FALSE);
    return FALSE;
  }
  m_nPlayState = kStopped;
  if (FAILED(RenderAudioFile())) {
    EnableBarButton(kPlay, FALSE);
    MessageBeep(0);
    UpdateData(FALSE);
    return FALSE;
  }
  EnableBarButton(kPlay, TRUE);
  CString title;
  title.Format("Trim Audio - %s", m_strPath.GetString());
  SetWindowText(title);

  // The percent is cut to a whole number: a start of 1,000 ms in a 200,000 ms clip puts the bar at
  // 0.
  m_seekBar.m_nPos = static_cast<unsigned int>(trim_math::PercentOf(m_nSelStart, LengthMs()));
  m_llDuration = 0;
  m_seekBar.EnableWindow(FALSE);
  if (m_pSeeking != nullptr) {
    // The duration comes from the record's length and is not asked of the graph: 200,000 ms
    // becomes 2,000,000,000 units.
    m_llDuration = LengthMs() * trim_math::kUnitsPerMs;
    m_seekBar.EnableWindow(m_llDuration > 0);
  }
  // The stored start itself, not the bar's whole percent of it: 1.000 s shows as 00:01.00.
  SeekToTime(m_nSelStart);
  UpdateData(FALSE);
  // Posted rather than sent, so playback starts only after this method has returned and messages
  // are being handled.
  if (m_bPlayAtOnce) PostMessage(WM_TRIM_BUTTON, kPlay, 0);
  return TRUE;
}

// Builds the playback graph for m_strPath and then asks for event messages. A failure to register
// the window is returned like a failed render, and the caller disables Play for either.
HRESULT CTrimAudioDlg::RenderAudioFile() {
  if (m_pGraph == nullptr || m_pEvent == nullptr) return E_NOINTERFACE;
  IObjectWithSite* site = nullptr;
  if (SUCCEEDED(m_pGraph->QueryInterface(IID_IObjectWithSite, reinterpret_cast<void**>(&site))))
    site->SetSite(m_pSite);
  // RenderFile takes a wide string, so the UTF-8 path is converted first.
  const HRESULT hr = m_pGraph->RenderFile(pictavo::utf8::ToWide(m_strPath.View()).c_str(), nullptr);
  if (site != nullptr) {
    // The site serves only while the graph is being built. Clearing it makes the graph let go of
    // it, and Release then gives back the reference from QueryInterface.
    site->SetSite(nullptr);
    site->Release();
  }
  if (FAILED(hr)) {
    DebugOutput("*** Failed(%08lx) in RenderFile(%s)!\r\n", static_cast<unsigned long>(hr),
                m_strPath.GetString());
    return hr;
  }
  return m_pEvent->SetNotifyWindow(reinterpret_cast<OAHWND>(m_hWnd), WM_TRIM_GRAPH_EVENT, 0);
}

// The state changes only when the graph accepts the call, so m_nPlayState keeps its old value
// after a failure. Pause and Stop follow the same rule.
HRESULT CTrimAudioDlg::Run() {
  if (m_pControl == nullptr) return E_NOINTERFACE;
  const HRESULT hr = m_pControl->Run();
  if (SUCCEEDED(hr))
    m_nPlayState = kRunning;
  else
    DebugOutput("\r\n*** Failed(%08lx) in Run()!\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// Succeeds without touching the graph when it is stopped or already paused.
HRESULT CTrimAudioDlg::Pause() {
  if (m_pControl == nullptr) return E_NOINTERFACE;
  if (m_nPlayState != kRunning) return S_OK;
  const HRESULT hr = m_pControl->Pause();
  if (SUCCEEDED(hr))
    m_nPlayState = kPaused;
  else
    DebugOutput("\r\n*** Failed(%08lx) in Pause()!\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// A null control is tested first, which lets ReleaseGraph call this after the interfaces are gone.
HRESULT CTrimAudioDlg::Stop() {
  if (m_pControl == nullptr) return E_NOINTERFACE;
  if (m_nPlayState == kStopped) return S_OK;
  const HRESULT hr = m_pControl->Stop();
  if (SUCCEEDED(hr))
    m_nPlayState = kStopped;
  else
    DebugOutput("\r\n*** Failed(%08lx) in Stop()!\r\n", static_cast<unsigned long>(hr));
  return hr;
}

// Kills a running timer first, so m_nTimer always refers to the current one. The 10 ms interval
// matches the hundredths on the time display.
void CTrimAudioDlg::StartTimer() {
  KillPositionTimer();
  m_nTimer = SetTimer(kPositionTimer, 10, nullptr);
}

// The window test matters for the destructor, which gets here when the window may no longer exist.
void CTrimAudioDlg::KillPositionTimer() {
  if (m_nTimer != 0 && m_hWnd != nullptr) KillTimer(m_nTimer);
  m_nTimer = 0;
}

void CTrimAudioDlg::EnableBarButton(int nButton, BOOL bEnable) {
  CSkinMinor* skin = GetSkinMinor();
  CCoolButtonBar* bar = skin != nullptr ? skin->m_pAudioTrimButton : nullptr;
  // The bar is shared through the skin, so its buttons are changed only while it sits in this
  // dialog.
  if (bar == nullptr || bar->GetSafeHwnd() == nullptr || bar->GetParent() != this) return;
  if (bEnable)
    bar->EnableButton(nButton);
  else
    bar->DisableButton(nButton);
}

// The bar holds its own copy of the trim range. Call this after changing m_nSelStart or m_nSelEnd,
// or the bar keeps drawing the old range.
void CTrimAudioDlg::RepaintSeekBar() {
  m_seekBar.m_nRangeStart = static_cast<unsigned int>(m_nSelStart);
  m_seekBar.m_nRangeEnd = static_cast<unsigned int>(m_nSelEnd);
  if (m_seekBar.GetSafeHwnd() != nullptr) m_seekBar.Invalidate(FALSE);
}

// Starts from a stop and also resumes from a pause, since Run serves both. If Run fails, the
// buttons and the timer stay as they were.
void CTrimAudioDlg::OnPlay() {
  if (FAILED(Run())) return;
  EnableBarButton(kPlay, FALSE);
  EnableBarButton(kStop, TRUE);
  EnableBarButton(kPause, TRUE);
  StartTimer();
}

// Works as a toggle: paused resumes, running pauses, and stopped does nothing.
void CTrimAudioDlg::OnPauseButton() {
  if (m_nPlayState == kPaused) {
    Run();
    StartTimer();
    EnableBarButton(kPause, TRUE);
    EnableBarButton(kPlay, FALSE);
  } else if (m_nPlayState == kRunning) {
    KillPositionTimer();
    Pause();
    EnableBarButton(kPause, FALSE);
    EnableBarButton(kPlay, TRUE);
  }
}

// Stops playback and rewinds to the trim start, not to the start of the file. The buttons are
// reset before the null test, so they change even without a graph.
void CTrimAudioDlg::OnStop() {
  KillPositionTimer();
  Stop();
  EnableBarButton(kPlay, TRUE);
  EnableBarButton(kStop, FALSE);
  EnableBarButton(kPause, FALSE);
  if (m_pControl == nullptr || m_pSeeking == nullptr) return;
  OAFilterState state = State_Stopped;
  // Waits up to 500 ms for the stop to complete before the position is changed.
  HRESULT hr = m_pControl->GetState(500, &state);
  if (FAILED(hr)) DebugOutput("Failed to read graph state!  hr=0x%x\r\n", static_cast<unsigned>(hr));
  LONGLONG at = m_nSelStart * trim_math::kUnitsPerMs;
  m_pSeeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  // Lets the graph prepare the data at the new position and then stop again.
  hr = m_pControl->StopWhenReady();
  if (FAILED(hr)) DebugOutput("Failed in StopWhenReady!  hr=0x%x\r\n", static_cast<unsigned>(hr));
  // Brings the bar and the display to the new position. After a successful Stop the state is
  // kStopped, so this tick cannot call OnStop again.
  PositionTick();
}

// Moves playback to the bar's percent: 25 in a clip of 2,000,000,000 units seeks to 500,000,000,
// shown as 00:50.00.
void CTrimAudioDlg::SeekToBar() {
  if (m_pControl == nullptr || m_pSeeking == nullptr) return;
  LONGLONG at = trim_math::PositionAtPercent(m_llDuration, static_cast<int>(m_seekBar.m_nPos));
  m_pSeeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  ShowTime(at);
}

// Writes the display directly because ShowTime treats 0 as a request for the graph's position. The
// bar is not moved; callers set it themselves.
void CTrimAudioDlg::SeekToTime(int64_t ms) {
  if (m_pControl == nullptr || m_pSeeking == nullptr) return;
  LONGLONG at = ms * trim_math::kUnitsPerMs;
  m_pSeeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  m_led.SetText(trim_math::FormatPosition(at));
}

// A position of 0 is replaced by the graph's current position when that can be read; any other
// value is shown as given.
void CTrimAudioDlg::ShowTime(int64_t position) {
  if (position == 0 && m_pSeeking != nullptr) {
    LONGLONG now = 0;
    if (SUCCEEDED(m_pSeeking->GetCurrentPosition(&now))) position = now;
  }
  m_led.SetText(trim_math::FormatPosition(position));
}

// Follows playback and ends it at the trim end, which may lie well before the end of the file.
// When the graph is not running and stands at or past the trim end, the bar and display are left
// alone.
void CTrimAudioDlg::PositionTick() {
  if (m_pSeeking == nullptr) return;
  LONGLONG position = 0;
  if (FAILED(m_pSeeking->GetCurrentPosition(&position))) return;
  if (position < m_nSelEnd * trim_math::kUnitsPerMs) {
    // Multiplies before dividing, in 64 bits: 500,000,000 * 100 / 2,000,000,000 gives 25. The test
    // avoids dividing by a zero duration.
    m_seekBar.SetPos(m_llDuration > 0 ? static_cast<unsigned int>(position * 100 / m_llDuration) : 0);
    ShowTime(position);
  } else if (m_nPlayState == kRunning) {
    OnStop();
    RepaintSeekBar();
  }
}

void CTrimAudioDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kPositionTimer) PositionTick();
  CDialog::OnTimer(nIDEvent);
}

LRESULT CTrimAudioDlg::OnGraphEvent(WPARAM, LPARAM) {
  if (m_pEvent == nullptr) return 0;
  long code = 0;
  LONG_PTR one = 0, two = 0;
  // Takes events until none is waiting; the timeout of 0 makes GetEvent return at once. m_pEvent
  // is read afresh each round because ReleaseGraph sets it to null.
  while (m_pEvent != nullptr && SUCCEEDED(m_pEvent->GetEvent(&code, &one, &two, 0))) {
    // Covers a file that finishes before a timer tick has seen the trim end.
    if (code == EC_COMPLETE && m_pSeeking != nullptr) OnStop();
    // Each event fetched must have its parameters freed, whether or not it was handled.
    if (m_pEvent != nullptr) m_pEvent->FreeEventParams(code, one, two);
  }
  return 0;
}

LRESULT CTrimAudioDlg::OnSeekBarClick(WPARAM, LPARAM) {
  SeekToBar();
  return 0;
}

// The message is sent, so the seek is done on return. The handler reads the bar's m_nPos and
// ignores the percent passed along, so the limit of 100 set here holds.
void CTrimAudioDlg::ClickBar(unsigned int percent) {
  m_seekBar.SetPos(std::min(percent, 100u));
  SendMessage(WM_SEEKBAR_CLICK, percent, 0);
}

// Lends the skin's bitmap handles to the bar; the skin's objects still own them. Without a skin
// the structure is left unchanged.
LRESULT CTrimAudioDlg::OnSeekBarGetBitmaps(WPARAM, LPARAM lParam) {
  auto* bitmaps = reinterpret_cast<CSeekBarBitmaps*>(lParam);
  CSkinMinor* skin = GetSkinMinor();
  if (bitmaps == nullptr || skin == nullptr) return 0;
  const CSkinMiscBitmaps& misc = skin->GetMiscBitmaps();
  bitmaps->hTrack = static_cast<HBITMAP>(misc.m_bmpSeekTrack.GetSafeHandle());
  bitmaps->hRange = static_cast<HBITMAP>(misc.m_bmpSeekRange.GetSafeHandle());
  bitmaps->hThumb = static_cast<HBITMAP>(misc.m_bmpSeekThumb.GetSafeHandle());
  return 0;
}

// Button presses, the commands from OnCommand and the posted play request all meet here, with the
// button's index in wParam.
LRESULT CTrimAudioDlg::OnTrimButton(WPARAM wParam, LPARAM) {
  CSkinMinor* skin = GetSkinMinor();
  if (CCoolButtonBar* bar = skin != nullptr ? skin->m_pAudioTrimButton : nullptr;
      bar != nullptr && bar->GetSafeHwnd() != nullptr && bar->GetParent() == this) {
    bar->UpdateWindow();
    bar->Invalidate(TRUE);
  }
  const int64_t length = LengthMs();
  const bool graph = m_pControl != nullptr && m_pSeeking != nullptr;
  switch (static_cast<int>(wParam)) {
    // The bar gives the new start: at 33 in a 200,000 ms clip it is 66,000 ms. Both ends are
    // copied back because WithStart may move the end as well.
    case kSetStart: {
      if (!graph) break;
      const auto s = trim_math::WithStart(
          {m_nSelStart, m_nSelEnd},
          trim_math::TimeAtPercent(m_llDuration / trim_math::kUnitsPerMs, static_cast<int>(m_seekBar.m_nPos)),
          length);
      m_nSelStart = s.start;
      m_nSelEnd = s.end;
      RepaintSeekBar();
      break;
    }
    case kSetEnd: {
      if (!graph) break;
      const auto s = trim_math::WithEnd(
          {m_nSelStart, m_nSelEnd},
          trim_math::TimeAtPercent(m_llDuration / trim_math::kUnitsPerMs, static_cast<int>(m_seekBar.m_nPos)),
          length);
      m_nSelStart = s.start;
      m_nSelEnd = s.end;
      // After the end is set, bar and playback return to the start, ready to play the new
      // selection.
      m_seekBar.SetPos(static_cast<unsigned int>(trim_math::PercentOf(m_nSelStart, length)));
      SeekToTime(m_nSelStart);
      RepaintSeekBar();
      break;
    }
    case kPlay:
      OnPlay();
      break;
    case kPause:
      OnPauseButton();
      break;
    case kStop:
      OnStop();
      break;
    // Pressing this again while the bar stands on the trim point goes to the clip's beginning, and
    // the next press returns.
    case kGoToStart: {
      const int percent = trim_math::GoToStart(static_cast<int>(m_seekBar.m_nPos), m_nSelStart, length);
      m_seekBar.SetPos(static_cast<unsigned int>(percent));
      // On the trim point the time shown is the point's own, not its rounded percent's.
      if (percent == trim_math::PercentOf(m_nSelStart, length))
        SeekToTime(m_nSelStart);
      else
        SeekToBar();
      RepaintSeekBar();
      break;
    }
    case kGoToEnd: {
      const int percent = trim_math::GoToEnd(static_cast<int>(m_seekBar.m_nPos), m_nSelEnd, length);
      m_seekBar.SetPos(static_cast<unsigned int>(percent));
      if (percent == trim_math::PercentOf(m_nSelEnd, length))
        SeekToTime(m_nSelEnd);
      else
        SeekToBar();
      RepaintSeekBar();
      break;
    }
    default:
      break;
  }
  return 0;
}

BOOL CTrimAudioDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id >= IDC_TRIM_SET_START && id <= IDC_TRIM_GOTO_END) {
    // Relies on the command ids running in the same order as the Button enum: 1420 - 1418 = 2,
    // which is kPlay.
    SendMessage(WM_TRIM_BUTTON, id - IDC_TRIM_SET_START, 0);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// Can be called repeatedly. Event messages are switched off first so the window gets no more of
// them, and Stop must come before m_pControl is released because it needs that pointer.
void CTrimAudioDlg::ReleaseGraph() {
  if (m_pEvent != nullptr) m_pEvent->SetNotifyWindow(0, 0, 0);
  ReleaseInterface(m_pEvent);
  KillPositionTimer();
  Stop();
  ReleaseInterface(m_pControl);
  ReleaseInterface(m_pSeeking);
  ReleaseInterface(m_pGraph);
  ReleaseInterface(m_pAudio);
}

void CTrimAudioDlg::OnOK() {
  // Writes back only for a clip with a known length, the same condition under which OnInitDialog
  // sets up a selection.
  if (m_pSource != nullptr && m_pSource->nSourceLength > 0) {
    m_pSource->nTrimStart = static_cast<int>(m_nSelStart);
    m_pSource->nTrimEnd = static_cast<int>(m_nSelEnd);
  }
  // OnStop uses the control and seeking interfaces, so it comes before ReleaseGraph.
  OnStop();
  ReleaseGraph();
  CDialog::OnOK();
}

void CTrimAudioDlg::OnCancel() {
  OnStop();
  ReleaseGraph();
  CDialog::OnCancel();
}

// Paints the whole background here, since OnEraseBkgnd only reports that erasing is done.
void CTrimAudioDlg::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kFace);
}

// The background colour goes behind the letters and the returned brush fills the rest of the
// control. The brush stays owned by m_brush, so it must live as long as the window.
HBRUSH CTrimAudioDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  const int id = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
  if (id == IDC_TRIM_PATH_LABEL || id == IDC_TRIM_PATH) {
    pDC->SetBkColor(kFace);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
  }
  return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// The graph's interfaces must be released before CoUninitialize. They are null afterwards, so the
// destructor's own ReleaseGraph makes no COM calls.
void CTrimAudioDlg::OnDestroy() {
  ReleaseGraph();
  if (m_bComInitialized) CoUninitialize();
  m_bComInitialized = FALSE;
  KillPositionTimer();
  m_brush.DeleteObject();
  CDialog::OnDestroy();
}
