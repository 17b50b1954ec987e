// Disc-menu templates: read as the menu page loads one, laid out for a project of albums, every
// page drawn at rest and in motion, and the button mask of every focus entry made. The template's
// picture folder holds a good background, and two bitmaps whose headers claim 32768 x 32768 over
// a few bytes (plain rows and run-length), so a template naming them reaches the bitmap reader.
#include <cctype>
#include <filesystem>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "modules/xml/DVDMenu.h"
#include "modules/xml/MenuTemplate.h"
#include "platform/gdi/Gdi.h"

namespace {

constexpr int kWidth = 176, kHeight = 144;

// Puts a 54-byte header (14 bytes of file header, 40 of picture header) before the palette and
// pixels. Width and height are written as given and never compared with the pixel bytes, which is
// how a header can claim far more than the file holds.
std::vector<uint8_t> Bmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                         std::vector<uint8_t> palette, std::vector<uint8_t> pixels) {
  std::vector<uint8_t> file(14 + 40);
  // Writes the low byte first, as BMP fields need: 40 in four bytes becomes 28 00 00 00 in hex.
  // Nothing checks the range, so a field must end within the 54 bytes.
  const auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  file[0] = 'B', file[1] = 'M';
  // The palette and pixels are not appended yet, so file.size() is still 54 here and in the next
  // field. For the run-length picture that gives 54 + 4 + 6 = 64 bytes in all, with pixels from
  // byte 58.
  put(2, static_cast<uint32_t>(file.size() + palette.size() + pixels.size()), 4);
  put(10, static_cast<uint32_t>(file.size() + palette.size()), 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(width), 4);
  put(22, static_cast<uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, bits, 2);
  put(30, compression, 4);
  put(46, static_cast<uint32_t>(palette.size() / 4), 4);
  file.insert(file.end(), palette.begin(), palette.end());
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

// The pictures a template may name, written once per picture folder.
void ProvidePictures(const std::string& folder) {
  const std::filesystem::path dir = std::filesystem::path(pictavo::fuzz::Scratch()) / "template" / folder;
  if (std::filesystem::exists(dir / "back.bmp")) return;
  std::vector<uint8_t> rows;
  // A row is 16 x 3 = 48 bytes, already a multiple of four, so it needs no padding. The largest
  // values, 240 and 220, fit a byte.
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) rows.insert(rows.end(), {uint8_t(x * 16), uint8_t(y * 20), 0x80});
  pictavo::fuzz::WriteInput("template/" + folder + "/back.bmp", Bmp(16, 12, 24, BI_RGB, {}, rows));
  pictavo::fuzz::WriteInput("template/" + folder + "/huge.bmp", Bmp(32768, 32768, 24, BI_RGB, {}, {0, 0}));
  // Two runs of 255 pixels, then the pair 0, 1 that ends the bitmap: 510 pixels are given for a
  // first row said to be 32768 wide.
  pictavo::fuzz::WriteInput("template/" + folder + "/huge_rle.bmp",
                            Bmp(32768, 32768, 8, BI_RLE8, {0x20, 0x40, 0x80, 0}, {255, 1, 255, 1, 0, 1}));
}

// The folder name becomes part of a path that is written to: without dots or slashes it cannot
// lead out of the template folder. An empty name passes and means that folder itself.
bool PlainName(const std::string& name) {
  if (name.size() > 24) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  // Parsed once ahead of the menu only to learn the folder, so that its pictures exist before the
  // menu loads the template. A text that fails here still goes to the menu, which must refuse it
  // with a message.
  if (const auto parsed = pictavo::menu::ParseMenuTemplate(text, error); parsed && PlainName(parsed->folder))
    ProvidePictures(parsed->folder);
  const std::string path = pictavo::fuzz::WriteInput("template/menu.xml", {data, size});

  CDVDMenu menu;
  menu.SetBasePath((pictavo::fuzz::Scratch() + "/template").c_str());
  if (!menu.SetTemplateXMLFile(path.c_str())) {
    pictavo::fuzz::Check(!menu.GetTemplateError().IsEmpty(), "a refused template says nothing");
    return 0;
  }
  pictavo::menu::MenuContent content;
  content.title = "Our Year";
  for (int i = 0; i < 7; ++i) content.albums.push_back({"Album " + std::to_string(i + 1), std::nullopt, {}});
  menu.SetMenuContent(content);
  menu.SetTVScreenSize(kWidth, kHeight, TRUE);
  pictavo::fuzz::Check(menu.ParseMenu(0) == TRUE, "a template that loads lays out no menu");
  pictavo::fuzz::Check(menu.GetPageCount() >= 1, "a menu without pages");

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP screen = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, screen);
  for (int page = 0; page < std::min(menu.GetPageCount(), 3); ++page) {
    pictavo::fuzz::Check(menu.ParsePage(page) == TRUE, "a page of the menu does not lay out");
    menu.Draw(dc, CDVDMenu::kDrawStill);
    menu.DrawFrame(dc, menu.GetTotalFrame() / 3, 0);
    int albums = 0, previous = 0, next = 0;
    menu.GetCurrentPageData(albums, previous, next);
    // Entries are numbered albums first, then previous, then next. With 4 albums, no previous and
    // a next page, 0 to 3 and 5 must give a mask and 4 must give none.
    for (int entry = 0; entry < albums + 2; ++entry) {
      HBITMAP mask = menu.GetButtonMaskBitmap(entry);
      const bool exists = entry < albums || (entry == albums && previous) || (entry == albums + 1 && next);
      pictavo::fuzz::Check((mask != nullptr) == exists, "a button mask for an entry the page lacks, or none");
    }
  }
  menu.StopPlaying();
  // GDI does not delete a bitmap that is still selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(screen);
  DeleteDC(dc);
  return 0;
}
