// Adding a folder whose walk would never end: a folder holding a link to "/" dropped on the album
// editor with its subfolders. The window answers while the walk runs, the "Add Files" popup's
// Cancel (or Escape) ends it, the photos added before stay and nothing is added after; a walk
// that reaches its bound stops there and says so in words.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "albums/AlbumEditorDlg.h"
#include "albums/ExploreBarDlg.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/ScriptPlayer.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/FolderWalk.h"
#include "platform/kernel/Wait.h"
#include "platform/shellapi/DragDrop.h"
#include "platform/user/Message.h"
#include "platform/user/MessageBox.h"
#include "services/ProcessObjects.h"
#include "tests/albums/AlbumEditorFixture.h"
#include "tests/support/BusyShare.h"
#include "tests/support/MessageAnswers.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/PngPicture.h"
#include "tests/support/Snapshot.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGateButton = 1;
constexpr UINT_PTR kTickTimer = 1;
HANDLE g_gate = nullptr;       // opened by the gate window's button, on the UI thread
std::function<void()> g_tick;  // run by the gate window's timer, on the UI thread

// A window of the test's own whose button opens the gate the walk is held at: a click the UI
// thread can only handle while it answers during the walk; its timer looks at what the UI thread
// has taken.
LRESULT CALLBACK GateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && LOWORD(wParam) == kGateButton) SetEvent(g_gate);
  if (message == WM_TIMER && wParam == kTickTimer && g_tick) g_tick();
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class FolderWalkAddTest : public albumtest::AlbumEditorFixture {
 protected:
  void SetUp() override {
    if (!pictavo::display::Headless()) ASSERT_TRUE(pictavo::display::Initialize());
    albumtest::AlbumEditorFixture::SetUp();
    g_gate = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = GateProc;
    wc.lpszClassName = "FolderWalkGate";
    if (!GetClassInfo(nullptr, wc.lpszClassName, &wc)) RegisterClass(&wc);
    // Below the editor's owner, so nothing of the editor covers it.
    m_gate = CreateWindowEx(0, wc.lpszClassName, "Gate", WS_POPUP | WS_CAPTION | WS_VISIBLE, 780, 705, 200,
                            60, nullptr, nullptr, nullptr, nullptr);
    CreateWindowEx(0, "BUTTON", "Open", WS_CHILD | WS_VISIBLE, 10, 5, 80, 24, m_gate,
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGateButton)), nullptr, nullptr);
  }
  void TearDown() override {
    pictavo::display::StopScript();
    pictavo::SetFolderWalkEntryHook(nullptr);
    pictavo::SetFolderWalkBound(0);
    DestroyWindow(m_gate);
    CloseHandle(g_gate);
    g_gate = nullptr;
    albumtest::AlbumEditorFixture::TearDown();
  }

  void Script(const std::string& script) {
    std::vector<pictavo::display::ScriptStep> steps;
    pictavo::display::ScriptError error;
    ASSERT_TRUE(pictavo::display::ParseScript(script, &steps, &error)) << error.message;
    pictavo::display::ScriptOptions options;
    options.name = "folder-walk-test";
    options.onFailure = [this](const std::string& message) {
      m_scriptFailure = message;
      SetEvent(g_gate);  // the walk must end for the test to report it
      pictavo::test::EndThreadModalLoops(IDCANCEL);
    };
    ASSERT_TRUE(pictavo::display::PlayScript(std::move(steps), std::move(options)));
  }

  void Drop(const std::vector<std::string>& paths) {
    HDROP drop = pictavo::shell::MakeDrop(POINT{10, 10}, FALSE, paths);
    ASSERT_NE(drop, nullptr);
    editor.OnDropFiles(drop);
  }

  static std::vector<std::string> SlideNames(const CDVDAlbumImage* album) {
    std::vector<std::string> names;
    for (int i = 0; album != nullptr && i < album->GetImageCount(); ++i)
      names.push_back(fs::path(album->GetImage(i)->Get_strPathName().GetString()).filename().string());
    return names;
  }
  static const CDVDAlbumImage* OnlyPhotoAlbum() {
    CDVDProject* project = GetProject();
    if (project->GetAlbumCount() != 1) return nullptr;
    CDVDAlbumBase* album = project->GetAlbum(0);
    return album->IsKindOf(RUNTIME_CLASS(CDVDAlbumImage)) ? static_cast<CDVDAlbumImage*>(album) : nullptr;
  }

  HWND m_gate = nullptr;
  std::string m_scriptFailure;
};

}  // namespace

// The drop's question is answered with its subfolders ticked; the walk is held at the first entry
// it finds through the link, the popup shows, Cancel (or Escape) is pressed, and only then is the
// walk let go: it ends at its next entry. a.jpg and b.jpg, found before, stay; z.jpg, after the
// link, never comes, nor does the drop's second folder; nothing of the machine's folders is in the
// album.
TEST_F(FolderWalkAddTest, ALinkToTheRootAddedWithSubfoldersEndsOnCancelKeepingWhatCameBefore) {
  const fs::path trip = files / "Trip";
  for (const char* name : {"a.jpg", "b.jpg", "z.jpg"}) Touch(trip / name);
  fs::create_symlink("/", trip / "everything");
  // A second folder of the same drop: after the cancel it is left out too.
  const fs::path other = files / "Other";
  Touch(other / "c.jpg");
  const std::string throughLink = (trip / "everything").string() + "/";
  const std::string popup = pictavo::test::SnapshotPath("folder-walk-cancel.png");
  const struct {
    const char* name;
    const char* press;
  } kCases[] = {
      {"Cancel", "click 10\n"},
      {"Escape", "key Escape\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    editor.NewProject();
    ResetEvent(g_gate);
    m_scriptFailure.clear();
    std::atomic<int> held{0};
    std::atomic<int> kernelEntries{0};
    pictavo::SetFolderWalkEntryHook([&](const pictavo::FolderWalkEntry& entry) {
      if (entry.path.rfind(throughLink, 0) != 0) return;
      for (const char* kernel : {"proc/", "sys/", "dev/"})
        if (entry.path.compare(throughLink.size(), std::string(kernel).size(), kernel) == 0) ++kernelEntries;
      if (held.fetch_add(1) == 0) WaitForSingleObject(g_gate, pictavo::test::kModalLimitMs);
    });
    Script(std::string("wait-window \"Add photos of a directory to the album\"\n"
                       "click 1197\n"
                       "click 1\n"
                       "wait-window \"Add Files\"\n"
                       "wait-text 11 \"files and folders looked at\"\n"
                       "snapshot \"") +
           popup + "\" \"Add Files\"\n" + c.press + "wait-gone \"Add Files\"\nwait-window Gate\nclick 1\n");
    Drop({trip.string(), other.string()});
    pictavo::display::StopScript();
    pictavo::SetFolderWalkEntryHook(nullptr);
    EXPECT_EQ(m_scriptFailure, "");
    // The walk was held once and, let go after the cancel, looked at nothing more through the link.
    EXPECT_EQ(held.load(), 1);
    EXPECT_EQ(kernelEntries.load(), 0);
    const CDVDAlbumImage* album = OnlyPhotoAlbum();
    ASSERT_NE(album, nullptr);
    EXPECT_STREQ(album->Get_strAlbumName().GetString(), "Trip");
    EXPECT_EQ(SlideNames(album), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  }
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(popup, &picture)) << popup;
  EXPECT_GT(picture.width, 200);
}

// A walk takes at most the bound of files and folders: past it the add stops, keeps what it took
// and says so, naming the folder and the bound.
TEST_F(FolderWalkAddTest, AWalkStopsAtItsBoundAndSaysSo) {
  const fs::path many = files / "Many";
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}) Touch(many / name);
  // Folders only, as far as the bound reaches: the bound's message is the only one, the folder
  // is not said to hold no photos as well.
  const fs::path deep = files / "Deep";
  for (const char* name : {"a", "b", "c", "d"}) fs::create_directories(deep / name);
  Touch(deep / "d" / "1.jpg");
  const struct {
    const fs::path* folder;
    size_t bound;
    std::vector<std::string> slides;
    bool said;
  } kCases[] = {
      {&many, 3, {"1.jpg", "2.jpg", "3.jpg"}, true},
      {&many, 5, {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg"}, false},
      {&deep, 3, {}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.folder->string() + " " + std::to_string(c.bound));
    editor.NewProject();
    pictavo::SetFolderWalkBound(c.bound);
    pictavo::test::MessageAnswers answers;  // the messages the add showed
    CDVDAlbumImage* album = nullptr;
    CDVDAlbumMovie* video = nullptr;
    {
      pictavo::test::ModalGuard answering("the add's message answered", [&] { return answers.AnswerOne(); });
      EXPECT_TRUE(panel.AddFolderToAlbum(c.folder->c_str(), album, video, TRUE, nullptr, nullptr));
    }
    EXPECT_EQ(SlideNames(album), c.slides);
    if (!c.said) {
      EXPECT_TRUE(answers.said.empty());
      continue;
    }
    ASSERT_EQ(answers.said.size(), 1u);
    EXPECT_EQ(answers.said[0],
              c.folder->string() +
                  " holds more files and folders than one add looks at: the first 3 were looked at and "
                  "the rest was left out. Add its subfolders one at a time.");
  }
}

// A folder whose listing breaks off after its second photo, as the photos met before are added:
// the one message of the add says what became of the folder and how many of its photos were added,
// where a short album came without a word: as many as the album holds, not those met. A card pulled
// out (its file system gone) is said as a folder not read to its end; a folder removed from a disk
// that stays, as removed, not in the card's words. Its photos are not named again as missing files;
// a single photo deleted from a folder that stays is.
TEST_F(FolderWalkAddTest, AFolderThatBreaksOffIsSaidWithTheNumberAdded) {
  enum class Goes { kCard, kFolder, kOnePhoto };
  struct Case {
    const char* what;
    Goes goes;
    const char* missing;  // the photo named as a missing file, if any
  };
  const Case kCases[] = {{"card pulled", Goes::kCard, nullptr},
                         {"folder removed", Goes::kFolder, nullptr},
                         {"one photo deleted", Goes::kOnePhoto, "2.jpg"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::optional<pictavo::test::BusyShare> medium;
    if (c.goes == Goes::kCard) {
      medium.emplace();
      ASSERT_TRUE(medium->Mounted());
    }
    const fs::path card = medium ? fs::path(*medium / "Card") : files / "Card";
    fs::remove_all(card);
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"}) Touch(card / name);
    editor.NewProject();
    pictavo::SetFolderWalkEntryHook([&](const pictavo::FolderWalkEntry& entry) {
      if (entry.Name() != "2.jpg") return;
      if (c.goes == Goes::kCard)
        medium->Pull();
      else
        fs::remove_all(c.goes == Goes::kFolder ? card : card / "2.jpg");
    });
    pictavo::test::MessageAnswers answers;
    CDVDAlbumImage* album = nullptr;
    CDVDAlbumMovie* video = nullptr;
    {
      pictavo::test::ModalGuard answering("the add's message answered", [&] { return answers.AnswerOne(); });
      // As a drop does: what was not added is told in one message at the end.
      editor.BeginAddProblems();
      EXPECT_TRUE(panel.AddFolderToAlbum(card.c_str(), album, video, TRUE, nullptr, nullptr));
      editor.ReportAddProblems();
    }
    pictavo::SetFolderWalkEntryHook(nullptr);
    std::string said;
    for (const std::string& text : answers.said) said += text + "\n";
    const int inAlbum = album != nullptr ? album->GetImageCount() : 0;
    const std::string added = std::to_string(inAlbum) + " photos of it were added; the rest of it ";
    const std::string notReadToEnd = card.string() + ": could not be read to its end (";
    const std::string cardWords =
        "): the card or disk that holds it may have been removed. " + added + "was not read.";
    const std::string removed =
        card.string() + ": was removed while it was being added: " + added + "is gone.";
    if (c.goes == Goes::kOnePhoto) {
      EXPECT_EQ(said.find("could not be read to its end"), std::string::npos) << said;
      EXPECT_EQ(inAlbum, 5);
      const std::string named = (card / c.missing).string() + ": the file does not exist";
      EXPECT_NE(said.find(named), std::string::npos) << said;
      // Named once.
      EXPECT_EQ(said.find(named), said.rfind(named)) << said;
      continue;
    }
    // Read one entry ahead, the listing broke off at the fourth photo: three were met, and the
    // album holds those still there when they were taken; the later ones are never named.
    if (c.goes == Goes::kCard) {
      EXPECT_NE(said.find(notReadToEnd), std::string::npos) << said;
      EXPECT_NE(said.find(cardWords), std::string::npos) << said;
      EXPECT_EQ(said.find("was removed while"), std::string::npos) << said;
    } else {
      EXPECT_NE(said.find(removed), std::string::npos) << said;
      EXPECT_EQ(said.find(removed), said.rfind(removed)) << said;
      EXPECT_EQ(said.find("card or disk"), std::string::npos) << said;
    }
    EXPECT_EQ(said.find("the file does not exist"), std::string::npos) << said;
    for (const char* later : {"4.jpg", "5.jpg", "6.jpg"})
      EXPECT_EQ(said.find(later), std::string::npos) << said;
  }
}

// A folder removed while it is added, as a file manager removes one: its files go one by one, the
// folder last, after its listing was read. The folder is named once, with the number of its photos
// the album got; none of its photos is named as a missing file, and none is left unaccounted for.
// Which folder goes is decided as the walk meets them, whatever order they are listed in: the one
// walked first loses its other photos at its second, and goes itself once the walk is in the
// other one and the album holds its first photo.
TEST_F(FolderWalkAddTest, AFolderRemovedWhileItIsAddedIsSaidOnceWithTheNumberAdded) {
  const fs::path trip = files / "Trip";
  fs::remove_all(trip);
  for (const char* name : {"b1.jpg", "b2.jpg", "b3.jpg"}) Touch(trip / "Beach" / name);
  for (const char* name : {"t1.jpg", "t2.jpg", "t3.jpg"}) Touch(trip / "Town" / name);
  editor.NewProject();
  std::mutex lock;
  fs::path removed;                     // the folder walked first; guarded by lock
  std::string firstOfRemoved;           // its photo the album gets; guarded by lock
  std::vector<std::string> keptPhotos;  // the other folder's, in walk order; the walk's thread only
  int metInRemoved = 0;                 // the walk's thread only
  HANDLE taken = CreateEvent(nullptr, TRUE, FALSE, nullptr);  // the album holds firstOfRemoved
  pictavo::SetFolderWalkEntryHook([&](const pictavo::FolderWalkEntry& entry) {
    if (entry.IsFolder()) return;
    const fs::path folder = fs::path(entry.path).parent_path();
    std::unique_lock hold(lock);
    if (removed.empty()) {
      removed = folder;
      firstOfRemoved = entry.Name();
    }
    if (folder == removed) {
      if (++metInRemoved == 2)
        for (const auto& file : fs::directory_iterator(removed))
          if (file.path().filename() != firstOfRemoved) fs::remove(file.path());
      return;
    }
    keptPhotos.emplace_back(entry.Name());
    if (keptPhotos.size() > 1) return;
    hold.unlock();
    // The window's thread takes what the walk found in its own time: the folder goes once the
    // album holds its first photo.
    WaitForSingleObject(taken, pictavo::test::kModalLimitMs);
    fs::remove_all(removed);
  });
  // On the window's thread, between the slices it takes.
  g_tick = [&] {
    std::string first;
    {
      std::lock_guard hold(lock);
      first = firstOfRemoved;
    }
    const std::vector<std::string> names = SlideNames(OnlyPhotoAlbum());
    if (!first.empty() && std::find(names.begin(), names.end(), first) != names.end()) SetEvent(taken);
  };
  ::SetTimer(m_gate, kTickTimer, 10, nullptr);
  pictavo::test::MessageAnswers answers;
  CDVDAlbumImage* album = nullptr;
  CDVDAlbumMovie* video = nullptr;
  {
    pictavo::test::ModalGuard answering("the add's message answered", [&] { return answers.AnswerOne(); });
    editor.BeginAddProblems();
    EXPECT_TRUE(panel.AddFolderToAlbum(trip.c_str(), album, video, TRUE, nullptr, nullptr));
    editor.ReportAddProblems();
  }
  ::KillTimer(m_gate, kTickTimer);
  g_tick = nullptr;
  pictavo::SetFolderWalkEntryHook(nullptr);
  CloseHandle(taken);
  std::string said;
  for (const std::string& text : answers.said) said += text + "\n";
  ASSERT_FALSE(removed.empty());
  std::vector<std::string> expected{firstOfRemoved};
  expected.insert(expected.end(), keptPhotos.begin(), keptPhotos.end());
  EXPECT_EQ(keptPhotos.size(), 3u);
  EXPECT_EQ(SlideNames(album), expected);
  const std::string wentAway =
      removed.string() +
      ": was removed while it was being added: 1 photos of it were added; the rest of it is gone.";
  EXPECT_NE(said.find(wentAway), std::string::npos) << said;
  EXPECT_EQ(said.find(wentAway), said.rfind(wentAway)) << said;
  EXPECT_EQ(said.find("the file does not exist"), std::string::npos) << said;
}
