// Album themes, title and credit effects and their lists: one file read as each of them, the way
// the theme page and the title and credit pages read theirs, then the album's titles, credits
// and theme drawn into small frames with what was read.
#include <cstring>
#include <filesystem>

#include "albums/ThemePageRules.h"
#include "fuzz/FuzzSupport.h"
#include "modules/data/AlbumEffect.h"
#include "modules/image/CxImage.h"

namespace {

constexpr int kWidth = 64, kHeight = 48, kFps = 2;

// The pictures a theme names in the seeds, made once beside it: a half-transparent overlay.
void ProvidePictures(const std::string& folder) {
  if (std::filesystem::exists(folder + "/overlay.png")) return;
  CxImage overlay;
  overlay.Create(32, 24, 24, CXIMAGE_FORMAT_PNG);
  overlay.AlphaCreate();
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x) overlay.AlphaSet(x, y, static_cast<BYTE>(x < 4 || y < 4 ? 255 : 0));
  std::filesystem::create_directories(folder);
  for (const char* name : {"/overlay.png", "/thumb.png"})
    overlay.Save((folder + name).c_str(), CXIMAGE_FORMAT_PNG);
}

void DrawFrames(CAlbumEffect& effect, bool title) {
  if (!(title ? effect.StartTitleEffect() : effect.StartCreditEffect())) return;
  const int frames = title ? effect.GetTitleFrameCount() : effect.GetCreditFrameCount();
  pictavo::fuzz::Check(frames == (title ? effect.GetTitleDuration() : effect.GetCreditDuration()) * kFps,
                       "titles or credits of another length than their duration");
  for (int f = 0; f < frames; ++f)
    pictavo::fuzz::Check((title ? effect.GetOneTitleFrame() : effect.GetOneCreditFrame()) != nullptr,
                         "a title or credit frame is missing");
  title ? effect.StopTitleEffect() : effect.StopCreditEffect();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string program = pictavo::fuzz::Scratch() + "/program";
  ProvidePictures(program + "/theme");
  const std::string path = pictavo::fuzz::WriteInput("program/theme/theme.xml", {data, size});

  // The lists of the title and credit pages.
  std::vector<std::string> refused;
  const std::vector<_TITLE_EFFECT> entries =
      ReadTitleEffectList(path.c_str(), (program + "/title/effects").c_str(), &refused);
  for (const _TITLE_EFFECT& entry : entries) {
    pictavo::fuzz::Check(std::memchr(entry.szName, 0, sizeof entry.szName) != nullptr &&
                             std::memchr(entry.szEffectFile, 0, sizeof entry.szEffectFile) != nullptr,
                         "a list entry's text is not terminated");
  }

  // The theme page's theme.
  auto* theme = new _ALBUM_THEME;
  std::memset(theme, 0, sizeof *theme);
  (void)CAlbumEffect::ParseAlbumTheme(path.c_str(), theme, program.c_str());
  pictavo::fuzz::Check(std::memchr(theme->szThemeName, 0, sizeof theme->szThemeName) != nullptr,
                       "a theme's name is not terminated");

  // The file as the titles' and the credits' effect, and the theme over a slide.
  CAlbumEffect effect;
  effect.Init(kWidth, kHeight, kFps);
  effect.SetDefaultText("Our Summer", "Pictavo", "www.example.com");
  effect.SetTheme(theme);
  for (_ALBUM_TEXT_SETTINGS* text : {effect.GetTitleSettings(), effect.GetCreditSettings()}) {
    text->bEnabled = TRUE;
    text->nDuration = 1;
    text->nFontSize = 28;
    text->clrFont = RGB(255, 255, 255);
    std::strncpy(text->szEffectFile, path.c_str(), sizeof text->szEffectFile - 1);
  }
  DrawFrames(effect, true);
  DrawFrames(effect, false);
  if (effect.StartEffect()) {
    CxImage slide;
    slide.Create(kWidth, kHeight, 24);
    (void)effect.AddEffect(&slide, 0);
    effect.StopEffect();
  }
  effect.DetachThemeRecord();
  delete theme->pThumbnail;
  delete theme;
  return 0;
}
