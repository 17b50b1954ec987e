/*
 * Loads clip art that is either this program's text format of vector shapes or an ordinary
 * picture, and draws it stretched into a rectangle. Load tells the two apart by size and by the
 * opening words, then fills one Picture, which it installs only once everything has succeeded.
 * Parser turns text lines into GDI+ paths, each with the paint in force at that line, and DrawArt
 * replays them in file order. Whether the raster is valid decides which half of the Picture is
 * measured and drawn. After a failed Load the object is empty and holds an error text, with the
 * reason also in the thread's last error.
 */
#include "modules/data/EMF.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "modules/data/DrawSupport.h"
#include "modules/image/CxImage.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/base/PlainFile.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/kernel/Path.h"

namespace {

constexpr std::string_view kMagic = "PICTAVO-CLIPART";
// 4 MiB: a larger file goes straight to the picture decoder and is never parsed as text.
constexpr size_t kMaxFileBytes = 4 << 20;
// Bounds the whole file, not one shape. It is counted in rough charges (8 for a rectangle or
// ellipse, 4 for a path step), not in exact path points.
constexpr size_t kMaxPoints = 200000;
// Limits the sides of the size line and also a stroke's width.
constexpr double kMaxSide = 10000;
// A picture is never drawn larger than a frame, yet a file of a few hundred bytes may claim tens
// of millions of pixels, each converted again on every draw: it is kept at most this many pixels
// on its longer side (a JPEG decoded reduced), its own size still given for the layout.
constexpr long kMaxPictureSide = 2048;

// One fill or stroke setting; width matters to strokes only.
struct Paint {
  bool on = false;
  COLORREF colour = 0;
  BYTE alpha = 255;
  float width = 1;
};

// One shape, already as a path: drawn with the fill and stroke current where it was given.
struct Shape {
  std::unique_ptr<Gdiplus::GraphicsPath> path;
  Paint fill;
  Paint stroke;
};

// Zero sides mean that no size line has been read yet, which the parser tests before it accepts a
// shape.
struct VectorArt {
  double width = 0, height = 0;
  std::vector<Shape> shapes;
};

// Reads the words of one line.
class Words {
 public:
  // Commas count as blanks and runs of separators give no empty words, so "10, 20" and "10 20"
  // read alike. The words are views into the line, whose text must outlive this object.
  explicit Words(std::string_view line) {
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
      const size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',') ++i;
      if (i > start) m_words.push_back(line.substr(start, i - start));
    }
  }
  size_t Size() const { return m_words.size(); }
  // Not bounds-checked: callers compare with Size first.
  std::string_view operator[](size_t i) const { return m_words[i]; }

 private:
  std::vector<std::string_view> m_words;
};

std::optional<double> Number(std::string_view word) {
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word has to be a number: "1e3" gives 1000, while "12px" and "+5" are refused. The
  // limit of a million also keeps later conversions to float in range.
  if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value) ||
      std::abs(value) > 1e6)
    return std::nullopt;
  return value;
}

std::optional<COLORREF> Colour(std::string_view word) {
  // The length test comes first because exactly six digits after the '#' are read: "#FF8000" gives
  // red 255, green 128, blue 0.
  if (word.size() != 7 || word[0] != '#') return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(word.data() + 1, word.data() + 7, value, 16);
  if (error != std::errc() || end != word.data() + 7) return std::nullopt;
  return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// Fill, stroke and the point count carry over from line to line, so one Parser serves one file and
// the order of its lines matters.
class Parser {
 public:
  explicit Parser(VectorArt& art) : m_art(art) {}

  // An empty text on success, else why the file is damaged.
  std::string Parse(std::string_view text) {
    size_t lineNumber = 0;
    bool sawMagic = false;
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(at, end - at);
      at = end + 1;
      // Comments and blank lines are counted too, so the number in an error message matches what a
      // text editor shows.
      ++lineNumber;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      const size_t hash = line.find('#');
      // A comment starts the line; '#' inside a line begins a colour.
      if (hash != std::string_view::npos && line.find_first_not_of(" \t") == hash) continue;
      const Words words(line);
      if (words.Size() == 0) continue;
      std::string why;
      // The first line with words must be the format's name and version 1 and nothing else; any
      // other version is refused.
      if (!sawMagic) {
        if (words.Size() != 2 || words[0] != kMagic || words[1] != "1")
          return "not a clip-art picture of this program (it must begin with \"PICTAVO-CLIPART 1\")";
        sawMagic = true;
        continue;
      }
      why = Command(words);
      if (!why.empty()) return "line " + std::to_string(lineNumber) + ": " + why;
    }
    if (!sawMagic) return "the file is empty";
    // Only the size is compulsory: a file without shapes loads and draws nothing.
    if (m_art.width <= 0 || m_art.height <= 0) return "the picture has no size line";
    return {};
  }

 private:
  std::string Command(const Words& w) {
    const std::string_view name = w[0];
    std::vector<double> numbers;
    // Reads every word from `first` on as a number, so a caller that has checked the word count
    // knows how many values it holds.
    const auto numbersFrom = [&](size_t first) -> bool {
      numbers.clear();
      for (size_t i = first; i < w.Size(); ++i) {
        const auto value = Number(w[i]);
        if (!value) return false;
        numbers.push_back(*value);
      }
      return true;
    };
    if (name == "size") {
      if (w.Size() != 3 || !numbersFrom(1)) return "\"size\" takes a width and a height";
      if (numbers[0] < 1 || numbers[1] < 1 || numbers[0] > kMaxSide || numbers[1] > kMaxSide)
        return "the size must be 1 to 10000 on each side";
      // A second size line replaces the first. Shapes already read keep their coordinates, since
      // scaling happens only when drawing.
      m_art.width = numbers[0];
      m_art.height = numbers[1];
      return {};
    }
    if (name == "fill" || name == "stroke") {
      Paint& paint = name == "fill" ? m_fill : m_stroke;
      if (w.Size() == 2 && w[1] == "none") {
        paint.on = false;
        return {};
      }
      const auto colour = w.Size() >= 2 ? Colour(w[1]) : std::nullopt;
      // This is also the index of the optional alpha. "fill #FF0000 128" leaves {128} and alpha is
      // number 0; "stroke #FF0000 3 128" leaves {3, 128}, so the width is number 0 and alpha
      // number 1.
      const size_t extra = name == "stroke" ? 1 : 0;  // a stroke's width follows its colour
      // The lower word count makes sure that a stroke has its width, so numbers[0] exists below.
      if (!colour || w.Size() < 2 + extra || w.Size() > 3 + extra || !numbersFrom(2))
        return name == "fill" ? "\"fill\" takes none or #RRGGBB and an optional alpha"
                              : "\"stroke\" takes none or #RRGGBB, a width and an optional alpha";
      paint.on = true;
      paint.colour = *colour;
      if (extra) paint.width = static_cast<float>(std::clamp(numbers[0], 0.0, kMaxSide));
      // Clamped before the cast, as a double outside a byte's range has no defined conversion.
      // Without an alpha the paint returns to opaque instead of keeping the previous one.
      paint.alpha = numbers.size() > extra ? static_cast<BYTE>(std::clamp(numbers[extra], 0.0, 255.0)) : 255;
      return {};
    }
    // Paint lines may stand before the size line; from here on the line has to be a shape.
    if (m_art.width <= 0) return "shapes must come after the size line";
    auto path = std::make_unique<Gdiplus::GraphicsPath>(Gdiplus::FillModeWinding);
    if (name == "rect" || name == "ellipse") {
      if (w.Size() != 5 || !numbersFrom(1)) return "\"" + std::string(name) + "\" takes four numbers";
      // A rectangle's numbers are left, top, width and height; an ellipse's are its centre and two
      // radii. "ellipse 50 40 30 20" becomes the box at (20, 20), 60 wide and 40 high.
      const auto f = [&](int i) { return static_cast<Gdiplus::REAL>(numbers[static_cast<size_t>(i)]); };
      if (name == "rect")
        path->AddRectangle(Gdiplus::RectF(f(0), f(1), f(2), f(3)));
      else
        path->AddEllipse(f(0) - f(2), f(1) - f(3), 2 * f(2), 2 * f(3));
      m_points += 8;
    } else if (name == "polygon" || name == "polyline") {
      // Two numbers make a point, so the minimum of 6 or 4 numbers stands for three or two points.
      if (!numbersFrom(1) || numbers.size() % 2 != 0 || numbers.size() < (name == "polygon" ? 6u : 4u))
        return "\"" + std::string(name) + "\" takes pairs of numbers (" +
               (name == "polygon" ? "three" : "two") + " points at least)";
      std::vector<Gdiplus::PointF> points;
      for (size_t i = 0; i < numbers.size(); i += 2)
        points.emplace_back(static_cast<Gdiplus::REAL>(numbers[i]),
                            static_cast<Gdiplus::REAL>(numbers[i + 1]));
      if (name == "polygon")
        path->AddPolygon(points.data(), static_cast<INT>(points.size()));
      else
        path->AddLines(points.data(), static_cast<INT>(points.size()));
      m_points += points.size();
    } else if (name == "path") {
      const std::string why = PathCommands(w, *path);
      if (!why.empty()) return why;
    } else {
      return "unknown command \"" + std::string(name) + "\"";
    }
    if (m_points > kMaxPoints) return "too many points";
    // The paints are copied, so a later fill or stroke line leaves this shape as it is.
    m_art.shapes.push_back(Shape{std::move(path), m_fill, m_stroke});
    return {};
  }

  // M x y, L x y, C x1 y1 x2 y2 x y, Z: absolute coordinates.
  std::string PathCommands(const Words& w, Gdiplus::GraphicsPath& path) {
    // GDI+ lines and curves need both ends, so `current` remembers where the last step stopped and
    // `start` where Z returns to.
    Gdiplus::PointF current, start;
    bool open = false;
    size_t i = 1;
    // Reads `count` points at i and moves i past them. The length is checked first, so "C" with
    // fewer than six words left fails without reading past the end. A bad number may leave i part
    // way, which does no harm since the parse then ends.
    const auto take = [&](size_t count, std::vector<Gdiplus::PointF>& out) -> bool {
      if (i + count * 2 > w.Size()) return false;
      for (size_t k = 0; k < count; ++k) {
        const auto x = Number(w[i]), y = Number(w[i + 1]);
        if (!x || !y) return false;
        out.emplace_back(static_cast<Gdiplus::REAL>(*x), static_cast<Gdiplus::REAL>(*y));
        i += 2;
      }
      return true;
    };
    while (i < w.Size()) {
      const std::string_view op = w[i++];
      std::vector<Gdiplus::PointF> p;
      if (op == "M") {
        if (!take(1, p)) return "\"M\" takes a point";
        // Without a new figure, GDI+ would join the next line to the end of the previous one.
        path.StartFigure();
        current = start = p[0];
        open = true;
      } else if (op == "L") {
        if (!open || !take(1, p)) return "\"L\" takes a point after \"M\"";
        path.AddLine(current, p[0]);
        current = p[0];
      } else if (op == "C") {
        if (!open || !take(3, p)) return "\"C\" takes three points after \"M\"";
        path.AddBezier(current, p[0], p[1], p[2]);
        current = p[2];
      } else if (op == "Z") {
        if (!open) return "\"Z\" closes nothing";
        path.CloseFigure();
        // `open` stays true, so an L or C straight after Z continues from the closed figure's
        // first point.
        current = start;
      } else {
        return "unknown path step \"" + std::string(op) + "\"";
      }
      // Four is what a Bezier needs, and the other steps are charged the same. Testing inside the
      // loop stops one very long line early.
      m_points += 4;
      if (m_points > kMaxPoints) return "too many points";
    }
    // Moves alone add no points, so "path M 1 1" ends here.
    if (path.GetPointCount() == 0) return "the path is empty";
    return {};
  }

  VectorArt& m_art;
  // A shape given before any paint line is filled opaque black and has no outline.
  Paint m_fill{true, RGB(0, 0, 0), 255, 1};
  Paint m_stroke;
  size_t m_points = 0;
};

bool StartsWith(const std::string& bytes, std::string_view prefix) {
  // Text shorter than the prefix compares as different, so even an empty file can be asked.
  return bytes.compare(0, prefix.size(), prefix) == 0;
}

void DrawArt(Gdiplus::Graphics& graphics, const VectorArt& art, const Gdiplus::RectF& rect) {
  Gdiplus::Matrix previous;
  graphics.GetTransform(&previous);
  // GDI+ puts each new transform in front of the earlier ones, so points are scaled first and then
  // moved. Art of 200 x 100 in a rectangle at (10, 20) of 400 x 50 scales by 2 and 0.5: the point
  // (100, 50) lands on (210, 45). Stroke widths scale along with it. Parse has made sure that
  // neither side is zero.
  graphics.TranslateTransform(rect.X, rect.Y);
  graphics.ScaleTransform(static_cast<Gdiplus::REAL>(rect.Width / art.width),
                          static_cast<Gdiplus::REAL>(rect.Height / art.height));
  for (const Shape& shape : art.shapes) {
    // The fill goes first so that the outline lies over its edge; later shapes cover earlier ones.
    if (shape.fill.on) {
      Gdiplus::SolidBrush brush(pictavo::data::ColorOf(shape.fill.colour, shape.fill.alpha));
      graphics.FillPath(&brush, shape.path.get());
    }
    if (shape.stroke.on && shape.stroke.width > 0) {
      Gdiplus::Pen pen(pictavo::data::ColorOf(shape.stroke.colour, shape.stroke.alpha), shape.stroke.width);
      pen.SetLineJoin(Gdiplus::LineJoinRound);
      pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
      graphics.DrawPath(&pen, shape.path.get());
    }
  }
  // The caller's own transform is put back, so drawing clip art does not shift what it draws next.
  graphics.SetTransform(&previous);
}

}  // namespace

// Load fills just one of the two; an invalid raster means that the art is the one to use.
struct CEMF::Picture {
  VectorArt art;   // when the file is vector clip art
  CxImage raster;  // when it is a picture
};

namespace {

// Shrinks a picture just read to fit kMaxPictureSide; its source size stays as the file gave it.
bool FitPicture(CxImage& raster) {
  const long width = static_cast<long>(raster.GetWidth());
  const long height = static_cast<long>(raster.GetHeight());
  if (width <= kMaxPictureSide && height <= kMaxPictureSide) return true;
  // One factor for both sides keeps the proportions: 8000 x 100 gives 0.256 and 2048 x 26. The
  // lower bound of 1 matters for thin pictures, as 10000 x 1 would round to a height of 0.
  const double scale = static_cast<double>(kMaxPictureSide) / static_cast<double>(std::max(width, height));
  return raster.Resample(std::max(1L, std::lround(static_cast<double>(width) * scale)),
                         std::max(1L, std::lround(static_cast<double>(height) * scale)),
                         CXIMAGE_RESAMPLE_BILINEAR);
}

}  // namespace

// Defined here, after Picture, because destroying the held picture needs its complete type.
CEMF::CEMF() = default;
CEMF::~CEMF() = default;

void CEMF::Clear() {
  m_picture.reset();
}

BOOL CEMF::IsValid() const {
  return m_picture != nullptr;
}

BOOL CEMF::Load(LPCTSTR given) {
  // The old picture goes first, so a failed load leaves nothing to draw instead of the previous
  // file.
  Clear();
  m_strError.Empty();
  const auto fail = [&](DWORD code, const std::string& why) {
    m_strError = why.c_str();
    SetLastError(code);
    return FALSE;
  };
  if (given == nullptr || *given == '\0') return fail(ERROR_INVALID_PARAMETER, "no clip-art file was named");
  pictavo::data::EnsureGdiplus();
  const std::string path = pictavo::path::ToNative(given);
  struct stat st {};
  pictavo::PlainFileRefusal refusal;
  if (!pictavo::CheckNamedFile(path, refusal, pictavo::kMediaFileLimit)) {
    // A refusal without a reason is reported as a missing file; one with a reason, as access
    // denied.
    if (refusal.why.empty()) return fail(ERROR_FILE_NOT_FOUND, path + ": the clip-art file does not exist");
    return fail(ERROR_ACCESS_DENIED, path + ": the clip-art file is " + refusal.why);
  }
  // The file can disappear between the check and this call, so the failure is handled again.
  if (stat(path.c_str(), &st) != 0)
    return fail(ERROR_FILE_NOT_FOUND, path + ": the clip-art file does not exist");
  if (static_cast<size_t>(st.st_size) > kMaxFileBytes && st.st_size > 0) {
    // Too large for vector clip art: only a picture can be that big.
    auto picture = std::make_unique<Picture>();
    // The decoder is asked to reduce while reading, and FitPicture then brings down whatever is
    // still larger than the limit.
    if (!picture->raster.LoadScaled(path.c_str(), kMaxPictureSide, kMaxPictureSide) ||
        !FitPicture(picture->raster))
      return fail(GetLastError(), picture->raster.GetLastError());
    m_picture = std::move(picture);
    return TRUE;
  }
  // Read as it was checked: a plain file, never a blocking open (it may have changed since).
  std::string bytes;
  if (!pictavo::ReadNamedFile(path, bytes, refusal, kMaxFileBytes))
    return fail(ERROR_INVALID_DATA, path + ": the clip-art file cannot be read" +
                                        (refusal.why.empty() ? std::string() : ": it is " + refusal.why));
  auto picture = std::make_unique<Picture>();
  // The opening words settle the kind: a file that begins with them but is damaged reports its
  // faulty line and is not tried as a picture.
  if (StartsWith(bytes, kMagic)) {
    Parser parser(picture->art);
    const std::string why = parser.Parse(bytes);
    if (!why.empty()) return fail(ERROR_INVALID_DATA, path + ": " + why);
  } else if (!picture->raster.DecodeScaled(reinterpret_cast<const BYTE*>(bytes.data()),
                                           static_cast<DWORD>(bytes.size()), kMaxPictureSide,
                                           kMaxPictureSide)) {
    // The decoder may fail without setting a code; the fallback keeps the caller from seeing a
    // failure together with NO_ERROR.
    return fail(GetLastError() != NO_ERROR ? GetLastError() : ERROR_INVALID_DATA,
                path +
                    ": neither clip art of this program (which begins with \"PICTAVO-CLIPART 1\") nor a "
                    "picture that can be read");
  } else if (!FitPicture(picture->raster)) {
    return fail(GetLastError(), path + ": " + picture->raster.GetLastError());
  }
  m_picture = std::move(picture);
  return TRUE;
}

BOOL CEMF::GetWidthHeight(CSize& size) const {
  if (!m_picture) return FALSE;
  if (m_picture->raster.IsValid()) {
    const CxImage& raster = m_picture->raster;
    // The layout goes by the file's own size, not the reduced one: a picture of 8000 x 4000 held
    // at 2048 x 1024 still answers 8000 x 4000. The held size serves when no source size is known.
    size = raster.GetSourceWidth() > 0 && raster.GetSourceHeight() > 0
               ? CSize(static_cast<int>(raster.GetSourceWidth()), static_cast<int>(raster.GetSourceHeight()))
               : CSize(static_cast<int>(raster.GetWidth()), static_cast<int>(raster.GetHeight()));
  } else
    size = CSize(static_cast<int>(std::lround(m_picture->art.width)),
                 static_cast<int>(std::lround(m_picture->art.height)));
  return TRUE;
}

BOOL CEMF::Draw(Gdiplus::Graphics& graphics, const Gdiplus::RectF& rect) const {
  // An empty or negative rectangle is refused here, so DrawArt never scales by zero or mirrors the
  // art.
  if (!m_picture || rect.Width <= 0 || rect.Height <= 0) return FALSE;
  if (m_picture->raster.IsValid()) {
    // Converted anew on each call and dropped afterwards, so the cost grows with the picture's
    // held size.
    auto bitmap = pictavo::data::BitmapOf(m_picture->raster);
    return bitmap && graphics.DrawImage(bitmap.get(), rect) == Gdiplus::Ok;
  }
  DrawArt(graphics, m_picture->art, rect);
  return TRUE;
}

BOOL CEMF::Draw(HDC dc, const RECT& rect) const {
  if (!m_picture || dc == nullptr || rect.right <= rect.left || rect.bottom <= rect.top) return FALSE;
  // A picture goes to the device context without GDI+; just vector art takes the way through the
  // other overload.
  if (m_picture->raster.IsValid()) {
    RECT target = rect;
    return m_picture->raster.Draw(dc, target, nullptr, true) != 0;
  }
  Gdiplus::Graphics graphics(dc);
  if (graphics.GetLastStatus() != Gdiplus::Ok) return FALSE;
  // The other overload draws with whatever modes its graphics object has, so smoothing has to be
  // chosen here.
  graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
  return Draw(graphics,
              Gdiplus::RectF(static_cast<Gdiplus::REAL>(rect.left), static_cast<Gdiplus::REAL>(rect.top),
                             static_cast<Gdiplus::REAL>(rect.right - rect.left),
                             static_cast<Gdiplus::REAL>(rect.bottom - rect.top)));
}
