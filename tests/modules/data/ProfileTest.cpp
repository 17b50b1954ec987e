// Output profiles: the group files of data/profile_en load, describe what the program needs, and
// every profile is something Debian's ffmpeg can encode.
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "tests/modules/data/DataFixtures.h"

using namespace datatest;

namespace {

// Points the profile manager at a folder of group files, loads them, and compares what its getters
// answer with what the rest of the program relies on. The tests get the manager through
// LoadedManager, so a folder is set and read before a group or profile is looked at. The manager
// and the translation callback are reached through static members, which is why option edits are
// reset and the callback is cleared again. The last test hands the profiles' values to ffmpeg
// itself.
std::string SourceProfiles() {
  return std::string(std::getenv("PICTAVO_SOURCE_DIR")) + "/data/profile_en";
}

// The folder has to be set before InitProfileManager, which reads from it. A failed load is
// reported with EXPECT because the ASSERT macros return without a value and so cannot stand in a
// function that returns a reference.
CAVOutputProfileManager& LoadedManager(const std::string& folder = SourceProfiles()) {
  CAVOutputProfileManager& manager = *CDVDProject::GetAVOutputProfileManager();
  manager.SetProfileFolder(folder.c_str());
  EXPECT_TRUE(manager.InitProfileManager(0, nullptr, nullptr)) << folder;
  return manager;
}

// Stands in for a translation dictionary: it changes the letters of a text, so a description that
// went through it can be told from one that did not.
CString Upper(LPCTSTR word) {
  CString text(word);
  return text.MakeUpper();
}

}  // namespace

TEST(OutputProfiles, EveryGroupFileLoadsWithUsableProfiles) {
  CAVOutputProfileManager& manager = LoadedManager();
  // The message reads element 0 only when there is an error, since the list is normally empty.
  EXPECT_EQ(manager.GetLoadErrors().GetSize(), 0)
      << (manager.GetLoadErrors().GetSize() ? manager.GetLoadErrors()[0].GetString() : "");
  ASSERT_GE(manager.GetGroupCount(), 8);
  EXPECT_EQ(manager.m_nGroupCount, manager.GetGroupCount());
  std::set<std::string> folders;
  for (int g = 0; g < manager.GetGroupCount(); ++g) {
    const CAVOutputProfileGroup* group = manager.Get_pProfileGroupArray(g);
    ASSERT_NE(group, nullptr);
    // A group's ID is its index in the manager's array, counted from 0.
    EXPECT_EQ(group->m_nGroupID, g);
    EXPECT_FALSE(group->Get_strGroupDesc().IsEmpty());
    // insert() answers false in second for a name already in the set, so two groups naming one
    // folder fail here.
    EXPECT_TRUE(folders.insert(std::string(group->Get_strGroupFolderName().View())).second)
        << "folder used twice";
    // Without this a group with no profiles would pass, as the loop below would check nothing.
    ASSERT_GT(group->Get_nProfileCount(), 0) << group->Get_strGroupDesc().GetString();
    EXPECT_NE(group->Get_pActiveAVOutputProfile(), nullptr);
    for (int p = 0; p < group->Get_nProfileCount(); ++p) {
      const CAVOutputProfile* profile = group->Get_pProfileArray(p);
      const std::string what = std::string(profile->Get_strFormatDescLong().View());
      // The group files must already hold sizes that fit: a width of 1278 leaves 2 when divided by
      // 4 and fails.
      EXPECT_EQ(profile->Get_nVideoWidth() % 4, 0) << what;
      EXPECT_EQ(profile->Get_nVideoHeight() % 2, 0) << what;
      EXPECT_GT(profile->Get_dblVideoFrameRate(), 0) << what;
      EXPECT_GT(profile->Get_nAudioSampleRate(), 0) << what;
      EXPECT_GT(profile->Get_nAudioChannel(), 0) << what;
      for (int o = 0; o < AVOPT_COUNT; ++o) {
        const _AV_OUTPUT_OPTION* option = profile->m_pOptions[o];
        // Each of the AVOPT_COUNT options has to be marked as shown, have a name and offer at
        // least one choice, in every profile.
        EXPECT_TRUE(option->dwFlags & AVOPT_SHOWN) << what << " option " << o;
        EXPECT_FALSE(option->strName.IsEmpty()) << what << " option " << o;
        EXPECT_GT(option->arrChoices.GetSize(), 0) << what << " option " << o;
      }
    }
  }
}

TEST(OutputProfiles, GroupSevenIsActiveAndMakesH264Mp4) {
  CAVOutputProfileManager& manager = LoadedManager();
  CAVOutputProfileGroup* group = manager.Get_pActiveProfileGroup();
  // Compares pointers: the active group is the very object in the array, not an equal copy.
  ASSERT_EQ(group, manager.Get_pProfileGroupArray(CAVOutputProfileManager::kDefaultActiveGroup));
  const CAVOutputProfile* profile = manager.Get_pActiveAVOutputProfile();
  ASSERT_NE(profile, nullptr);
  EXPECT_EQ(profile->Get_strVideoCodenc(), "libx264");
  EXPECT_EQ(profile->Get_strAudioCodenc(), "aac");
  EXPECT_EQ(profile->Get_strOutputFormat(), "mp4");
  EXPECT_EQ(profile->Get_strOutputFileExtName(), "mp4");
  EXPECT_EQ(group->Get_strGroupFolderName(), "MP4");
  // The project's frames follow the active profile: 25 frames per second.
  CDVDProject project;
  // Adding 0.5 before the cast rounds to the nearest whole rate: 29.97 becomes 30.47 and then 30,
  // where a plain cast would give 29.
  EXPECT_EQ(project.Get_nFramesPerSecond(), static_cast<int>(profile->Get_dblVideoFrameRate() + 0.5));
  // A disc plays at its TV system's rate, whatever the profile.
  struct Case {
    int output, tv, fps;
  };
  // TV system 1 stands for 25 frames per second and 0 for 30, checked for three kinds of disc.
  for (const Case& c : {Case{DVD_OUTPUT_DVD, 1, 25}, Case{DVD_OUTPUT_DVD, 0, 30},
                        Case{DVD_OUTPUT_SVCD, 1, 25}, Case{DVD_OUTPUT_VCD, 0, 30}}) {
    project.SetEmOutputType(c.output);
    project.GetOptionsData()->nTVSystem = c.tv;
    EXPECT_EQ(project.Get_nFramesPerSecond(), c.fps) << c.output << " " << c.tv;
  }
}

// The folder is asked for as Profile_EN, while the source tree spells it profile_en.
TEST(OutputProfiles, FoundBesideTheProgramWithoutRegardToCase) {
  CAVOutputProfileManager& manager =
      LoadedManager(std::string(std::getenv("PICTAVO_BIN_DIR")) + "/Profile_EN");
  EXPECT_GE(manager.GetGroupCount(), 8);
}

TEST(OutputProfiles, EditedOptionsDriveTheGettersAndResetRestoresTheFile) {
  CAVOutputProfile* profile = LoadedManager().Get_pActiveAVOutputProfile();
  ASSERT_NE(profile, nullptr);
  // The file's own values, taken before an edit, are what the fallbacks and the reset are compared
  // with.
  const int width = profile->Get_nVideoWidth();
  const CString bitrate = profile->Get_strVideoBitRate();
  struct Case {
    int option;
    const char* value;
    int width, height;  // expected, 0: the file's
  } cases[] = {
      {AVOPT_VIDEO_SIZE, "702x401", 704, 402},  // frames are widened to a multiple of 4 and an even height
      {AVOPT_VIDEO_SIZE, "wide", 0, 0},         // not a size: the file's
      {AVOPT_VIDEO_SIZE, "640x360", 640, 360},
  };
  for (const Case& c : cases) {
    // The getters are asked straight after the option's text changes, with no call to apply it.
    // The row "wide" follows an edit to 704, so it also shows that bad text falls back to the
    // file's width and not to the last good one.
    profile->GetOption(c.option)->strValue = c.value;
    EXPECT_EQ(profile->Get_nVideoWidth(), c.width ? c.width : width) << c.value;
    if (c.height) EXPECT_EQ(profile->Get_nVideoHeight(), c.height) << c.value;
  }
  profile->GetOption(AVOPT_VIDEO_BITRATE)->strValue = "1234";
  EXPECT_EQ(profile->Get_strVideoBitRate(), "1234");
  // Text that is no number is passed over in favour of the file's bit rate, not of the "1234" set
  // before.
  profile->GetOption(AVOPT_VIDEO_BITRATE)->strValue = "fast";
  EXPECT_EQ(profile->Get_strVideoBitRate(), bitrate);
  profile->GetOption(AVOPT_AUDIO_CHANNELS)->strValue = "1";
  EXPECT_EQ(profile->Get_nAudioChannel(), 1);
  int marker = 0;
  // Only the address of marker matters; it stands for whatever a page links to its option.
  profile->GetOption(AVOPT_AUDIO_CHANNELS)->pProperty = &marker;
  // At this point the size is 640x360, the bit rate "fast" and the channels 1, so the reset has
  // three edits to undo.
  profile->Reset();
  EXPECT_EQ(profile->Get_nVideoWidth(), width);
  EXPECT_EQ(profile->Get_strVideoBitRate(), bitrate);
  EXPECT_EQ(profile->Get_nAudioChannel(), 2);
  EXPECT_EQ(profile->GetOption(AVOPT_AUDIO_CHANNELS)->pProperty, &marker)
      << "the page's link survives a reset";
}

TEST(OutputProfiles, DescriptionsGoThroughTheTranslation) {
  CAVOutputProfileManager& manager = LoadedManager();
  // The groups are already loaded, so the new wording below can only come from translating when
  // the getter is called.
  CAVOutputProfile::SetProcProfileTranslateDictionary(&Upper);
  EXPECT_EQ(manager.Get_pActiveProfileGroup()->Get_strGroupDesc(), "MP4 VIDEO (H.264, AAC)");
  // Clearing the callback brings the old wording back, so the stored text was not overwritten. It
  // also keeps Upper out of later tests in this process.
  CAVOutputProfile::SetProcProfileTranslateDictionary(nullptr);
  EXPECT_EQ(manager.Get_pActiveProfileGroup()->Get_strGroupDesc(), "MP4 Video (H.264, AAC)");
}

TEST(OutputProfiles, BrokenGroupFilesAreRefusedWithAReason) {
  ScratchDir dir;
  const std::string good = ReadWholeFile(SourceProfiles() + "/07_mp4.xml");
  WriteWholeFile(dir / "good.xml", good);
  std::string oddWidth = good;
  // The 16 characters replaced are the whole attribute with its quotes. 1278 is even but no
  // multiple of 4, so only the width rule refuses it.
  oddWidth.replace(oddWidth.find("value=\"1280x720\""), 16, "value=\"1278x720\"");
  WriteWholeFile(dir / "odd.xml", oddWidth);
  WriteWholeFile(dir / "cut.xml", good.substr(0, good.size() / 3));
  // Not an XML file by its name: it is passed over and adds no error to the three expected below.
  WriteWholeFile(dir / "notes.txt", "not a group");
  // A size H.263 has no code for.
  std::string phone = ReadWholeFile(SourceProfiles() + "/04_3gp.xml");
  phone.replace(phone.find("value=\"176x144\""), 15, "value=\"320x240\"");
  WriteWholeFile(dir / "phone.xml", phone);
  CAVOutputProfileManager& manager = LoadedManager(dir.Path());
  EXPECT_EQ(manager.GetGroupCount(), 1);
  // The three are odd.xml, cut.xml and phone.xml; good.xml still loads beside them.
  ASSERT_EQ(manager.GetLoadErrors().GetSize(), 3);
  // The reasons are joined before the search, so the test does not depend on the order in which
  // the files are read.
  std::string errors;
  for (int i = 0; i < manager.GetLoadErrors().GetSize(); ++i)
    errors += std::string(manager.GetLoadErrors()[i].GetString()) + "\n";
  EXPECT_NE(errors.find("multiple of 4"), std::string::npos) << errors;
  EXPECT_NE(errors.find("320x240 cannot be encoded: H.263"), std::string::npos) << errors;
  // With fewer than eight groups the last one is active.
  EXPECT_EQ(manager.Get_pActiveProfileGroup(), manager.Get_pProfileGroupArray(0));
}

TEST(OutputProfiles, EveryProfileEncodesWithFfmpeg) {
  CAVOutputProfileManager& manager = LoadedManager();
  ScratchDir dir;
  for (int g = 0; g < manager.GetGroupCount(); ++g) {
    const CAVOutputProfileGroup* group = manager.Get_pProfileGroupArray(g);
    for (int p = 0; p < group->Get_nProfileCount(); ++p) {
      const CAVOutputProfile* profile = group->Get_pProfileArray(p);
      const std::string size =
          std::to_string(profile->Get_nVideoWidth()) + "x" + std::to_string(profile->Get_nVideoHeight());
      // to_string writes six decimals, so 29.97 is passed as "29.970000" and not rounded to a
      // whole rate.
      const std::string rate = std::to_string(profile->Get_dblVideoFrameRate());
      // The worker names MP3 by its encoder; AAC is ffmpeg's own encoder today.
      std::string audio(profile->Get_strAudioCodenc().View());
      if (audio == "mp3") audio = "libmp3lame";
      // Group and profile numbers make each name unique, as in g7p0.mp4, so a file left by one
      // profile cannot pass for another's.
      const std::string out = dir / ("g" + std::to_string(g) + "p" + std::to_string(p) + "." +
                                     std::string(profile->Get_strOutputFileExtName().View()));
      // Makes 0.4 seconds of test picture and tone, 10 frames at 25 per second, with the profile's
      // own codecs, rates and container. EXPECT lets the remaining profiles run after one fails.
      EXPECT_TRUE(datatest::Run(
          {"ffmpeg",
           "-nostdin",
           "-v",
           "error",
           "-y",
           "-f",
           "lavfi",
           "-i",
           "testsrc=size=" + size + ":rate=" + rate + ":duration=0.4",
           "-f",
           "lavfi",
           "-i",
           "sine=sample_rate=" + std::string(profile->Get_strAudioSampleRate().View()) + ":duration=0.4",
           "-c:v",
           std::string(profile->Get_strVideoCodenc().View()),
           "-b:v",
           std::string(profile->Get_strVideoBitRate().View()) + "k",
           "-r",
           rate,
           "-s",
           size,
           "-c:a",
           audio,
           "-b:a",
           std::string(profile->Get_strAudioBitRate().View()) + "k",
           "-ar",
           std::string(profile->Get_strAudioSampleRate().View()),
           "-ac",
           std::to_string(profile->Get_nAudioChannel()),
           "-f",
           std::string(profile->Get_strOutputFormat().View()),
           out}))
          << profile->Get_strFormatDescLong().GetString();
      // file_size throws for a file that is not there; a missing file counts as 0 bytes and fails
      // the check instead.
      EXPECT_GT(fs::exists(out) ? fs::file_size(out) : 0, 0u) << out;
    }
  }
}
