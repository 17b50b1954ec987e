// The folder trees over the shell namespace, the folder check tree's collection, the folder
// dialog driven by the input script, and the two path helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/FolderBrowseDlg.h"
#include "controls/PathInfo.h"
#include "controls/ShellFolderTree.h"
#include "platform/base/Array.h"
#include "platform/comctl/CommCtrl.h"
#include "platform/comdlg/DialogIds.h"
#include "platform/kernel/FolderWalk.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/Dialog.h"
#include "platform/user/MessageBox.h"
#include "tests/platform/comdlg/ComdlgFixture.h"
#include "tests/support/MessageAnswers.h"
#include "tests/support/ModalSteps.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/Snapshot.h"

namespace {

using comdlg_test::ComdlgTest;

// The ids must match the dialog template: DDX_Control finds each tree by its id in the dialog
// created from it.
constexpr UINT kTreeDialog = 64403, kTree = 64440, kCheckTree = 64441;

class CTreeHostDlg : public CDialog {
 public:
  CTreeHostDlg() : CDialog(kTreeDialog) {}
  CShellFolderTree m_tree;
  CFolderCheckTree m_checks;

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kTree, m_tree);
    DDX_Control(pDX, kCheckTree, m_checks);
  }
  BOOL OnInitDialog() override {
    // The base call comes first because it runs DoDataExchange, which attaches the two members to
    // their windows. Initialize fills the trees and needs those windows.
    CDialog::OnInitDialog();
    m_tree.Initialize();
    m_checks.Initialize();
    return TRUE;
  }
};

class FolderTreesTest : public ComdlgTest {
 protected:
  void SetUp() override {
    ComdlgTest::SetUp();
    // Registers the common control classes, without which a dialog holding tree controls could not
    // be created.
    InitCommonControls();
    ASSERT_TRUE(m_host.Create(kTreeDialog));
    m_host.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    m_host.DestroyWindow();
    ComdlgTest::TearDown();
  }
  // Lists the children in display order and opens nothing, so a folder that has not been read yet
  // gives an empty list. The lazy loading test relies on that.
  static std::vector<std::string> ChildPaths(CShellFolderTree& tree, HTREEITEM item) {
    std::vector<std::string> paths;
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
      paths.emplace_back(tree.GetItemPath(child).GetString());
    return paths;
  }
  // Sorts by byte value so that the tests do not depend on the order of collection. A folder comes
  // before its own subfolders, as album/c does before album/c/deeper.
  static std::vector<std::string> Sorted(const CStringArray& array) {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < array.GetSize(); ++i) out.emplace_back(array[i].GetString());
    std::sort(out.begin(), out.end());
    return out;
  }
  CTreeHostDlg m_host;
};

TEST_F(FolderTreesTest, TheDesktopShowsHomeAndComputerButNeverNetworkOrTheRecycleBin) {
  CShellFolderTree& tree = m_host.m_tree;
  HTREEITEM root = tree.GetRootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(reinterpret_cast<ShellTreeItemData*>(tree.GetItemData(root))->nKind, 4);
  const std::vector<std::string> top = ChildPaths(tree, root);
  EXPECT_NE(std::find(top.begin(), top.end(), "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"), top.end());
  // Checks the tree's real contents, while the table below checks the rule on its own.
  for (const std::string& path : top)
    EXPECT_FALSE(CShellFolderTree::IsHiddenVirtualFolder(path.c_str())) << path;
  // The first id is written in upper case and the second in lower case, and both must be
  // recognised. Computer and an ordinary path must not be.
  const struct {
    const char* path;
    BOOL hidden;
  } kCases[] = {{"::{208D2C60-3AEA-1069-A2D7-08002B30309D}", TRUE},
                {"::{645ff040-5081-101b-9f08-00aa002f954e}", TRUE},
                {"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", FALSE},
                {"/home", FALSE}};
  for (const auto& c : kCases) EXPECT_EQ(CShellFolderTree::IsHiddenVirtualFolder(c.path), c.hidden) << c.path;
  // The start selects the root file system, as a drive under Computer.
  EXPECT_EQ(std::string(tree.GetItemPath().GetString()), "/");
}

TEST_F(FolderTreesTest, TheDocumentsFolderIsOnTheDesktopWithTheSameFoldersAsUnderHome) {
  const std::string home = Folder("home");
  Folder("home/Documents/Letters");
  // The variables are set before a new dialog is created, because its trees are filled on creation
  // and the fixture's own dialog was filled under the old values. An empty configuration folder
  // keeps the user's own folder settings out of the result.
  pictavo::test::ScopedEnv homeVariable("HOME", home.c_str());
  pictavo::test::ScopedEnv config("XDG_CONFIG_HOME", Folder("config").c_str());
  CTreeHostDlg host;
  ASSERT_TRUE(host.Create(kTreeDialog));
  CShellFolderTree& tree = host.m_tree;
  HTREEITEM documents = nullptr;
  // Looks among the desktop's direct children, since the same folder can also be reached under
  // Home and a search by path through the whole tree could find that one.
  for (HTREEITEM child = tree.GetChildItem(tree.GetRootItem()); child; child = tree.GetNextSiblingItem(child))
    if (tree.GetItemPath(child) == CString((home + "/Documents").c_str())) documents = child;
  ASSERT_NE(documents, nullptr);
  EXPECT_EQ(std::string(tree.GetItemText(documents).GetString()), "Documents");
  tree.Expand(documents, TVE_EXPAND);
  EXPECT_EQ(ChildPaths(tree, documents), (std::vector<std::string>{home + "/Documents/Letters"}));
  // Selecting a path goes through Home, one way only.
  ASSERT_TRUE(tree.SelectPath((home + "/Documents/Letters").c_str()));
  // Two levels above Letters is home. Had the selection gone through the Documents item on the
  // desktop, two levels up would be the desktop itself.
  const HTREEITEM above = tree.GetParentItem(tree.GetParentItem(tree.GetSelectedItem()));
  EXPECT_EQ(std::string(tree.GetItemPath(above).GetString()), home);
  host.DestroyWindow();
}

TEST_F(FolderTreesTest, FoldersOpenLazilyShowHiddenOnesAndLoseAnEmptyExpandButton) {
  Folder("photos/.thumbnails");
  Folder("photos/Summer");
  Folder("photos/autumn");
  const std::string empty = Folder("photos/Summer/empty");
  CShellFolderTree& tree = m_host.m_tree;
  // Selecting a path opens the folders above it but not the folder itself, which is why photos has
  // no child items yet.
  ASSERT_TRUE(tree.SelectPath(Path("photos").c_str()));
  HTREEITEM photos = tree.GetSelectedItem();
  EXPECT_EQ(std::string(tree.GetItemPath(photos).GetString()), Path("photos"));
  EXPECT_EQ(tree.GetChildItem(photos), nullptr) << "not read before it is opened";
  tree.Expand(photos, TVE_EXPAND);
  // The hidden folder is listed, and names are ordered without regard to case: by byte value
  // Summer would come before autumn.
  EXPECT_EQ(
      ChildPaths(tree, photos),
      (std::vector<std::string>{Path("photos/.thumbnails"), Path("photos/autumn"), Path("photos/Summer")}));
  ASSERT_TRUE(tree.SelectPath(empty.c_str()));
  HTREEITEM leaf = tree.GetSelectedItem();
  // The button is offered before anything is known about the contents. Opening the folder finds it
  // empty, and the button goes.
  tree.Expand(leaf, TVE_EXPAND);
  EXPECT_FALSE(tree.ItemHasChildren(leaf)) << "an empty folder loses its button once opened";
  // A folder made afterwards appears when its parent is read again.
  Folder("photos/winter");
  // The message carries the item to read again. Its children are replaced by what is on disk now,
  // four with winter, and the item stays open.
  tree.SendMessage(WM_SHELL_TREE_REFRESH, reinterpret_cast<WPARAM>(photos));
  EXPECT_EQ(ChildPaths(tree, photos).size(), 4u);
  EXPECT_TRUE(tree.GetItemState(photos, TVIS_EXPANDED) & TVIS_EXPANDED);
}

// A link to "/" among them is collected as a folder but never walked into: the machine's folders
// stay out of the list.
TEST_F(FolderTreesTest, ACheckedCollapsedFolderBringsItsSubFoldersFromDisk) {
  // The folder c/deeper lies two levels down and shows that the collection goes below the direct
  // children. Album is never expanded here, so its subfolders have to come from the disk and not
  // from tree items.
  for (const char* sub : {"a", "b", "c", "d", "e", "c/deeper"}) Folder(std::string("album/") + sub);
  std::filesystem::create_symlink("/", Path("album/everything"));
  CFolderCheckTree& checks = m_host.m_checks;
  // Clears whatever was checked at the start, so that the collection comes from album alone.
  checks.UncheckAll();
  ASSERT_TRUE(checks.SelectPath(Path("album").c_str()));
  checks.CheckSelected();
  CStringArray folders;
  BOOL cancel = FALSE;
  // The result is not the number of folders: one checked folder returns 1 while eight paths are
  // collected.
  EXPECT_EQ(checks.GetCheckedFolders(folders, &cancel), 1);
  EXPECT_EQ(Sorted(folders),
            (std::vector<std::string>{Path("album"), Path("album/a"), Path("album/b"), Path("album/c"),
                                      Path("album/c/deeper"), Path("album/d"), Path("album/e"),
                                      Path("album/everything")}));
  // Cancelled before it starts: nothing but the folders met before the first message.
  cancel = TRUE;
  // The array still holds the eight paths from before, so a size of at most 1 also shows that each
  // collection starts by emptying it.
  checks.GetCheckedFolders(folders, &cancel);
  EXPECT_LE(folders.GetSize(), 1);
}

// A collection from disk that reaches the walk's bound keeps the folders found so far, leaves the
// rest out and says so, naming the checked folder.
TEST_F(FolderTreesTest, ACollectionFromDiskStopsAtTheWalksBoundAndSaysSo) {
  for (const char* sub : {"a", "b", "c", "d", "e"}) Folder(std::string("album/") + sub);
  CFolderCheckTree& checks = m_host.m_checks;
  checks.UncheckAll();
  ASSERT_TRUE(checks.SelectPath(Path("album").c_str()));
  checks.CheckSelected();
  // The checked folder itself does not count towards the bound: album plus the three entries a, b
  // and c make four paths.
  pictavo::SetFolderWalkBound(3);
  pictavo::test::MessageAnswers answers;  // the messages shown while folders were collected
  CStringArray folders;
  BOOL cancel = FALSE;
  {
    // The message box blocks GetCheckedFolders, so the answering has to be set up before the call
    // and last until it returns.
    pictavo::test::ModalGuard answering("the bound's message answered", [&] { return answers.AnswerOne(); });
    checks.GetCheckedFolders(folders, &cancel);
  }
  // The bound outlives this test, so it is put back before the checks, where a failed assertion
  // could otherwise return early and leave it at 3.
  pictavo::SetFolderWalkBound(0);
  EXPECT_EQ(Sorted(folders),
            (std::vector<std::string>{Path("album"), Path("album/a"), Path("album/b"), Path("album/c")}));
  // Exactly one message for the whole collection. The assertion also guards the index used next.
  ASSERT_EQ(answers.said.size(), 1u);
  EXPECT_EQ(answers.said[0],
            Path("album") +
                " holds more files and folders than one add looks at: the first 3 were looked at and "
                "the rest was left out. Add its subfolders one at a time.");
}

TEST_F(FolderTreesTest, AnExpandedCheckedFolderWithOneChildUncheckedLeavesThatChildOut) {
  for (const char* sub : {"a", "b", "c"}) Folder(std::string("album/") + sub);
  CFolderCheckTree& checks = m_host.m_checks;
  checks.UncheckAll();
  ASSERT_TRUE(checks.SelectPath(Path("album").c_str()));
  HTREEITEM album = checks.GetSelectedItem();
  checks.CheckSelected();
  checks.Expand(album, TVE_EXPAND);  // the children take the parent's check
  // Children are in name order, so the item after the first is b.
  HTREEITEM b = checks.GetNextSiblingItem(checks.GetChildItem(album));
  ASSERT_NE(b, nullptr);
  // UncheckSelected works on the selected item, so b is selected first.
  checks.Select(b, TVGN_CARET);
  checks.UncheckSelected();
  CStringArray folders;
  BOOL cancel = FALSE;
  checks.GetCheckedFolders(folders, &cancel);
  // Once a folder has been opened, the checks of its child items decide and not the disk. Album
  // keeps its own check although b lost its own.
  EXPECT_EQ(Sorted(folders), (std::vector<std::string>{Path("album"), Path("album/a"), Path("album/c")}));

  // Clicking a label selects without touching the check; the check box toggles the subtree and
  // makes the ancestors bold; empty space does nothing.
  HTREEITEM a = checks.GetChildItem(album);
  RECT label{};
  // TRUE asks for the rectangle of the text alone, so the click lands on the label and not on the
  // check box or icon.
  checks.GetItemRect(a, &label, TRUE);
  checks.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(label.left + 2, (label.top + label.bottom) / 2));
  checks.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(label.left + 2, (label.top + label.bottom) / 2));
  EXPECT_EQ(checks.GetSelectedItem(), a);
  EXPECT_TRUE(checks.IsChecked(a));
  checks.GetItemRect(b, &label, TRUE);
  TVHITTESTINFO hit{};
  // Moves left from the label one pixel at a time until the hit test reports the check box, so the
  // test does not depend on indents or icon widths. If none is found, x runs out at 0 and the
  // assertion below fails.
  for (int x = label.left - 1; x >= 0 && !(hit.flags & TVHT_ONITEMSTATEICON); --x) {
    hit.pt = {x, (label.top + label.bottom) / 2};
    checks.HitTest(&hit);
  }
  ASSERT_TRUE(hit.flags & TVHT_ONITEMSTATEICON);
  checks.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(hit.pt.x, hit.pt.y));
  checks.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(hit.pt.x, hit.pt.y));
  // The label clicks left a checked, and this click turns b, unchecked above, back on.
  EXPECT_TRUE(checks.IsChecked(b));
  EXPECT_TRUE(checks.GetItemState(checks.GetParentItem(album), TVIS_BOLD) & TVIS_BOLD);

  RECT area;
  m_host.GetWindowRect(&area);
  InflateRect(&area, 8, 8);
  EXPECT_FALSE(pictavo::test::SaveDesktopArea(area, "folder-trees.png").empty());

  // Collapsing the root leaves the lower part of the tree empty for the last click. The selection
  // is read after it because a tree control moves the selection to the collapsed item when the
  // selected one gets hidden.
  checks.Expand(checks.GetRootItem(), TVE_COLLAPSE);
  const HTREEITEM selected = checks.GetSelectedItem();
  RECT client;
  checks.GetClientRect(&client);
  checks.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.right / 2, client.bottom - 3));
  EXPECT_EQ(checks.GetSelectedItem(), selected);
}

TEST_F(FolderTreesTest, TheFolderDialogReturnsTheFolderTheUserChose) {
  const std::string start = Folder("start");
  const std::string videos = Folder("output/videos");
  const std::string title = comdlg_test::CaptionOf(pictavo::comdlg::kBrowseFolderTemplate);
  CFolderBrowseDlg dialog(start.c_str(), 0, &m_host);
  // The script is handed over before DoModal, which does not return until the dialog closes. It
  // waits for the window by its caption, takes a picture, types the new path and presses Enter.
  Script(comdlg_test::WaitWindow(title) + "snapshot \"" + pictavo::test::SnapshotPath("folder-dialog.png") +
             "\" \"" + title + "\"\ntype " + videos + "\nkey Enter",
         title);
  EXPECT_EQ(dialog.DoModal(), IDOK) << m_scriptFailure;
  EXPECT_EQ(std::string(dialog.GetFolderPath().GetString()), videos);

  CFolderBrowseDlg cancelled(start.c_str(), 0, &m_host);
  Script(comdlg_test::WaitWindow(title) + "key Escape", title);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL) << m_scriptFailure;
  // Cancelling leaves the path at the folder the dialog was given.
  EXPECT_EQ(std::string(cancelled.GetFolderPath().GetString()), start);
}

TEST_F(FolderTreesTest, TheStatusLineShowsTheSelectionShortened) {
  const std::string start = Folder("a-folder-whose-path-is-long");
  std::string status;
  // Owned by the fixture's window, which plays the steps when the dialog's loop goes idle.
  CFolderBrowseDlg dialog(start.c_str(), 0, CWnd::FromHandle(m_owner));
  // The steps are queued now and run inside DoModal. The status text is copied into a local there,
  // because the dialog's controls are gone once it returns.
  Steps()
      .Then([&](HWND browser) {
        status = comdlg_test::WindowText(GetDlgItem(browser, pictavo::comdlg::kBrowseStatus));
      })
      .Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(status, std::string(CFolderBrowseDlg::ShortenForStatus(start.c_str()).GetString()));
  // Up to 35 characters are shown as they are. Longer text keeps its first 35 and gains three
  // dots, so 36 become 38. The third row counts letters, not bytes: its 35 kept characters include
  // five that take two bytes each in UTF-8, and cutting at 35 bytes would end the text sooner.
  const struct {
    const char* text;
    const char* shown;
  } kCases[] = {
      {"/home/ann/Pictures/2026/Summer/abcd", "/home/ann/Pictures/2026/Summer/abcd"},      // 35
      {"/home/ann/Pictures/2026/Summer/abcde", "/home/ann/Pictures/2026/Summer/abcd..."},  // 36
      {"/home/ann/Bilder/Été/Größe/Übersicht/x",
       "/home/ann/Bilder/Été/Größe/Übersich..."},  // letters kept whole
      {"", ""},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(std::string(CFolderBrowseDlg::ShortenForStatus(c.text).GetString()), c.shown) << c.text;
}

TEST_F(FolderTreesTest, PathHelpersSplitAndTestPaths) {
  const std::string file = File("clips/Holiday.Trip.JPG");
  CPathInfo info(file.c_str());
  EXPECT_EQ(std::string(info.GetFileName().GetString()), "Holiday.Trip.JPG");
  // The extension starts at the last dot, so .Trip stays part of the name, and it keeps its dot
  // and its capitals. The directory keeps its trailing slash.
  EXPECT_EQ(std::string(info.GetExtension().GetString()), ".JPG");
  EXPECT_EQ(std::string(info.GetDirectory().GetString()), Path("clips/"));
  EXPECT_EQ(std::string(info.GetTypeName().GetString()), "JPEG Image");
  EXPECT_TRUE(info.Exists());
  // The columns are the answers of CPathInfo and CFilePathCheck. A folder exists with or without a
  // trailing slash, and an empty path does not.
  const struct {
    std::string path;
    BOOL info, check;
  } kCases[] = {
      {"C:\\", TRUE, TRUE},  // a drive root: the information never looks at the disk
      {file, TRUE, TRUE},          {Path("clips/"), TRUE, TRUE},
      {Path("clips"), TRUE, TRUE}, {Path("nothing"), FALSE, FALSE},
      {"", FALSE, FALSE},          {"/", TRUE, TRUE},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CPathInfo(c.path.c_str()).Exists(), c.info) << c.path;
    // The drive root is left out here: the row's last value is not used, since the answer that
    // skips the disk belongs to CPathInfo.
    if (c.path != "C:\\") EXPECT_EQ(CFilePathCheck(c.path.c_str()).Exists(), c.check) << c.path;
  }
}

}  // namespace
