/*
 * Paints a disc's used space as a bar on a scale. On WM_PAINT the disc kind, m_nValue and the
 * client rectangle go through Measure, which touches no window and returns pixel positions;
 * DrawScale then draws from them in a fixed order: ground and frame, ticks and labels, limit line,
 * and the fills last. Both disc kinds are measured in 4800ths of the scale's width. Changing
 * m_nValue or m_bDvd repaints nothing until the window is invalidated.
 */
#include "controls/DiscCapacityGauge.h"

#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "services/UIHelpers.h"

namespace {

constexpr COLORREF kFrameLight = 0x780000;
constexpr COLORREF kFrameDark = 0x320000;
constexpr COLORREF kLimitRed = 0x0000FF;
constexpr COLORREF kDvdGreen = 0x32A03C;
constexpr COLORREF kCdGreen = 0x00DE00;

// Rounds halves up for values from 0: 20.5 gives 21.
int Rounded(double value) {
  return static_cast<int>(value + 0.5);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDiscCapacityGauge, CStatic)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDiscCapacityGauge::CDiscCapacityGauge() = default;
CDiscCapacityGauge::~CDiscCapacityGauge() = default;

CString CDiscCapacityGauge::ScaleLabel(BOOL bDvd, int i) {
  CString text;
  if (i == 0) {
    text.Format("%d MB", 0);
  } else if (bDvd) {
    // Tick 2 gives 1200, printed without floating point as 1.2 G: 1200 / 1000 is 1 and 200 / 100
    // is 2.
    const int v = i * 600;
    text.Format("%d.%d G", v / 1000, (v % 1000) / 100);
  } else {
    text.Format("%d M", i * 100);
  }
  return text;
}

// The last tick is pinned because the rounded step can overshoot: a scale 164 pixels wide has a
// step of 21, and 8 * 21 is 168.
int CDiscCapacityGauge::MajorTickX(const DiscGaugeGeometry& g, int i) {
  return i == 8 ? g.scale.right - 1 : g.scale.left + i * g.majorStep;
}

DiscGaugeGeometry CDiscCapacityGauge::Measure(const CRect& client, BOOL bDvd, int nValue) {
  DiscGaugeGeometry g;
  g.scale = CRect(client.left + 2, client.top, client.right - 2, client.bottom - 12);
  const int w = g.scale.Width();
  g.majorStep = Rounded(w / 8.0);
  g.labelEvery = w <= 160 ? 4 : (w <= 320 ? 2 : 1);
  g.limitX = g.scale.left + (bDvd ? Rounded(w * 47.0 / 48.0) : Rounded(w * 0.925));
  g.greenLeft = g.scale.left + 1;
  if (bDvd) {
    const int e = nValue > 4800 ? 4800 : nValue;
    // For zero or less the fills keep their zero defaults, which DrawScale treats as empty.
    if (e <= 0) return g;
    if (e <= 4700) {
      g.greenRight = g.scale.left + Rounded(static_cast<double>(e) * w / 4800.0);
    } else {
      g.greenRight = g.limitX;
      g.redLeft = g.limitX;
      // With a width of 480 the limit lies 470 pixels in, and 4800 MB puts the red end at 478, two
      // pixels short of the scale's end.
      g.redRight = g.scale.left + (w * e) / 4800 - 2;
    }
  } else {
    // Six units per megabyte bring a CD onto the same 4800 units: the limit of 740 MB becomes
    // 4440. Comparing with 800 first means a huge value is never multiplied.
    const int f = nValue > 800 ? 4800 : nValue * 6;
    if (f <= 0) return g;
    if (f <= 4440) {
      g.greenRight = g.scale.left + (w * f) / 4800;
    } else {
      g.greenRight = g.scale.left + (w * 74) / 80;
      g.redLeft = g.greenRight;
      g.redRight = g.scale.left + (w * f) / 4800 - 2;
    }
  }
  return g;
}

void CDiscCapacityGauge::DrawDvdScale(CDC* pDC) {
  DrawScale(pDC, TRUE);
}

void CDiscCapacityGauge::DrawCdScale(CDC* pDC) {
  DrawScale(pDC, FALSE);
}

void CDiscCapacityGauge::DrawScale(CDC* pDC, BOOL bDvd) {
  CRect client;
  GetClientRect(&client);
  const DiscGaugeGeometry g = Measure(client, bDvd, m_nValue);
  CRect r = g.scale;

  pDC->FillSolidRect(&r, bDvd ? GetSkinColor(SKIN_COLOR_MAIN_DLG) : ::GetSysColor(COLOR_BTNFACE));
  pDC->Draw3dRect(&r, kFrameLight, kFrameDark);
  pDC->DrawEdge(&r, BDR_SUNKENINNER, BF_RECT);

  pDC->SetBkMode(TRANSPARENT);
  CFont font;
  font.CreateFont(14, 0, 0, 0, 300, FALSE, FALSE, FALSE, 0, 0, 0, 0, FF_SWISS, "Arial");
  CFont* oldFont = pDC->SelectObject(&font);
  CPen tickPen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = pDC->SelectObject(&tickPen);

  pDC->MoveTo(r.left, r.bottom);
  pDC->LineTo(r.right, r.bottom);
  for (int i = 0; i <= 8; ++i) {
    const int x = MajorTickX(g, i);
    pDC->MoveTo(x, r.bottom);
    pDC->LineTo(x, r.bottom + 6);
    // A labelEvery of 4 labels ticks 0, 4 and 8; both 2 and 1 label every even tick.
    if (i % g.labelEvery == 0 && i % 2 == 0) {
      const int labelX = i == 8 ? r.right - (bDvd ? 25 : 30) : r.left + i * g.majorStep + 2;
      pDC->TextOut(labelX, r.bottom + 1, ScaleLabel(bDvd, i));
    }
    if (i < 8) {
      const int minor = r.left + i * g.majorStep + g.majorStep / 2;
      pDC->MoveTo(minor, r.bottom);
      pDC->LineTo(minor, r.bottom + 3);
    }
  }
  CPen limitPen(PS_SOLID, 1, kLimitRed);
  // The returned tick pen is not kept, since oldPen already holds the one to restore.
  pDC->SelectObject(&limitPen);
  pDC->MoveTo(g.limitX, r.top);
  pDC->LineTo(g.limitX, r.bottom);
  // The font and pens are locals, and GDI does not delete an object properly while it is selected,
  // so the old ones go back first.
  pDC->SelectObject(oldFont);
  pDC->SelectObject(oldPen);

  const COLORREF green = bDvd ? kDvdGreen : kCdGreen;
  if (g.greenRight > g.greenLeft)
    pDC->FillSolidRect(CRect(g.greenLeft, r.top + 1, g.greenRight, r.bottom - 1), green);
  // Just above the limit the red part's end can fall left of the line: nothing red is drawn then.
  if (g.redRight > g.redLeft)
    pDC->FillSolidRect(CRect(g.redLeft, r.top + 1, g.redRight, r.bottom - 1), kLimitRed);
}

void CDiscCapacityGauge::OnPaint() {
  CPaintDC dc(this);
  if (m_bDvd)
    DrawDvdScale(&dc);
  else
    DrawCdScale(&dc);
}

// OnPaint fills only the scale, so the strip with the transparent label text relies on this fill
// to lose its old contents.
BOOL CDiscCapacityGauge::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, GetSkinColor(SKIN_COLOR_MAIN_DLG));
  return FALSE;
}
