// Text as titles, credits and slide texts draw it: measured, drawn and made into outlines, in a
// script that needs no shaping and in two that do.
#include <benchmark/benchmark.h>

#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/GdiPlus.h"

namespace {

// Times measuring, drawing and outlining with GDI+ on the same three lines, so the cost of shaping
// shows between arguments of one benchmark. The argument is an index into this array, so the Arg
// lists below must stay within it.
const wchar_t* const kLines[] = {L"Summer holidays in Provence, 2024",
                                 L"\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645",
                                 L"\u0926\u093f\u0935\u093e\u0932\u0940 \u0915\u0940 \u0930\u093e\u0924"};

// Keeps GDI+ started for one benchmark run. It has to be the first local: locals are destroyed in
// reverse order, so fonts, bitmaps and graphics are gone before GdiplusShutdown, as GDI+ requires.
class Session {
 public:
  Session() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
  }
  ~Session() { Gdiplus::GdiplusShutdown(m_token); }

 private:
  ULONG_PTR m_token = 0;
};

void BM_MeasureString(benchmark::State& state) {
  Session session;
  Gdiplus::Bitmap bitmap(640, 120, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics g(&bitmap);
  // UnitPixel keeps the text 40 pixels high whatever the bitmap's resolution.
  Gdiplus::Font font(L"DejaVu Sans", 40, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::RectF box;
  for (auto _ : state) {
    g.MeasureString(kLines[state.range(0)], -1, &font, Gdiplus::PointF(0, 0), &box);
    benchmark::DoNotOptimize(box);
  }
}
BENCHMARK(BM_MeasureString)->Arg(0)->Arg(1)->Arg(2);

void BM_DrawString(benchmark::State& state) {
  Session session;
  Gdiplus::Bitmap bitmap(640, 120, Gdiplus::PixelFormat32bppARGB);
  Gdiplus::Graphics g(&bitmap);
  // Set explicitly, so the timing does not follow the system's default text smoothing.
  g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
  Gdiplus::Font font(L"DejaVu Sans", 40, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
  Gdiplus::SolidBrush brush(Gdiplus::Color(255, 20, 20, 20));
  for (auto _ : state) g.DrawString(kLines[state.range(0)], -1, &font, Gdiplus::PointF(10, 10), &brush);
}
BENCHMARK(BM_DrawString)->Arg(0)->Arg(1)->Arg(2);

void BM_AddStringPath(benchmark::State& state) {
  Session session;
  Gdiplus::FontFamily family(L"DejaVu Sans");
  for (auto _ : state) {
    // AddString appends to a path, so one kept across iterations would grow and slow each pass.
    Gdiplus::GraphicsPath path;
    path.AddString(kLines[state.range(0)], -1, &family, Gdiplus::FontStyleRegular, 40, Gdiplus::PointF(0, 0),
                   nullptr);
    benchmark::DoNotOptimize(path.GetPointCount());
  }
}
BENCHMARK(BM_AddStringPath)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
