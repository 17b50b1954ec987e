// The album editor's other add roads on the headless display: music through the size rule, files
// dropped from the desktop (photos, clips, folders with their one question; music ignored; paths
// kept whole and in their case), and video clips into "My Video Clips" with the message for a
// file the data model can't read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/AlbumPhotoDlg.h"
#include "albums/ExploreBarDlg.h"
#include "albums/ExploreBarRules.h"
#include "albums/VideoAlbumPage.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/res/ResourceModule.h"
#include "platform/shellapi/DragDrop.h"
#include "platform/user/MessageBox.h"
#include "services/ProcessObjects.h"
#include "tests/albums/AlbumEditorFixture.h"
#include "tests/support/CommonDialogWords.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/Programs.h"

using namespace shelltest;
using pictavo::test::ModalGuard;
namespace fs = std::filesystem;

namespace {

// A silent 16-bit stereo WAV file of exactly `bytes` bytes (the data chunk whole sample frames,
// padded with zeros to the size).
void WriteWav(const fs::path& path, size_t bytes) {
  fs::create_directories(path.parent_path());
  const uint32_t data = static_cast<uint32_t>((bytes - 44) / 4 * 4);
  std::vector<char> file(bytes, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<char>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    file[at] = static_cast<char>(v);
    file[at + 1] = static_cast<char>(v >> 8);
  };
  std::copy_n("RIFF", 4, file.begin());
  put32(4, 36 + data);
  std::copy_n("WAVEfmt ", 8, file.begin() + 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 2);
  put32(24, 44100);
  put32(28, 44100 * 4);
  put16(32, 4);
  put16(34, 16);
  std::copy_n("data", 4, file.begin() + 36);
  put32(40, data);
  std::ofstream(path, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
}

// The first `bytes` bytes of the sample music.
void WriteMp3(const fs::path& path, size_t bytes) {
  fs::create_directories(path.parent_path());
  std::ifstream in(fs::path(std::getenv("PICTAVO_SOURCE_DIR")) / "samples/media/music.mp3", std::ios::binary);
  std::vector<char> head(bytes);
  in.read(head.data(), static_cast<std::streamsize>(bytes));
  std::ofstream(path, std::ios::binary).write(head.data(), in.gcount());
}

// A question of the program answered the moment it shows: the first visible window with a child
// whose text holds `needle`; how often it came and what it said.
struct Answer {
  const char* needle = "";
  bool yes = false;
  UINT button = 0;  // the button to press instead of Yes or No (IDOK for a message)
  int asked = 0;
  std::string text;
} g_answer;

BOOL CALLBACK FindNeedle(HWND child, LPARAM found) {
  char text[2048] = {};
  GetWindowText(child, text, sizeof text);
  if (std::string(text).find(g_answer.needle) == std::string::npos) return TRUE;
  *reinterpret_cast<std::string*>(found) = text;
  return FALSE;
}

BOOL CALLBACK AnswerIfAsked(HWND top, LPARAM) {
  if (!IsWindowVisible(top)) return TRUE;
  std::string text;
  EnumChildWindows(top, FindNeedle, reinterpret_cast<LPARAM>(&text));
  if (text.empty()) return TRUE;
  ++g_answer.asked;
  g_answer.text = text;
  char title[256] = {};
  GetWindowText(top, title, sizeof title);
  // The folder dialog answers with OK and Cancel, a message box with Yes and No.
  const bool dialog = std::string(title) == "Add photos of a directory to the album";
  const UINT answer = g_answer.yes ? (dialog ? IDOK : IDYES) : (dialog ? IDCANCEL : IDNO);
  PostMessage(top, WM_COMMAND, g_answer.button != 0 ? g_answer.button : answer, 0);
  ShowWindow(top, SW_HIDE);
  return FALSE;
}

// True when it answered one.
bool AnswerQuestion() {
  const int asked = g_answer.asked;
  EnumWindows(AnswerIfAsked, 0);
  return g_answer.asked != asked;
}

// The question as AnswerQuestion answers it, or else the add's message naming what it did not
// take, answered OK; its text is kept in g_said.
std::string g_said;
bool AnswerQuestionOrMessage() {
  if (AnswerQuestion()) return true;
  const Answer question = g_answer;
  g_answer = Answer{"Some files could not be added", false, IDOK};
  const bool said = AnswerQuestion();
  if (said) g_said = g_answer.text;
  g_answer = question;
  return said;
}

// Every message box of one add, answered No or OK as it shows; the Open dialog of an add command
// gets the typed names and OK.
struct AddRun {
  std::string typed;  // names for the Open dialog, empty when there is none
  bool typedDone = false;
  std::vector<std::string> messages;
} g_run;

BOOL CALLBACK DriveAddRun(HWND top, LPARAM) {
  char title[64] = {};
  GetWindowText(top, title, sizeof title);
  if (!IsWindowVisible(top) || !IsWindowEnabled(top)) return TRUE;
  if (title == pictavo::test::comdlg_words::OpenTitle()) {
    if (HWND name = GetDlgItem(top, 1152); name != nullptr && !g_run.typedDone) {
      SetWindowText(name, g_run.typed.c_str());
      PostMessage(top, WM_COMMAND, IDOK, 0);
      g_run.typedDone = true;
    }
    return FALSE;
  }
  HWND text = GetDlgItem(top, pictavo::user::kMessageBoxTextId);
  if (text == nullptr) return TRUE;
  char said[4096] = {};
  GetWindowText(text, said, sizeof said);
  g_run.messages.emplace_back(said);
  ShowWindow(top, SW_HIDE);
  PostMessage(top, WM_COMMAND, GetDlgItem(top, IDNO) != nullptr ? IDNO : IDOK, 0);
  return FALSE;
}

// True when it answered a window.
bool DriveAddRunWindows() {
  const AddRun before = g_run;
  EnumWindows(DriveAddRun, 0);
  return g_run.typedDone != before.typedDone || g_run.messages.size() != before.messages.size();
}

class AlbumEditorAddTest : public albumtest::AlbumEditorFixture {
 protected:
  void Drop(const std::vector<std::string>& paths) {
    HDROP drop = pictavo::shell::MakeDrop(POINT{10, 10}, FALSE, paths);
    ASSERT_NE(drop, nullptr);
    editor.OnDropFiles(drop);
  }
  // The music paths of an album, without the folder.
  static std::vector<std::string> MusicNames(CDVDAlbumImage* album) {
    std::vector<std::string> names;
    for (int i = 0; album != nullptr && i < album->GetMusicCount(); ++i)
      names.push_back(fs::path(album->GetMusic(i)->strPathName.GetString()).filename().string());
    return names;
  }
  static std::vector<std::string> SlidePaths(CDVDAlbumImage* album) {
    std::vector<std::string> paths;
    for (int i = 0; album != nullptr && i < album->GetImageCount(); ++i)
      paths.push_back(album->GetImage(i)->Get_strPathName().GetString());
    return paths;
  }
  static CDVDAlbumImage* PhotoAlbum(int index) {
    CDVDProject* project = GetProject();
    if (index >= project->GetAlbumCount()) return nullptr;
    CDVDAlbumBase* album = project->GetAlbum(index);
    return album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)) ? static_cast<CDVDAlbumImage*>(album) : nullptr;
  }
};

TEST_F(AlbumEditorAddTest, MusicIsTakenOnlyPastItsSizeLimit) {
  struct Case {
    const char* name;
    size_t bytes;
    bool wav;
    bool taken;
  };
  const Case cases[] = {
      {"song.WAV", 307200, true, false}, {"song2.WAV", 307201, true, true},
      {"short.wav", 30721, true, false}, {"tune.mp3", 30720, false, false},
      {"tune2.mp3", 30721, false, true}, {"Mixed Case.MP3", 40000, false, true},
  };
  editor.NewPhotoAlbum("Songs");
  CDVDAlbumImage* album = editor.GetCurrentImageAlbum();
  ASSERT_NE(album, nullptr);
  album->RemoveAllBackgroundMusic();
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    const fs::path path = files / "music" / c.name;
    c.wav ? WriteWav(path, c.bytes) : WriteMp3(path, c.bytes);
    EXPECT_TRUE(editor.AddMusicFile(path.c_str(), FALSE, TRUE)) << c.name;
    if (c.taken) expected.push_back(c.name);
    EXPECT_EQ(MusicNames(album), expected) << c.name << " " << c.bytes;
  }
  // A file that is not there, and one whose status can't be read, are skipped too.
  EXPECT_TRUE(editor.AddMusicFile((files / "music/gone.mp3").c_str(), FALSE, TRUE));
  EXPECT_EQ(MusicNames(album), expected);
}

TEST_F(AlbumEditorAddTest, MusicGoesOnlyToAPhotoAlbumAndMakesOneWhenThereIsNone) {
  const fs::path song = files / "song.WAV";
  WriteWav(song, 307201);
  // No album: a photo album is made and takes the music.
  ASSERT_TRUE(editor.AddMusicFile(song.c_str(), FALSE, TRUE));
  ASSERT_EQ(GetProject()->GetAlbumCount(), 1);
  EXPECT_EQ(MusicNames(PhotoAlbum(0)).back(), "song.WAV");
  const int before = PhotoAlbum(0)->GetMusicCount();
  // A video album selected: nothing is added, and the answer is still TRUE.
  ASSERT_NE(editor.NewVideoAlbum(nullptr), nullptr);
  EXPECT_TRUE(editor.AddMusicFile(song.c_str(), FALSE, TRUE));
  EXPECT_EQ(PhotoAlbum(0)->GetMusicCount(), before);
  // Into a slot: the album in it, made on demand.
  CDVDAlbumBase* slot = nullptr;
  ASSERT_TRUE(editor.AddMusicToAlbum(&slot, song.c_str(), FALSE, TRUE));
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)));
  EXPECT_EQ(MusicNames(static_cast<CDVDAlbumImage*>(slot)).back(), "song.WAV");
}

TEST_F(AlbumEditorAddTest, DesktopDropsAskOnceForFoldersAndKeepPathsAsTheyAre) {
  // Two folders of photos, loose photos with mixed case, a music file and a path longer than
  // 260 bytes.
  Touch(files / "Rome" / "a.jpg");
  Touch(files / "Oslo" / "b.jpg");
  const std::string loose = Touch(files / "Loose" / "IMG_0001.JPG");
  const std::string twin = Touch(files / "Loose" / "img_0001.jpg");
  fs::path deep = files / "Deep";
  while (deep.string().size() < 300) deep /= "a-rather-long-folder-name";
  const std::string far = Touch(deep / "Far.Jpg");
  const fs::path song = files / "song.WAV";
  WriteWav(song, 307201);
  struct Case {
    bool yes;
    std::vector<std::string> drop;
    int questions;
    std::vector<std::string> slides;  // of the album made
    std::string said;                 // in the message of what the drop did not take, "" for none
  };
  const std::string music = song.string() + ": music: add it on the album's";
  const Case cases[] = {
      // No: neither folder, but the photos of the same drop; the music is named.
      {false,
       {(files / "Rome").string(), (files / "Oslo").string(), loose, twin, far, song.string()},
       1,
       {loose, twin, far},
       music},
      // Yes: both folders' photos, the question once.
      {true,
       {(files / "Rome").string(), (files / "Oslo").string()},
       1,
       {(files / "Rome/a.jpg").string(), (files / "Oslo/b.jpg").string()},
       ""},
      // Music from the desktop is not taken, and the user is told where it is.
      {true, {song.string()}, 0, {}, music},
  };
  for (const Case& c : cases) {
    editor.NewProject();
    g_answer = Answer{"Do you want to add photos of", c.yes};
    g_said.clear();
    {
      ModalGuard answering("the drop, its question \"Do you want to add photos of\" and its message answered",
                           AnswerQuestionOrMessage);
      Drop(c.drop);
      pictavo::test::PumpPending();
    }
    EXPECT_EQ(g_answer.asked, c.questions) << c.drop.size();
    if (c.said.empty())
      EXPECT_EQ(g_said, "");
    else
      EXPECT_NE(g_said.find(c.said), std::string::npos) << g_said;
    if (c.questions > 0) EXPECT_NE(g_answer.text.find(c.drop[0]), std::string::npos) << g_answer.text;
    std::vector<std::string> slides;
    for (int i = 0; i < GetProject()->GetAlbumCount(); ++i)
      for (const std::string& path : SlidePaths(PhotoAlbum(i))) slides.push_back(path);
    EXPECT_EQ(slides, c.slides);
    if (c.slides.empty()) EXPECT_EQ(GetProject()->GetAlbumCount(), 0);
  }
}

TEST_F(AlbumEditorAddTest, DroppedClipsGoToMyVideoClipsAndUnreadableOnesAreReportedByName) {
  const fs::path clip = SampleClip(files / "Videos" / "Trip Clip.MP4");
  const std::string bad = Touch(files / "Videos" / "Clip.MOV");
  g_run = AddRun{};
  {
    ModalGuard answering("the drop of clips, its message answered", DriveAddRunWindows);
    Drop({clip.string(), bad, clip.string()});
    pictavo::test::PumpPending();
  }
  ASSERT_EQ(GetProject()->GetAlbumCount(), 1);
  CDVDAlbumMovie* album = editor.GetCurrentMovieAlbum();
  ASSERT_NE(album, nullptr);
  EXPECT_STREQ(album->Get_strAlbumName(), "My Video Clips");
  ASSERT_EQ(album->Get_nVideoItemCount(), 2) << "the refused one is left out, the batch goes on";
  EXPECT_EQ(std::string(album->Get_pVideoItemData(0)->strPathName.GetString()), clip.string());
  EXPECT_EQ(album->Get_pVideoItemData(0)->GetPlayLength(), 6000u);
  ASSERT_EQ(g_run.messages.size(), 1u);
  EXPECT_NE(g_run.messages[0].find(bad + ": not supported yet"), std::string::npos) << g_run.messages[0];
  EXPECT_NE(g_run.messages[0].find("how to download codecs"), std::string::npos) << g_run.messages[0];
  // The clip page shows them.
  EXPECT_EQ(editor.GetVideoAlbumSheet()->GetClipPage()->GetListCtrl().GetItemCount(), 2);
}

// Photos that cannot be read and names that are gone: one message for the drop names each with
// its reason; the gone one is not added, the unreadable one is, marked as such.
TEST_F(AlbumEditorAddTest, UnreadableAndVanishedPhotosAreSaidInOneMessage) {
  const std::string good = Touch(files / "Trip" / "good.jpg");
  const std::string text = files / "Trip" / "notes.jpg";
  std::ofstream(text) << "not a picture at all";
  const std::string gone = (files / "Trip" / "gone.jpg").string();
  g_answer = Answer{"could not be added or cannot be read", false, IDOK};
  {
    ModalGuard answering("the drop, its message \"could not be added\" answered", AnswerQuestion);
    Drop({good, text, gone});
    pictavo::test::PumpPending();
  }
  EXPECT_EQ(g_answer.asked, 1);
  EXPECT_NE(g_answer.text.find(text + ": "), std::string::npos) << g_answer.text;
  EXPECT_NE(g_answer.text.find(gone + ": the file does not exist"), std::string::npos) << g_answer.text;
  EXPECT_EQ(g_answer.text.find(good), std::string::npos) << g_answer.text;
  CDVDAlbumImage* album = PhotoAlbum(0);
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(SlidePaths(album), (std::vector<std::string>{good, text}));
  EXPECT_FALSE(album->GetImage(0)->IsUnreadable());
  EXPECT_TRUE(album->GetImage(1)->IsUnreadable());

  // A batch without trouble says nothing.
  g_answer = Answer{"could not be added or cannot be read", false, IDOK};
  {
    ModalGuard answering("the drop without trouble", AnswerQuestion);
    Drop({good});
    pictavo::test::PumpPending();
  }
  EXPECT_EQ(g_answer.asked, 0);
}

// A photo added from the browser panel shows its name, size and folder in the details view at
// once, as the list's own fill does.
TEST_F(AlbumEditorAddTest, BrowserPhotosFillEveryColumnOfTheirRow) {
  const std::string photo = Touch(files / "Rome" / "forum.jpg");
  CDVDImage row(nullptr);
  row.Put_strPathName(photo.c_str());
  CDVDAlbumBase* slot = nullptr;
  CDVDImage* added = editor.AddBrowserPhotos(&slot, &row);
  ASSERT_NE(added, nullptr);
  auto* list = static_cast<CListCtrl*>(GetWindowRegistry()->m_pPhotoListCtrl);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(std::string(list->GetItemText(0, 1)), "forum.jpg");
  EXPECT_FALSE(list->GetItemText(0, 2).IsEmpty()) << "size";
  EXPECT_EQ(std::string(list->GetItemText(0, 5)), (files / "Rome").string());
}

// Add Photos refuses a typed name of no file, as open dialogs do: the dialog says so and nothing is
// added.
struct TypedName {
  std::string path;
  int step = 0;
  std::string refusal;
} g_typed;

BOOL CALLBACK RefusalText(HWND child, LPARAM) {
  char text[2048] = {};
  GetWindowText(child, text, sizeof text);
  // The dialog's own words for a missing file, in the user's language.
  const std::string missing =
      pictavo::comdlg::TextWith(pictavo::comdlg::kTextFileNotFound,
                                "%s\nFile not found.\nCheck the file name and try again.", g_typed.path);
  if (text == missing) g_typed.refusal = text;
  return TRUE;
}

BOOL CALLBACK DriveOpenDialog(HWND top, LPARAM) {
  char title[64] = {};
  GetWindowText(top, title, sizeof title);
  if (!IsWindowVisible(top) || title != pictavo::test::comdlg_words::OpenTitle()) return TRUE;
  if (HWND name = GetDlgItem(top, 1152); name != nullptr && IsWindowEnabled(top)) {
    if (g_typed.step == 0) {  // the dialog: the name typed, then OK
      SetWindowText(name, g_typed.path.c_str());
      PostMessage(top, WM_COMMAND, IDOK, 0);
      g_typed.step = 1;
    } else if (!g_typed.refusal.empty()) {  // refused: the dialog is left with Cancel
      PostMessage(top, WM_COMMAND, IDCANCEL, 0);
    }
    return FALSE;
  }
  if (GetDlgItem(top, 1152) == nullptr) {  // the dialog's message box
    EnumChildWindows(top, RefusalText, 0);
    PostMessage(top, WM_COMMAND, IDOK, 0);
    return FALSE;
  }
  return TRUE;
}

// True when it acted on a window.
bool DriveAddPhotos() {
  const TypedName before = g_typed;
  EnumWindows(DriveOpenDialog, 0);
  return g_typed.step != before.step || g_typed.refusal != before.refusal;
}

TEST_F(AlbumEditorAddTest, AddPhotosRefusesATypedNameOfNoFile) {
  g_typed = TypedName{(files / "gone.jpg").string()};
  int confirmed = -1;
  {
    ModalGuard driving("Add Photos: the name typed, the refusal read and the dialog cancelled",
                       DriveAddPhotos);
    confirmed = editor.AddPhotos();
  }
  EXPECT_EQ(confirmed, FALSE);
  EXPECT_NE(g_typed.refusal.find(g_typed.path), std::string::npos) << g_typed.refusal;
  EXPECT_EQ(GetProject()->GetAlbumCount(), 0);
}

// One add of photos and clips, some of which cannot go in: one message names each such file with
// its reason, whichever road the files came by.
TEST_F(AlbumEditorAddTest, OneAddOfClipsAndPhotosSaysEveryProblemInOneMessage) {
  const std::string clip = SampleClip(files / "Mixed" / "trip.mp4").c_str();
  const std::string badClip = Touch(files / "Mixed" / "broken.mov");
  const std::string badPhoto = files / "Mixed" / "broken.jpg";
  std::ofstream(badPhoto) << "not a picture at all";
  const std::string photo = Touch(files / "Mixed" / "fine.jpg");
  const std::string emptyClip = files / "Mixed" / "empty.mp4";
  std::ofstream{emptyClip};
  // A download that broke off before the index (written last), and a recording of sound alone.
  const std::string cutClip = SampleClip(files / "Mixed" / "cut.mp4");
  std::filesystem::resize_file(cutClip, std::filesystem::file_size(cutClip) / 2);
  const std::string soundOnly = files / "Mixed" / "voice.mp4";
  ASSERT_TRUE(pictavo::test::Run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "sine=duration=2", "-c:a", "aac", soundOnly}));
  struct Road {
    const char* name;
    std::function<void(AlbumEditorDlg&)> add;
    std::string typed;
    std::vector<std::string> said;  // in the one message: "path: reason" beginnings
    bool question;                  // the offer of the page on codecs
  };
  const Road roads[] = {
      {"drop of a clip that cannot be read and a broken photo",
       [&](AlbumEditorDlg&) {
         Drop({badClip, photo, badPhoto});
       },
       "",
       {badClip + ": not supported yet", badPhoto + ": "},
       true},
      {"Add Photos with a clip and a broken photo",
       [](AlbumEditorDlg& e) { e.AddPhotos(); },
       "\"" + clip + "\" \"" + badPhoto + "\" \"" + photo + "\"",
       {clip + ": a video clip: clips go into a video album", badPhoto + ": "},
       false},
      {"Add Video Clips with a photo",
       [](AlbumEditorDlg& e) { e.AddVideos(); },
       photo,
       {photo + ": not a video clip of a supported type"},
       false},
      {"Add Video Clips with a clip that cannot be read",
       [](AlbumEditorDlg& e) { e.AddVideos(); },
       badClip,
       {badClip + ": not supported yet"},
       true},
      // Empty, damaged or sound alone, no codec would help: said as it is, without the offer.
      {"Add Video Clips with an empty clip",
       [](AlbumEditorDlg& e) { e.AddVideos(); },
       emptyClip,
       {emptyClip + ": the file is empty (0 bytes)"},
       false},
      {"Add Video Clips with a clip cut before its index",
       [](AlbumEditorDlg& e) { e.AddVideos(); },
       cutClip,
       {cutClip + ": the clip is damaged"},
       false},
      {"drop of a clip of sound alone",
       [&](AlbumEditorDlg&) { Drop({soundOnly}); },
       soundOnly,
       {soundOnly + ": it holds no video stream"},
       false},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    editor.NewProject();
    g_run = AddRun{road.typed};
    {
      ModalGuard driving("the add, its Open dialog and message answered", DriveAddRunWindows);
      road.add(editor);
      EXPECT_TRUE(pictavo::test::PumpUntil([&] { return !editor.IsAddingPhotoFiles(); }, 30000));
      pictavo::test::PumpPending();
    }
    ASSERT_EQ(g_run.messages.size(), 1u);
    const std::string& message = g_run.messages[0];
    // The advice on broken pictures only where a broken photo went in.
    const bool brokenPhoto = road.typed.find(badPhoto) != std::string::npos || road.typed.empty();
    EXPECT_NE(message.find(brokenPhoto ? "could not be added or cannot be read" : "could not be added:"),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find("show a broken picture") != std::string::npos, brokenPhoto) << message;
    for (const std::string& line : road.said) EXPECT_NE(message.find(line), std::string::npos) << message;
    if (road.typed != photo)
      EXPECT_EQ(message.find(photo + ":"), std::string::npos) << message;  // it went in
    EXPECT_EQ(message.find("how to download codecs") != std::string::npos, road.question) << message;
  }
}

// The Open dialog of an add command: the folder it first shows, then the typed name and OK, or
// Cancel when there is none. Messages of the add are answered No or OK.
struct FirstFolder {
  std::string typed;
  bool seen = false;
  std::string folder;
} g_first;

BOOL CALLBACK LookAtOpenDialog(HWND top, LPARAM) {
  char title[64] = {};
  GetWindowText(top, title, sizeof title);
  if (!IsWindowVisible(top) || !IsWindowEnabled(top)) return TRUE;
  if (title == pictavo::test::comdlg_words::OpenTitle()) {
    if (HWND name = GetDlgItem(top, 1152); name != nullptr && !g_first.seen) {
      char folder[4096] = {};
      GetWindowText(GetDlgItem(top, 1137), folder, sizeof folder);
      g_first.folder = folder;
      g_first.seen = true;
      SetWindowText(name, g_first.typed.c_str());
      PostMessage(top, WM_COMMAND, g_first.typed.empty() ? IDCANCEL : IDOK, 0);
    }
    return FALSE;
  }
  if (GetDlgItem(top, pictavo::user::kMessageBoxTextId) == nullptr) return TRUE;
  ShowWindow(top, SW_HIDE);
  PostMessage(top, WM_COMMAND, GetDlgItem(top, IDNO) != nullptr ? IDNO : IDOK, 0);
  return FALSE;
}

void CALLBACK LookAtOpenDialogTimer(HWND, UINT, UINT_PTR, DWORD) {
  EnumWindows(LookAtOpenDialog, 0);
}

// The add dialogs start in the user's pictures folder until one is confirmed, then where the
// user went last; not in the folder the program was started from.
TEST_F(AlbumEditorAddTest, AddDialogsStartInPicturesThenInTheFolderLastUsed) {
  const fs::path pictures = folder / "home/Bilder";
  fs::create_directories(folder / "config");
  std::ofstream(folder / "config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  const std::string photo = Touch(pictures / "Rome/forum.jpg");
  const std::string clip = SampleClip(folder / "home/Videos/trip.mp4");
  const fs::path started = fs::current_path();
  fs::current_path(files);  // the program's own folder
  const struct {
    const char* what;
    std::function<void(AlbumEditorDlg&)> add;
    std::string typed;  // empty: cancelled
    fs::path shown;
  } cases[] = {
      {"Add Photos, no history", [](AlbumEditorDlg& e) { e.AddPhotos(); }, "", pictures},
      {"Add Photos, a pick", [](AlbumEditorDlg& e) { e.AddPhotos(); }, photo, pictures},
      {"Add Photos, after it", [](AlbumEditorDlg& e) { e.AddPhotos(); }, "", pictures / "Rome"},
      {"Add Video Clips, no history", [](AlbumEditorDlg& e) { e.AddVideos(); }, clip, pictures},
      {"Add Video Clips, after it", [](AlbumEditorDlg& e) { e.AddVideos(); }, "", folder / "home/Videos"},
      {"Add Photos, its own last folder", [](AlbumEditorDlg& e) { e.AddPhotos(); }, "", pictures / "Rome"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_first = FirstFolder{c.typed};
    const UINT_PTR driving = SetTimer(nullptr, 0, 20, &LookAtOpenDialogTimer);
    c.add(editor);
    EXPECT_TRUE(pictavo::test::PumpUntil([&] { return !editor.IsAddingPhotoFiles(); }, 30000));
    pictavo::test::PumpPending();
    KillTimer(nullptr, driving);
    EXPECT_TRUE(g_first.seen);
    EXPECT_EQ(g_first.folder, c.shown.string());
  }
  fs::current_path(started);
}

// The photo bar's Add takes the photos selected in the file browser, Add All every photo it shows,
// whatever is selected.
TEST_F(AlbumEditorAddTest, ThePhotoBarAddsTheBrowsersSelectedPhotosOrAllOfThem) {
  fs::create_directories(files / "Trip");
  for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
    ASSERT_TRUE(CDVDImage::CreateBlankImage((files / "Trip" / name).c_str(), RGB(10, 20, 30), 64, 48));
  panel.DisplayFolder((files / "Trip").c_str());
  pictavo::test::PumpPending();
  CListCtrl& rows = panel.GetFileList();
  const struct {
    const char* button;
    WPARAM index;
    std::vector<std::string> selected;  // in the browser
    std::vector<std::string> slides;    // in the album afterwards
  } cases[] = {{"Add", 0, {"b.jpg"}, {"b.jpg"}},
               {"Add", 0, {"a.jpg", "c.jpg"}, {"a.jpg", "c.jpg"}},
               {"Add All", 1, {"b.jpg"}, {"a.jpg", "b.jpg", "c.jpg"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.selected.size()) + " selected");
    editor.NewProject();
    pictavo::test::PumpPending();
    for (int row = 0; row < rows.GetItemCount(); ++row) {
      const std::string name = rows.GetItemText(row, BROWSER_COLUMN_NAME).GetString();
      const bool selected = std::find(c.selected.begin(), c.selected.end(), name) != c.selected.end();
      rows.SetItemState(row, selected ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    editor.GetAlbumSheet().GetPhotoPage().SendMessage(WM_PHOTO_BAR_NOTIFY, c.index, 0);
    pictavo::test::PumpPending();
    std::vector<std::string> names;
    for (const std::string& path : SlidePaths(PhotoAlbum(0)))
      names.push_back(fs::path(path).filename().string());
    EXPECT_EQ(names, c.slides);
  }
}

}  // namespace
