/*
 * Prepares what ffmpeg and spumux need to build disc-menu pages, without starting either program:
 * file names, button names, a highlight picture, a control text, audio arguments and a page's
 * length in frames. Focus masks go through LitArea, which yields a button's box and marks the lit
 * pixels in a buffer of the form WriteHighlightPng takes. The boxes become SpuButton areas;
 * LinkNeighbours fills in their arrows and must run before SpumuxControlText, which writes
 * whatever links it finds. The functions keep no state between calls.
 */
#include "modules/xml/MenuEncoder.h"

#include "modules/xml/MenuContent.h"
#include "modules/xml/XmlEscape.h"
#include "platform/base/StringFormat.h"
#include "platform/kernel/Path.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace pictavo::menu {

namespace {

std::string PageFile(const std::string& folder, CFormatText format, int number) {
  CString name;
  name.Format(format, number);
  std::string path = folder;
  // An empty folder gets no separator, so the result stays a relative name instead of pointing at
  // the root.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + name.Str();
}

}  // namespace

std::string DvdMenuPagePath(const std::string& folder, int page) {
  return PageFile(folder, "dvdmenu_%02d.mpg", page);
}

std::string VcdMenuPagePath(const std::string& folder, int page) {
  // The page counts from 0 and the file name from 1: page 0 gives menu_01.mpg, whereas
  // DvdMenuPagePath gives dvdmenu_00.mpg for the same page.
  return PageFile(folder, "menu_%02d.mpg", page + 1);
}

// Two albums with both page buttons give "1", "2", "prev", "next". LinkNeighbours stores these
// names as arrow targets, so they have to be unique within a page.
std::vector<std::string> DvdMenuButtonNames(int albums, bool hasPrevious, bool hasNext) {
  std::vector<std::string> names;
  for (int i = 1; i <= albums; ++i) names.push_back(std::to_string(i));
  if (hasPrevious) names.push_back("prev");
  if (hasNext) names.push_back("next");
  return names;
}

}  // namespace pictavo::menu

namespace pictavo::menu {

RECT LitArea(const std::vector<uint32_t>& pixels, int width, int height, std::vector<uint8_t>& lit) {
  // The box starts inside out, so the first lit pixel sets all four edges; a right edge still at
  // -1 at the end means nothing was lit.
  RECT area{width, height, -1, -1};
  // Only newly added elements become 0. A buffer that already has this size keeps its marks, which
  // lets masks of several buttons gather in one picture, while the returned box covers this mask
  // alone.
  lit.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      // The top byte is masked off, so a pixel with only those bits set still counts as black.
      if ((pixels[i] & 0xFFFFFF) == 0) continue;
      lit[i] = 1;
      area.left = std::min<LONG>(area.left, x);
      area.top = std::min<LONG>(area.top, y);
      area.right = std::max<LONG>(area.right, x);
      area.bottom = std::max<LONG>(area.bottom, y);
    }
  if (area.right < 0) return RECT{0, 0, 0, 0};
  return area;
}

namespace {

// PNG stores its integers with the most significant byte first: 720 (0x2D0) goes out as 00 00 02
// D0.
void PutBig32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// The length counts the data alone, but the checksum covers the four type letters as well, hence
// the joined body.
void Chunk(std::string& out, const char* type, const std::string& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  const std::string body = std::string(type, 4) + data;
  out += body;
  PutBig32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

bool WriteHighlightPng(const std::string& path, int width, int height, const std::vector<uint8_t>& lit,
                       COLORREF color) {
  // The mask must match the picture's size exactly, because the loops below index it without
  // further checks.
  if (width <= 0 || height <= 0 || lit.size() != static_cast<size_t>(width) * height) return false;
  std::string raw;
  // A row takes one filter byte plus four bytes a pixel, so 720 pixels need 2881 bytes.
  raw.reserve(static_cast<size_t>(height) * (1 + width * 4));
  const char on[4] = {static_cast<char>(GetRValue(color)), static_cast<char>(GetGValue(color)),
                      static_cast<char>(GetBValue(color)), static_cast<char>(0xFF)};
  const char off[4] = {0, 0, 0, 0};
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) raw.append(lit[static_cast<size_t>(y) * width + x] ? on : off, 4);
  }
  // packedSize goes in as the buffer's capacity and comes back as the bytes really used; the
  // resize below drops the unused tail, which would otherwise end up in the IDAT chunk.
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 6) != Z_OK)
    return false;
  packed.resize(packedSize);
  std::string header;
  PutBig32(header, static_cast<uint32_t>(width));
  PutBig32(header, static_cast<uint32_t>(height));
  // The length is given explicitly because the text contains zero bytes, at which a plain literal
  // would be cut off.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  // Closing before the test flushes the buffered bytes, so a write that fails only then still
  // turns the result false. A file that never opened also ends up here as false.
  out.close();
  return static_cast<bool>(out);
}

// Clearing the lowest bit moves an odd top up one row and setting it moves an even bottom down
// one: rows 101..200 become 100..201. Applying it twice changes nothing more.
RECT SpuArea(const RECT& area) {
  // Subpicture rows are interlaced: a button starts on an even row and ends on an odd one.
  return RECT{area.left, area.top & ~LONG{1}, area.right, area.bottom | LONG{1}};
}

namespace {

enum class Arrow { kUp, kDown, kLeft, kRight };

// Inclusive pixel ranges [a0, a1] and [b0, b1]: the free pixels between them, 0 or less when
// they meet.
LONG Between(LONG a0, LONG a1, LONG b0, LONG b1) {
  // One of the two differences is the real gap and the other is negative. For [0, 9] and [20, 29]
  // it is 20 - 9 - 1 = 10; ranges that share pixels give a negative number.
  return std::max(b0 - a1, a0 - b1) - 1;
}

// The neighbour of `from` towards `arrow` (its index), or `from` itself; `byCentre` also takes
// buttons not wholly beyond `from`'s edge whose centre lies that way.
size_t Neighbour(const std::vector<RECT>& areas, size_t from, Arrow arrow, bool byCentre) {
  const RECT& a = areas[from];
  const bool vertical = arrow == Arrow::kUp || arrow == Arrow::kDown;
  size_t best = from;
  bool bestInLine = false;
  LONG bestScore = 0;
  for (size_t i = 0; i < areas.size(); ++i) {
    if (i == from) continue;
    const RECT& c = areas[i];
    LONG ahead = 0;  // free pixels from `from`'s edge to the candidate, that way
    switch (arrow) {
      case Arrow::kUp:
        ahead = a.top - c.bottom - 1;
        break;
      case Arrow::kDown:
        ahead = c.top - a.bottom - 1;
        break;
      case Arrow::kLeft:
        ahead = a.left - c.right - 1;
        break;
      case Arrow::kRight:
        ahead = c.left - a.right - 1;
        break;
    }
    if (ahead < 0) {
      // Not wholly beyond the edge: areas that overlap (texts the user dragged onto another
      // entry), or a page button below the edge column, are told apart by their centres.
      if (!byCentre) continue;
      // Comparing sums of edges gives twice the distance between the centres, which avoids losing
      // half pixels before the sign is tested.
      const LONG twice =
          vertical ? (c.top + c.bottom) - (a.top + a.bottom) : (c.left + c.right) - (a.left + a.right);
      const bool forward = arrow == Arrow::kDown || arrow == Arrow::kRight;
      // A candidate whose centre is level with this one, or lies the other way, is no neighbour in
      // this direction.
      if ((forward ? twice : -twice) <= 0) continue;
      ahead = (forward ? twice : -twice) / 2;
    }
    // Distance across the arrow's direction; overlapping or touching ranges count as 0, which is
    // what makes a candidate in line.
    const LONG aside = std::max<LONG>(
        0, vertical ? Between(a.left, a.right, c.left, c.right) : Between(a.top, a.bottom, c.top, c.bottom));
    const bool inLine = aside == 0;
    // Off the line, a step aside counts double: a remote's arrow goes straight first.
    const LONG score = ahead + 2 * aside;
    if (best == from || (inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
      best = i;
      bestInLine = inLine;
      bestScore = score;
    }
  }
  return best;
}

size_t Neighbour(const std::vector<RECT>& areas, size_t from, Arrow arrow) {
  // The centre rule is only a second try, so an overlapping button cannot displace one that lies
  // wholly beyond the edge.
  const size_t beyond = Neighbour(areas, from, arrow, false);
  return beyond != from ? beyond : Neighbour(areas, from, arrow, true);
}

}  // namespace

void LinkNeighbours(std::vector<SpuButton>& buttons) {
  std::vector<RECT> areas;
  for (const SpuButton& b : buttons) {
    const RECT& p = b.place;  // right and bottom outside it, as a RECT has them
    // Neighbour works with inclusive edges, so a place loses one pixel at right and bottom. An
    // empty place falls back to the area widened as the player will see it.
    areas.push_back(p.right > p.left && p.bottom > p.top ? RECT{p.left, p.top, p.right - 1, p.bottom - 1}
                                                         : SpuArea(b.area));
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    // Neighbour returns the button's own index when it finds nothing, so the name looked up is
    // then the button's own and the arrow stays put.
    buttons[i].up = buttons[Neighbour(areas, i, Arrow::kUp)].name;
    buttons[i].down = buttons[Neighbour(areas, i, Arrow::kDown)].name;
    buttons[i].left = buttons[Neighbour(areas, i, Arrow::kLeft)].name;
    buttons[i].right = buttons[Neighbour(areas, i, Arrow::kRight)].name;
  }
}

std::string SpumuxControlText(bool pal, const std::string& highlightPng,
                              const std::vector<SpuButton>& buttons) {
  // Callers must treat an empty result as failure, since a valid control text is never empty.
  if (!xml::Carries(highlightPng)) return {};  // named exactly, or not at all
  std::string text = std::string("<subpictures format=\"") + (pal ? "PAL" : "NTSC") + "\">\n <stream>\n";
  text += "  <spu start=\"00:00:00.00\" force=\"yes\" highlight=\"" + xml::EscapeAttribute(highlightPng) +
          "\">\n";
  for (const SpuButton& b : buttons) {
    // Widened here, at the last moment, so SpuButton::area can stay the exact box LitArea
    // measured.
    const RECT area = SpuArea(b.area);
    text += "   <button name=\"" + xml::EscapeAttribute(b.name) + "\" x0=\"" + std::to_string(area.left) +
            "\" y0=\"" + std::to_string(area.top) + "\" x1=\"" + std::to_string(area.right) + "\" y1=\"" +
            std::to_string(area.bottom) + "\"";
    const std::pair<const char*, const std::string*> arrows[] = {
        {"up", &b.up}, {"down", &b.down}, {"left", &b.left}, {"right", &b.right}};
    for (const auto& [attribute, target] : arrows)
      if (!target->empty())
        text += std::string(" ") + attribute + "=\"" + xml::EscapeAttribute(*target) + "\"";
    text += "/>\n";
  }
  text += "  </spu>\n </stream>\n</subpictures>\n";
  return text;
}

std::vector<std::string> MenuAudioArguments(const std::string& music, double seconds,
                                            const std::string& output, bool ac3) {
  char length[32];
  std::snprintf(length, sizeof length, "%.3f", seconds);
  // apad extends the sound with endless silence, so "-t" is what ends the output, for short and
  // long music alike; without it ffmpeg would not stop. "-vn" and "-sn" keep pictures and
  // subtitles in the music file out of the result.
  std::vector<std::string> args{
      "-y", "-i", pictavo::path::ForFfmpeg(music), "-vn", "-sn", "-af", "apad", "-t", length, "-ac", "2"};
  if (ac3)
    args.insert(args.end(), {"-c:a", "ac3", "-ar", "48000", "-b:a", "192k", "-f", "ac3"});
  else
    args.insert(args.end(), {"-c:a", "mp2", "-ar", "44100", "-b:a", "224k", "-f", "mp2"});
  args.push_back(output);
  return args;
}

int MenuPageFrames(const MenuContent& content, int page, int cycleFrames, bool pal) {
  const int fps = pal ? 25 : 30;
  int seconds = content.pageSeconds;
  if (seconds <= 0 && !content.music.empty() && page >= 0) {
    // Pages take the music files in turn: with three files, page 4 plays file 1. If no length is
    // known for that file, seconds stays at 0 or below and cycleFrames decides.
    const size_t file = static_cast<size_t>(page) % content.music.size();
    if (file < content.musicSeconds.size()) seconds = content.musicSeconds[file];
  }
  // The product is formed in 64 bits so that a huge length is clamped instead of overflowing. Ten
  // seconds give 250 frames for PAL and 300 otherwise.
  const int64_t frames = seconds > 0 ? static_cast<int64_t>(seconds) * fps : cycleFrames;
  return static_cast<int>(std::clamp<int64_t>(frames, 1, INT32_MAX));
}

}  // namespace pictavo::menu
