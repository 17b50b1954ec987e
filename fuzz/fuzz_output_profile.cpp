// Output profiles: a group file of the profile folder read as at start-up, then every profile's
// values as the encode options page and the encoders take them. Whatever the file says, a frame
// size comes out as frames are made (width a multiple of 4, height even) and a loaded manager
// has an active group.
#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "modules/data/OutputProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = pictavo::fuzz::WriteInput("profile_en/05_fuzz.xml", {data, size});
  CAVOutputProfileManager manager;
  manager.SetProfileFolder(file.substr(0, file.rfind('/')).c_str());
  if (!manager.InitProfileManager(0, nullptr, nullptr)) {
    pictavo::fuzz::Check(manager.GetLoadErrors().GetSize() > 0, "a refused group file says nothing");
    return 0;
  }
  pictavo::fuzz::Check(manager.Get_pActiveProfileGroup() != nullptr, "a loaded manager has no active group");
  for (int g = 0; g < manager.GetGroupCount(); ++g) {
    CAVOutputProfileGroup* group = manager.Get_pProfileGroupArray(g);
    pictavo::fuzz::Check(group != nullptr, "a counted group is missing");
    (void)group->Get_strGroupDesc();
    for (int p = 0; p < group->Get_nProfileCount(); ++p) {
      CAVOutputProfile* profile = group->Get_pProfileArray(p);
      pictavo::fuzz::Check(profile != nullptr, "a counted profile is missing");
      (void)profile->Get_strFormatDescLong();
      const int width = profile->Get_nVideoWidth(), height = profile->Get_nVideoHeight();
      pictavo::fuzz::Check(width % 4 == 0 && height % 2 == 0, "a frame size frames cannot have");
      (void)profile->Get_strVideoBitRate();
      const double rate = profile->Get_dblVideoFrameRate();
      pictavo::fuzz::Check(!std::isnan(rate), "a frame rate that is not a number");
      (void)profile->Get_strAudioBitRate();
      (void)profile->Get_strAudioSampleRate();
      (void)profile->Get_nAudioSampleRate();
      (void)profile->Get_nAudioChannel();
      for (int o = 0; o < AVOPT_COUNT; ++o) {
        _AV_OUTPUT_OPTION* option = profile->GetOption(o);
        pictavo::fuzz::Check(option != nullptr && option == profile->m_pOptions[o], "an option is missing");
      }
      profile->Reset();
      pictavo::fuzz::Check(group->Set_pActiveAVOutputProfile(profile) == TRUE,
                           "a group refuses its own profile");
    }
  }
  return 0;
}
