// Skin files: "skins/<file>" of the program folder, loaded by both skin objects as at start-up and
// again as after a language switch. The program folder also holds a skin picture folder "huge"
// whose "bars/huge.bmp" claims 16384 x 16384 pixels with all its rows present: a skin naming it
// must not cost a gigabyte, and no picture the skin keeps is larger than a skin picture may be.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "modules/buttonbar/SkinPicture.h"
#include "platform/gdi/Gdi.h"
#include "services/SkinMain.h"
#include "services/SkinMinor.h"

namespace {

void PutHugePicture(const std::string& program) {
  const std::string folder = program + "/skins/huge/bars";
  std::filesystem::create_directories(folder);
  const uint32_t side = 16384, offBits = 14 + 40 + 8, rows = side / 8 * side;
  std::string bytes = "BM";
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  for (uint32_t v :
       {offBits + rows, 0u, offBits, 40u, side, side, 0x00010001u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0x00FFFFFFu})
    put32(v);
  const std::string path = folder + "/huge.bmp";
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const bool written = fd >= 0 &&
                       ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                       ::ftruncate(fd, offBits + rows) == 0;
  if (fd >= 0) ::close(fd);
  pictavo::fuzz::Check(written, "the huge picture could not be written");
}

void CheckBounded(HBITMAP bitmap) {
  BITMAP info{};
  if (bitmap == nullptr || ::GetObject(bitmap, sizeof info, &info) == 0) return;
  pictavo::fuzz::Check(pictavo::skin::PictureSizeFits(info.bmWidth, info.bmHeight),
                       "a skin picture larger than a skin may have");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pictavo::fuzz::WriteInput("program/skins/zel_en.xml", {data, size});
  const std::string program = pictavo::fuzz::Scratch() + "/program";
  static const bool placed = (PutHugePicture(program), true);
  (void)placed;
  {
    CSkinMain skin;
    skin.Load(program.c_str(), "zel_en.xml", FALSE);
    skin.Load(program.c_str(), "zel_en.xml", TRUE);
  }
  {
    CSkinMinor skin;
    skin.Load(program.c_str(), "zel_en.xml", FALSE);
    skin.Load(program.c_str(), "zel_en.xml", TRUE);
    CheckBounded(skin.GetMiscBitmaps().m_hSortAscending);
    CheckBounded(skin.GetMiscBitmaps().m_hSortDescending);
    for (int group = 0; group < SKIN_OUTPUT_FORMAT_COUNT; ++group) {
      HBITMAP bitmap = nullptr;
      skin.GetOutputFormatGroupBitmaps(group, &bitmap, nullptr);
      CheckBounded(bitmap);
    }
    for (int hint = 0; hint < SKIN_DIALOG_HINT_COUNT; ++hint) CheckBounded(skin.GetDialogHintBitmap(hint));
  }
  return 0;
}
