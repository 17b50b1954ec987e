// What the colour dialog looks like, pixel for pixel: the standard page (hexagon with the chosen
// cell framed, grey row) and the custom page (plane with its marker, luminance bar with its
// arrow, the edits).
#include <string>

#include "tests/support/ModalSteps.h"
#include "tests/toolkit/customize/ColorHost.h"
#include "tests/toolkit/customize/ColourPicture.h"
#include "toolkit/customize/PlxColorDialog.h"

using colourtest::ColourFixture;

namespace {

// The focus goes to OK first: a blinking caret in an edit would make the picture depend on time.
void Shoot(CWnd& wnd, const std::string& name) {
  ::SetFocus(::GetDlgItem(wnd.m_hWnd, IDOK));
  wnd.RedrawWindow(nullptr, nullptr,
                   RDW_INVALIDATE | RDW_FRAME | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pictavo::test::PumpPending();
  CRect rect;
  wnd.GetWindowRect(&rect);
  colourtest::CheckPicture(rect, name);
}

using PlxColorDialogLook = ColourFixture;

TEST_F(PlxColorDialogLook, TheStandardAndCustomPages) {
  host.ShowWindow(SW_HIDE);
  CPlxColorDialog dialog(RGB(255, 0, 0));
  // The pictures wait for the dialog on screen.
  using pictavo::test::ModalSteps;
  ModalSteps look(ModalSteps::Active<CPlxColorDialog>("the colour dialog", true), {[](HWND window) {
                    CPlxColorDialog& d = ModalSteps::As<CPlxColorDialog>(window);
                    d.SetChosenColor(RGB(0, 128, 255));
                    d.SyncStandardPage(0, 128, 255);
                    d.SyncCustomPage(0, 128, 255);
                    Shoot(d, "color-dialog-standard.png");
                    d.m_pPropSheet->SetActivePage(1);
                    Shoot(d, "color-dialog-custom.png");
                    d.SendMessage(WM_COMMAND, IDCANCEL);
                    return true;
                  }});
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
