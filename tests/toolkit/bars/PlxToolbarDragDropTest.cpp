// Toolbar button drag data, drag endings and command usage counts: a button survives the trip
// through the drag data, data naming another class makes nothing, drop targets refuse outside
// customize mode, only a drop off every bar deletes a dragged button, and usage shares decide
// which commands are rarely used.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/MemFile.h"
#include "platform/display/Display.h"
#include "platform/user/Display.h"
#include "tests/toolkit/bars/TwinBarsFrame.h"
#include "toolkit/bars/PlxToolBar.h"
#include "toolkit/core/PlxUserTools.h"

namespace {

// A persistent class that is no button, as foreign drag data would name.
class CNotAButton : public CObject {
  DECLARE_SERIAL(CNotAButton)

 public:
  static int s_made;
  // A class made by DECLARE_SERIAL builds its objects through this default constructor, so an
  // object read from drag data would raise the count just as one declared in a test does.
  CNotAButton() { ++s_made; }
  void Serialize(CArchive&) override {}
};
int CNotAButton::s_made = 0;
IMPLEMENT_SERIAL(CNotAButton, CObject, 1)

HGLOBAL Block(const std::vector<BYTE>& bytes) {
  // The block is not freed here: the tests hand the handle on to CacheGlobalData. The copy has to
  // sit between lock and unlock, since a moveable block has no fixed address outside them.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// Writes the class record before the object's own fields, so a reader learns which class is named
// before it reads any of the object.
std::vector<BYTE> Archived(CObject& object) {
  CMemFile file;
  {
    // The inner scope ends the archive before the length is read. Its destructor flushes the
    // archive's buffer; without that the file could still be short.
    CArchive ar(&file, CArchive::store);
    ar.WriteClass(object.GetRuntimeClass());
    object.Serialize(ar);
  }
  const UINT size = static_cast<UINT>(file.GetLength());
  // Detach hands the buffer to the caller and leaves the file empty, so the length has to be taken
  // first and the bytes released with free() once they are copied.
  BYTE* bytes = file.Detach();
  std::vector<BYTE> out(bytes, bytes + size);
  free(bytes);
  return out;
}

}  // namespace

TEST(ToolbarDragData, AButtonRoundTripsAndForeignClassesAreRefused) {
  CPlxToolbarButton button(57603, 2, "Save");
  button.m_bText = TRUE;
  COleDataSource data;
  ASSERT_TRUE(button.PrepareDrag(data));
  COleDataObject object;
  object.Attach(&data);
  ASSERT_TRUE(object.IsDataAvailable(CPlxToolbarButton::GetClipboardFormat()));
  CPlxToolbarButton* copy = CPlxToolbarButton::CreateFromOleData(&object);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_nID, 57603u);
  EXPECT_EQ(copy->m_strText, CString("Save"));
  EXPECT_EQ(copy->GetImage(), 2);
  EXPECT_TRUE(copy->m_bText);
  delete copy;

  CNotAButton foreign;
  // Reset after foreign exists, because its own constructor has already counted one.
  CNotAButton::s_made = 0;
  COleDataSource other;
  // Stored under the button's own format, so the data differs from a real button in the class it
  // names and not in the format asked for.
  other.CacheGlobalData(CPlxToolbarButton::GetClipboardFormat(), Block(Archived(foreign)));
  object.Attach(&other);
  EXPECT_EQ(CPlxToolbarButton::CreateFromOleData(&object), nullptr);
  EXPECT_EQ(CNotAButton::s_made, 0) << "nothing of the named class is made";
  // Cut short: no button either.
  std::vector<BYTE> bytes;
  ASSERT_TRUE(button.WriteDragBytes(bytes));
  bytes.resize(bytes.size() / 2);
  // object is still attached to other, so it reads from this source without another Attach.
  other.CacheGlobalData(CPlxToolbarButton::GetClipboardFormat(), Block(bytes));
  EXPECT_EQ(CPlxToolbarButton::CreateFromOleData(&object), nullptr);
}

TEST(ToolbarDragData, DropTargetsRefuseOutsideCustomizeModeAndOtherData) {
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "Host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 60, nullptr,
                            nullptr));
  CPlxToolBar bar;
  ASSERT_TRUE(bar.Create(&host, WS_CHILD | WS_VISIBLE | CBRS_TOP, 1001));
  bar.InsertButton(CPlxToolbarButton(57600, 0, "New"));
  bar.InsertButton(CPlxToolbarButton(57601, 1, "Open"));
  bar.AdjustLayout();
  CPlxToolbarButton dragged(57603, 2, "Save");
  COleDataSource data;
  ASSERT_TRUE(dragged.PrepareDrag(data));
  COleDataObject object;
  object.Attach(&data);
  COleDataSource text;
  text.CacheGlobalData(CF_TEXT, Block({'h', 'i', 0}));
  COleDataObject other;
  other.Attach(&text);
  // Close to the left edge of the first button, which is why the drop position further down comes
  // out as 0.
  const CPoint inside(5, 5);
  // The data holds a button and the point is on the bar; customize mode being off is what makes
  // the answer NONE.
  EXPECT_EQ(bar.m_dropTarget.OnDragEnter(&bar, &object, 0, inside), static_cast<DROPEFFECT>(DROPEFFECT_NONE));
  ASSERT_TRUE(CPlxToolBar::SetCustomizeMode(TRUE));
  EXPECT_FALSE(CPlxToolBar::SetCustomizeMode(TRUE)) << "already on";
  EXPECT_EQ(bar.m_dropTarget.OnDragEnter(&bar, &other, 0, inside), static_cast<DROPEFFECT>(DROPEFFECT_NONE));
  EXPECT_EQ(bar.m_dropTarget.OnDragEnter(&bar, &object, 0, inside), static_cast<DROPEFFECT>(DROPEFFECT_MOVE));
  EXPECT_FALSE(CPlxToolBar::m_dropSource.m_bOutsideBars);
  EXPECT_EQ(bar.m_dropTarget.OnDragOver(&bar, &object, MK_CONTROL, inside),
            static_cast<DROPEFFECT>(DROPEFFECT_COPY));
  EXPECT_EQ(bar.m_iDropIndex, 0);
  EXPECT_EQ(
      bar.m_dropTarget.OnDropEx(&bar, &object, DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, inside),
      static_cast<DROPEFFECT>(DROPEFFECT_COPY));
  ASSERT_EQ(bar.GetCount(), 3);
  EXPECT_EQ(bar.GetItemID(0), 57603u) << "dropped before the first button";
  // Entering the bar cleared this flag of the shared drop source, and leaving sets it again even
  // though a drop has just taken place.
  bar.m_dropTarget.OnDragLeave(&bar);
  EXPECT_TRUE(CPlxToolBar::m_dropSource.m_bOutsideBars);
  ASSERT_TRUE(CPlxToolBar::SetCustomizeMode(FALSE));
  host.DestroyWindow();
}

TEST(CommandUsage, SharesOfFortyUsesAndCommandsNeverCounted) {
  CPlxCommandUsage usage;
  EXPECT_FALSE(usage.IsFrequentlyUsed(100)) << "no uses yet: everything is rarely used";
  EXPECT_TRUE(usage.HasEnoughStatistics());
  for (int i = 0; i < 2; ++i) usage.AddCmd(100);
  for (int i = 0; i < 3; ++i) usage.AddCmd(200);
  for (int i = 0; i < 35; ++i) usage.AddCmd(300);
  ASSERT_EQ(usage.GetTotal(), 40u);
  struct Case {
    UINT cmd;
    bool frequent;
  };
  // Shares are cut to whole per cents: 3 * 100 / 40 is 7.5 and counts as 7, 35 * 100 / 40 is 87.5
  // and counts as 87. The dividing line falls between the 5 of command 100 and the 7 of command
  // 200.
  const Case cases[] = {{100, false}, {200, true}, {300, true}, {400, false}};  // 5 %, 7 %, 87 %, 0 %
  for (const Case& c : cases) EXPECT_EQ(usage.IsFrequentlyUsed(c.cmd) != FALSE, c.frequent) << c.cmd;

  // Made before the ids are added: its first argument, 0x7E00, is also the last id in the list of
  // those that must not count.
  CPlxUserToolsManager tools(0x7E00, 0x7E01, 0x7E08);
  const UINT never[] = {0, static_cast<UINT>(-1), 0xF060, 0xE110, 0xE215, 0xFF00, 0x7E00};
  for (UINT cmd : never) usage.AddCmd(cmd);
  // The static flag is set directly, without the work of SetCustomizeMode. Command 100 was counted
  // twice before, so a count of 2 afterwards shows that a use in this mode is ignored.
  CPlxToolBar::m_bCustomizeMode = TRUE;
  usage.AddCmd(100);
  CPlxToolBar::m_bCustomizeMode = FALSE;
  EXPECT_EQ(usage.GetTotal(), 40u);
  EXPECT_EQ(usage.GetCount(100), 2u);
  EXPECT_EQ(usage.GetCount(0xF060), 0u);
}

namespace {

// A window under the pointer that is no bar: it refuses every drop, and when the drag first
// comes over it does what it is given (the ending that arrives in the middle of a drag).
class CEndingTarget : public COleDropTarget {
 public:
  DROPEFFECT OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) override {
    // The action is taken out before it runs, so it happens once even if it leads back here. The
    // emptied member also tells the test that the drag reached this window.
    if (auto act = std::exchange(m_onEnter, nullptr)) act();
    return DROPEFFECT_NONE;
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) override { return DROPEFFECT_NONE; }
  std::function<void()> m_onEnter;
};

}  // namespace

// A button dragged off its bar in customize mode and then let go over no bar leaves it; a drag
// that ends any other way keeps it: the system's cancel (WM_CANCELMODE), a capture taken by
// another window, the right button.
TEST(ToolbarDrag, OnlyADropOffEveryBarDeletesTheButton) {
  if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
  enum class Ending { kDrop, kCancelMode, kCapture, kRightButton };
  const struct {
    Ending ending;
    bool deletes;
  } kCases[] = {{Ending::kDrop, true},
                {Ending::kCancelMode, false},
                {Ending::kCapture, false},
                {Ending::kRightButton, false}};
  for (const auto& c : kCases) {
    // Names the case in failure messages: 0 is the drop, 1 the cancel, 2 the lost capture and 3
    // the right button.
    const int named = static_cast<int>(c.ending);
    pictavo::test::TwinBarsFrame host;
    for (UINT id : {57600u, 57601u, 57603u}) host.top.InsertButton(CPlxToolbarButton(id, -1, "Cmd"));
    host.Layout();
    // Button 1 is the middle one, 57601. Its rectangle is turned into screen coordinates because
    // the injected mouse positions are on the screen.
    CRect button = host.top.GetButton(1)->GetRect();
    host.top.ClientToScreen(&button);
    CRect frame;
    host.frame.GetWindowRect(&frame);
    // Another window of the program beside the frame: no bar.
    CWnd other;
    // The window starts 20 pixels right of the frame and is 200 wide and high, so the point used
    // below, 120 right of the frame and 100 down, is its centre.
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_POPUP | WS_VISIBLE,
                               CRect(frame.right + 20, frame.top, frame.right + 220, frame.top + 200),
                               nullptr, 0));
    CEndingTarget target;
    ASSERT_TRUE(target.Register(&other));
    // Posted, not sent: the cancel comes through the message queue after OnDragEnter has returned,
    // whereas the capture case below acts inside the call.
    if (c.ending == Ending::kCancelMode) target.m_onEnter = [&] { host.top.PostMessage(WM_CANCELMODE); };
    if (c.ending == Ending::kCapture) target.m_onEnter = [&] { other.SetCapture(); };
    ASSERT_TRUE(CPlxToolBar::SetCustomizeMode(TRUE));
    // The drop source is shared by the bars and outlives a case, so the flag is cleared to make
    // the later check speak for this drag alone.
    CPlxToolBar::m_dropSource.m_bDragStarted = FALSE;
    using pictavo::user::MouseButton;
    const CPoint over(frame.right + 120, frame.top + 100);
    pictavo::user::InjectMouseMove(button.CenterPoint());
    pictavo::user::InjectMouseButton(MouseButton::kLeft, true);
    // Twelve pixels each way with the button held down, enough to turn the press into a drag
    // before the pointer leaves the bar.
    pictavo::user::InjectMouseMove(button.CenterPoint() + CSize(12, 12));
    pictavo::user::InjectMouseMove(over);
    pictavo::user::InjectMouseMove(over + CSize(4, 4));
    if (c.ending == Ending::kRightButton) {
      pictavo::user::InjectMouseButton(MouseButton::kRight, true);
      pictavo::user::InjectMouseButton(MouseButton::kRight, false);
    }
    // This is the drop itself in the first case. In the others it comes after the ending and
    // leaves the left button up for the next case.
    pictavo::user::InjectMouseButton(MouseButton::kLeft, false);
    pictavo::test::PumpPending();
    // Has to be off again before the next round, since switching the mode on returns FALSE when it
    // is already on and the ASSERT above would fail.
    CPlxToolBar::SetCustomizeMode(FALSE);
    EXPECT_TRUE(CPlxToolBar::m_dropSource.m_bDragStarted) << named;
    // The cancel and capture cases are the ones that set an action, so for them null means that
    // the action has run.
    EXPECT_EQ(target.m_onEnter, nullptr) << named << ": the drag came over the other window";
    EXPECT_EQ(host.top.CommandToIndex(57601, 0) < 0, c.deletes) << named;
    EXPECT_GE(host.top.CommandToIndex(57600, 0), 0) << named;
    target.Revoke();
    other.DestroyWindow();
  }
}
