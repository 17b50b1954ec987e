// The folder tree as the file browser panel shows it: its roots, filling, paths to items (through
// Home, the desktop or a drive, nested mounts included) and items that vanish from the disk.
#include <algorithm>

#include "platform/kernel/FileSystem.h"
#include "platform/shellapi/Network.h"
#include "tests/support/PngPicture.h"

#include "tests/albums/FileTreeFixture.h"

namespace filetree_test {
namespace {

// A tree whose Computer lists two drives of the test's choosing: "/" and a mount point nested in
// the scratch folder, so the walk through drives can be shown without mounting anything.
class CTwoDrivesTree : public CFileTreeCtrl {
 public:
  // The nested path is kept as given and IsDrive compares it with a normalized path, so the caller
  // must pass it already in normalized form.
  explicit CTwoDrivesTree(std::string nested) : m_nested(std::move(nested)) {}
  // Stands in for the listing of the real mount points. The text and the path of each record are
  // the same string, and the records are handed to InsertItem, not freed here.
  void AddDrives(HTREEITEM hParent, BOOL) override {
    for (const std::string& drive : {std::string("/"), m_nested}) {
      auto* record = new CFileTreeItem;
      record->m_nKind = CFileTreeItem::kDrive;
      record->m_strPath = record->m_strName = drive.c_str();
      InsertItem(hParent, record, FALSE, 0, 0, TRUE);
    }
  }
  // Must accept exactly the paths AddDrives lists: a drive listed but denied here would no longer
  // pass for a root of its own when a path is walked.
  BOOL IsDrive(const CString& strPath) override {
    const std::string path = filetree::NormalizePath(strPath.GetString());
    return path == "/" || path == m_nested;
  }

 private:
  std::string m_nested;
};

// Copies the text into a std::string, so that the result outlives the temporary CString and
// compares directly with the paths Home() and Folder() return.
std::string PathOf(CFileTreeCtrl& tree, HTREEITEM item) {
  return tree.GetItemPath(item).GetString();
}

TEST_F(FileTreeTest, TheDesktopHoldsHomeDocumentsComputerNetworkThenItsOwnFolders) {
  CFileTreeCtrl& tree = OpenTree();
  const HTREEITEM desktop = tree.GetDesktopItem();
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(tree.GetRootItem(), desktop);
  EXPECT_EQ(tree.GetNextSiblingItem(desktop), nullptr) << "one top item";
  EXPECT_EQ(std::string(tree.GetItemText(desktop).GetString()), "Desktop");
  EXPECT_EQ(PathOf(tree, desktop), Home("Desktop"));
  EXPECT_EQ(ChildTexts(tree, desktop),
            (std::vector<std::string>{"Home", "Documents", "Computer", "Network", "Shots"}));
  EXPECT_EQ(PathOf(tree, tree.GetUserProfileItem()), Home());
  EXPECT_EQ(PathOf(tree, tree.GetMyDocumentsItem()), Home("Documents"));
  // Computer and Network stand for no folder on the disk, so their path is empty.
  EXPECT_EQ(PathOf(tree, tree.GetMyComputerItem()), "");
  EXPECT_EQ(PathOf(tree, tree.GetNetworkItem()), "");

  // Computer lists the mount points, "/" first, each named as the desktop names it.
  const HTREEITEM computer = tree.GetMyComputerItem();
  tree.Expand(computer, TVE_EXPAND);
  const HTREEITEM root = tree.GetChildItem(computer);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(PathOf(tree, root), "/");
  EXPECT_TRUE(tree.IsDriveItem(root));
  EXPECT_EQ(std::string(tree.GetItemText(root).GetString()), "File System (/)");

  // The network lists nothing here: opening it takes its button away.
  const HTREEITEM network = tree.GetNetworkItem();
  EXPECT_TRUE(tree.ItemHasChildren(network));
  tree.Expand(network, TVE_EXPAND);
  EXPECT_EQ(tree.GetChildItem(network), nullptr);
  EXPECT_FALSE(tree.ItemHasChildren(network));
  EXPECT_FALSE(tree.IsShared(Home().c_str())) << "no folder is shown shared";
}

TEST_F(FileTreeTest, FoldersFillWhenOpenedWithoutHiddenOnesAndFilesFollowFolders) {
  m_scratch.Write("home/me/Pictures/only-files/x.jpg", "x");
  CFileTreeCtrl& tree = OpenTree();
  const HTREEITEM pictures = tree.SelectPath(Home("Pictures").c_str(), TRUE);
  ASSERT_NE(pictures, nullptr);
  // The order ignores case first, which puts "only-files" before "Trip", and the two names that
  // differ only by case stay next to each other.
  EXPECT_EQ(ChildTexts(tree, pictures), (std::vector<std::string>{"only-files", "Trip", "trip"}))
      << "no .thumbnails; names that differ by case both listed";
  const HTREEITEM onlyFiles = tree.GetChildItem(pictures);
  EXPECT_FALSE(tree.ItemHasChildren(onlyFiles)) << "with files off, a folder of files has no button";
  // The next sibling is Trip, which has a button even with files off because it holds the folder
  // Day1.
  EXPECT_TRUE(tree.ItemHasChildren(tree.GetNextSiblingItem(onlyFiles)));

  tree.SetShowFiles(TRUE);  // rebuilds, keeping the selection
  // The rebuild may replace the items, so the handles taken above are not used again and Trip is
  // looked up afresh by its path.
  const HTREEITEM trip = tree.SelectPath(Home("Pictures/Trip").c_str(), TRUE);
  ASSERT_NE(trip, nullptr);
  // By name alone "a.jpg" would come before "Day1"; the folder leads because files are listed
  // after all folders.
  EXPECT_EQ(ChildTexts(tree, trip), (std::vector<std::string>{"Day1", "a.jpg"}));
  EXPECT_TRUE(tree.IsFileItem(tree.GetNextSiblingItem(tree.GetChildItem(trip))));
  EXPECT_EQ(PathOf(tree, tree.GetSelectedItem()), Home("Pictures/Trip"));
}

TEST_F(FileTreeTest, PathsFindTheirItemsThroughTheRightRoot) {
  // The mount lies in the scratch folder and so also below "/": both drives hold its path, and the
  // walk has to pick the longer match.
  const std::string nested = Folder("mnt/usb");
  Folder("mnt/usb/DCIM/100");
  Folder("home/me2/Pics");
  CFileTreeCtrl& tree = OpenTree(false, new CTwoDrivesTree(nested));
  // These handles are taken once and compared after each walk, so the walks must leave the special
  // items in place and not build them anew.
  const HTREEITEM home = tree.GetUserProfileItem(), desktop = tree.GetDesktopItem();
  const HTREEITEM computer = tree.GetMyComputerItem();
  const struct Case {
    std::string path;
    std::string found;     // the item's path; "" when the walk comes back empty-handed
    std::string selected;  // what stays selected
    // Null leaves this check out, as in the rows that find nothing. RootAbove starts at the
    // parent, so the Home item itself is expected below the desktop and not below Home.
    HTREEITEM through;     // the root the item lies below
  } kCases[] = {
      {Home("Pictures/Trip"), Home("Pictures/Trip"), Home("Pictures/Trip"), home},
      {Home("Desktop/Shots"), Home("Desktop/Shots"), Home("Desktop/Shots"), desktop},
      {nested + "/DCIM/100", nested + "/DCIM/100", nested + "/DCIM/100", computer},
      {Home("Pictures/trip"), Home("Pictures/trip"), Home("Pictures/trip"), home},
      {Home("Pictures/Trip/"), Home("Pictures/Trip"), Home("Pictures/Trip"), home},
      {Home("Pictures//Trip\\Day1"), Home("Pictures/Trip/Day1"), Home("Pictures/Trip/Day1"), home},
      {Home("Pictures/Nope/Day1"), "", Home("Pictures"), nullptr},
      {Home("Pictures/Nope"), "", Home("Pictures"), nullptr},
      // Names keep their case: a folder that is gone never opens its namesake in another case.
      {Home("PICTURES/Trip"), "", Home("Pictures"), nullptr},
      {Home("Pictures/TRIP"), "", Home("Pictures"), nullptr},
      {Home("Pictures/.thumbnails"), "", Home("Pictures"), nullptr},
      // Beside the home folder, not below it: found through the drive that holds it.
      {m_scratch / "home/me2/Pics", m_scratch / "home/me2/Pics", m_scratch / "home/me2/Pics", computer},
      {Home(), Home(), Home(), desktop},
  };
  // The rows share one tree, each starting from the selection the row before it left. After
  // "Pictures//Trip\Day1" selects Day1, the row for "Pictures/Nope/Day1" must move the selection
  // to Pictures, the deepest folder that exists on its way.
  for (const Case& c : kCases) {
    const HTREEITEM item = tree.SelectPath(c.path.c_str(), TRUE);
    EXPECT_EQ(item ? PathOf(tree, item) : "", c.found) << c.path;
    EXPECT_EQ(PathOf(tree, tree.GetSelectedItem()), c.selected) << c.path;
    if (item && c.through) EXPECT_EQ(RootAbove(tree, item), c.through) << c.path;
    // Lookups among existing items agree with the walk.
    if (item) EXPECT_EQ(tree.FindItemByPath(c.path.c_str()), item) << c.path;
  }
  // The nested mount is its own drive, not a folder of "/".
  const HTREEITEM dcim = tree.GetParentItem(tree.SelectPath((nested + "/DCIM/100").c_str(), FALSE));
  // Going up from "100" the walk passes DCIM and then reaches the item of the mount itself.
  EXPECT_EQ(PathOf(tree, tree.GetParentItem(dcim)), nested);
  EXPECT_TRUE(tree.IsDriveItem(tree.GetParentItem(dcim)));
}

TEST_F(FileTreeTest, AFolderThatVanishedGoesWhenSelectedAndTheHostNeverHearsOfIt) {
  Folder("home/me/Pictures/Gone");
  CFileTreeCtrl& tree = OpenTree();
  const HTREEITEM pictures = tree.SelectPath(Home("Pictures").c_str(), TRUE);
  ASSERT_NE(pictures, nullptr);
  // FindItemByPath looks only among existing items, so Pictures has to be selected and filled
  // before this lookup.
  const HTREEITEM gone = tree.FindItemByPath(Home("Pictures/Gone").c_str());
  ASSERT_NE(gone, nullptr);
  // The folder is empty, as remove() requires. The tree is told nothing: its item stays until the
  // selection below makes the tree look at the disk.
  std::filesystem::remove(Home("Pictures/Gone"));
  // Forgets what the host heard while Pictures was being selected, so the loop below judges only
  // the notifications that Select(gone) causes.
  m_host->m_selections.clear();
  tree.Select(gone, TVGN_CARET);
  EXPECT_EQ(tree.FindItemByPath(Home("Pictures/Gone").c_str()), nullptr);
  EXPECT_EQ(ChildTexts(tree, pictures), (std::vector<std::string>{"Trip", "trip"}));
  EXPECT_TRUE(tree.ItemHasChildren(pictures)) << "others are left";
  // The item no longer exists here, so its handle is only compared as a value and not passed to
  // the tree again. An empty path would mean that the host was told of an item without a usable
  // record.
  for (const auto& heard : m_host->m_selections) {
    EXPECT_NE(heard.item, gone);
    EXPECT_FALSE(heard.path.empty());
  }
  EXPECT_NE(tree.GetSelectedItem(), nullptr);

  // The last folder of a parent: the parent loses its button too.
  const HTREEITEM trip = tree.SelectPath(Home("Pictures/Trip").c_str(), TRUE);
  const HTREEITEM day = tree.GetChildItem(trip);
  ASSERT_NE(day, nullptr);
  // Files are off in this tree, so a.jpg has no item and Day1 is the only child of Trip. Without
  // it nothing is left to open, and the selection falls back to the parent.
  std::filesystem::remove(Home("Pictures/Trip/Day1"));
  tree.Select(day, TVGN_CARET);
  EXPECT_EQ(tree.GetChildItem(trip), nullptr);
  EXPECT_FALSE(tree.ItemHasChildren(trip));
  EXPECT_EQ(tree.GetSelectedItem(), trip);
}

TEST_F(FileTreeTest, ClosingTheDesktopDropsItsSpecialItemsAndPathsStillFindTheirWay) {
  CFileTreeCtrl& tree = OpenTree();
  const HTREEITEM desktop = tree.GetDesktopItem();
  // The left arrow acts on the selected item, so the desktop must be selected before the key is
  // pressed.
  tree.Select(desktop, TVGN_CARET);
  Press(VK_LEFT);  // the user closes the desktop
  EXPECT_FALSE(tree.IsItemExpanded(desktop));
  EXPECT_EQ(tree.GetChildItem(desktop), nullptr);
  // The special items were children of the desktop and went with it. Their getters must answer
  // null from then on, or callers would be using handles of deleted items.
  EXPECT_EQ(tree.GetMyComputerItem(), nullptr);
  EXPECT_EQ(tree.GetNetworkItem(), nullptr);
  EXPECT_EQ(tree.GetUserProfileItem(), nullptr);
  EXPECT_TRUE(tree.ItemHasChildren(desktop)) << "it keeps its button";
  // Walking to a drive opens the desktop again and goes through the new Computer item.
  const HTREEITEM root = tree.SelectPath("/", FALSE);
  ASSERT_NE(root, nullptr);
  EXPECT_NE(tree.GetMyComputerItem(), nullptr);
  EXPECT_EQ(tree.GetParentItem(root), tree.GetMyComputerItem());
  EXPECT_NE(tree.SelectPath(Home("Music").c_str(), FALSE), nullptr);
}

TEST_F(FileTreeTest, RefreshReadsTheDiskAgainAndKeepsTheSelection) {
  CFileTreeCtrl& tree = OpenTree();
  ASSERT_NE(tree.SelectPath(Home("Pictures").c_str(), TRUE), nullptr);
  // Made after Pictures was filled, so it can only appear once the folder is read from the disk
  // again.
  Folder("home/me/Pictures/Zoo");
  Press(VK_F5);
  EXPECT_EQ(PathOf(tree, tree.GetSelectedItem()), Home("Pictures"));
  // The selected item is asked for anew, as the refresh may have given Pictures another handle.
  EXPECT_EQ(ChildTexts(tree, tree.GetSelectedItem()), (std::vector<std::string>{"Trip", "trip", "Zoo"}));
  Press(VK_BACK);  // up one level
  EXPECT_EQ(PathOf(tree, tree.GetSelectedItem()), Home());
}

TEST_F(FileTreeTest, NetworkRecordsOwnTheirResourceAndServersAreFoundBelowTheirContainer) {
  CFileTreeCtrl& tree = OpenTree();
  const HTREEITEM network = tree.GetNetworkItem();
  ASSERT_NE(network, nullptr);
  // This system browses no network: records as another system's enumeration would make them.
  char remote[] = "\\\\server", comment[] = "the office", provider[] = "net";
  // The NETRESOURCE is a local of the lambda and ends when it returns, so the record must take its
  // own copy in SetNetResource. All records share one remote name and are told apart by display
  // type and name.
  auto record = [&](DWORD displayType, const char* name) {
    NETRESOURCE resource{};
    resource.dwDisplayType = displayType;
    resource.lpRemoteName = remote;
    resource.lpComment = comment;
    resource.lpProvider = provider;
    auto* data = new CFileTreeItem;
    data->m_nKind = CFileTreeItem::kNetwork;
    data->m_strName = name;
    data->SetNetResource(&resource);
    return data;
  };
  // Builds Network > WORKGROUP > server > photos, one item of each display type below the network.
  const HTREEITEM domain =
      tree.InsertItem(network, record(RESOURCEDISPLAYTYPE_DOMAIN, "WORKGROUP"), FALSE, 0, 0, FALSE);
  const HTREEITEM server =
      tree.InsertItem(domain, record(RESOURCEDISPLAYTYPE_SERVER, "server"), FALSE, 0, 0, FALSE);
  tree.InsertItem(server, record(RESOURCEDISPLAYTYPE_SHARE, "photos"), FALSE, 0, 0, FALSE);
  // The answer is the item directly above a server: from Network the search goes down to
  // WORKGROUP. Below the server there is only a share, so the search from there finds nothing.
  EXPECT_EQ(tree.FindServerContainer(network), domain);
  EXPECT_EQ(tree.FindServerContainer(server), nullptr);

  // A copy of a record owns copies of the resource's strings.
  const CFileTreeItem* original = tree.GetItemRecord(server);
  // The whole branch is copied, with the share below the server.
  const HTREEITEM copied = tree.CopyBranch(server, network, TVI_LAST);
  const CFileTreeItem* copy = tree.GetItemRecord(copied);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->m_pNetResource, nullptr);
  // Both the structure and its strings must be separate. Were either shared, freeing one record's
  // resource would leave the other with a dead pointer.
  EXPECT_NE(copy->m_pNetResource, original->m_pNetResource);
  EXPECT_NE(copy->m_pNetResource->lpComment, original->m_pNetResource->lpComment);
  EXPECT_STREQ(copy->m_pNetResource->lpComment, "the office");
  EXPECT_EQ(ChildTexts(tree, copied), (std::vector<std::string>{"photos"}));
  EXPECT_EQ(tree.FindServerContainer(network), network) << "the copied server sits right below it";
  // Takes the network item away with all that was inserted below it, so none of the handles from
  // above is used after this.
  tree.SetShowNetwork(FALSE);
  EXPECT_EQ(tree.GetNetworkItem(), nullptr);
  EXPECT_EQ(tree.FindServerContainer(tree.GetDesktopItem()), nullptr);
}

TEST_F(FileTreeTest, ARootFolderShowsOnlyWhatIsBelowIt) {
  CFileTreeCtrl& tree = OpenTree();
  // The trailing slash must make no difference to the paths found below this root.
  tree.SetRootFolder(Home("Pictures/").c_str(), FALSE);
  EXPECT_EQ(tree.GetDesktopItem(), nullptr);
  EXPECT_EQ(ChildTexts(tree, TVI_ROOT), (std::vector<std::string>{"Trip", "trip"}));
  const HTREEITEM day = tree.SelectPath(Home("Pictures/Trip/Day1").c_str(), FALSE);
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(PathOf(tree, day), Home("Pictures/Trip/Day1"));
  EXPECT_EQ(tree.SelectPath(Home("Music").c_str(), FALSE), nullptr) << "outside the root folder";
  EXPECT_EQ(tree.SelectPath(Home("Pictures").c_str(), FALSE), nullptr)
      << "no item stands for the root itself";

  // Shown as one item: the root folder itself, opened.
  tree.SetRootFolder(Home("Pictures").c_str(), TRUE);
  const HTREEITEM root = tree.GetRootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(tree.GetNextSiblingItem(root), nullptr);
  EXPECT_EQ(PathOf(tree, root), Home("Pictures"));
  EXPECT_TRUE(tree.IsItemExpanded(root));
  EXPECT_EQ(tree.SelectPath(Home("Pictures").c_str(), FALSE), root);
  // In this mode the walk starts from the one visible item, so the folders hang below it instead
  // of standing at the top level.
  EXPECT_EQ(tree.GetParentItem(tree.SelectPath(Home("Pictures/trip").c_str(), FALSE)), root);
}

TEST_F(FileTreeTest, DrivesOfAHiddenTypeAreLeftOutAndWithoutComputerTheyStandOnTheDesktop) {
  CFileTreeCtrl& tree = OpenTree();
  tree.SetShowMyComputer(FALSE);
  const HTREEITEM root = tree.FindChild(tree.GetDesktopItem(), "/");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(tree.IsDriveItem(root));
  EXPECT_EQ(tree.GetMyComputerItem(), nullptr);
  EXPECT_EQ(tree.GetParentItem(tree.SelectPath("/", FALSE)), tree.GetDesktopItem());
  // The masks below prove something only if "/" counts as a fixed drive on the machine that runs
  // the test.
  ASSERT_EQ(GetDriveType("/"), static_cast<UINT>(DRIVE_FIXED));
  tree.SetHiddenDriveTypes(0x02);  // fixed drives
  EXPECT_EQ(tree.FindChild(tree.GetDesktopItem(), "/"), nullptr);
  // A new mask replaces the earlier one instead of adding to it, so "/" comes back.
  tree.SetHiddenDriveTypes(0x10);  // optical drives only
  EXPECT_NE(tree.FindChild(tree.GetDesktopItem(), "/"), nullptr);
}

// Marks by name what the file system would mark: Trip compressed, Music encrypted.
class CMarkedTree : public CFileTreeCtrl {
 public:
  // The comparison minds case and includes the slash: five characters, "/Trip", so the folder
  // "trip" beside it stays unmarked and serves as the plain item.
  BOOL IsItemCompressed(HTREEITEM hItem) override { return GetItemPath(hItem).Right(5) == "/Trip"; }
  BOOL IsItemEncrypted(HTREEITEM hItem) override { return GetItemPath(hItem).Right(6) == "/Music"; }
};

TEST_F(FileTreeTest, CompressedItemsAreBlueAndEncryptedOnesRedUnlessSelected) {
  CFileTreeCtrl& tree = OpenTree(false, new CMarkedTree);
  // Pictures is opened first so that Trip and trip have items. Videos is selected last, which
  // keeps the selection colours off the three items measured.
  ASSERT_NE(tree.SelectPath(Home("Pictures").c_str(), TRUE), nullptr);
  ASSERT_NE(tree.SelectPath(Home("Videos").c_str(), FALSE), nullptr);
  // Lets the pending paint messages run, so that the snapshot shows the final state.
  pictavo::test::PumpPending();
  const std::string shot = SaveSnapshot("file-tree-colours.png");
  pictavo::test::Picture picture;
  ASSERT_TRUE(pictavo::test::ReadPng(shot, &picture));
  RECT window;
  // The picture begins at the window's top left corner, so screen positions are reduced by it:
  // with window.left at 20, a pixel at screen x 120 is at x 100 in the picture.
  m_host->GetWindowRect(&window);
  // Whether the text of an item has pixels of mostly blue, or mostly red.
  auto textTint = [&](const std::string& path) {
    const HTREEITEM item = tree.FindItemByPath(path.c_str());
    RECT text{};
    // TRUE asks for the rectangle of the text alone, so the colours of the icon do not count.
    tree.GetItemRect(item, &text, TRUE);
    tree.ClientToScreen(&text);
    bool blue = false, red = false;
    for (int y = text.top; y < text.bottom; ++y)
      for (int x = text.left; x < text.right; ++x) {
        const COLORREF c = picture.At(x - window.left, y - window.top);
        // One strongly coloured pixel is enough, as the edges of letters blend into the
        // background. Pure blue (0, 0, 255) passes; white fails because its red is 255, and black
        // because its blue is 0.
        blue |= GetBValue(c) > 200 && GetRValue(c) < 90 && GetGValue(c) < 90;
        red |= GetRValue(c) > 200 && GetBValue(c) < 90 && GetGValue(c) < 90;
      }
    return std::make_pair(blue, red);
  };
  EXPECT_EQ(textTint(Home("Pictures/Trip")), std::make_pair(true, false));
  EXPECT_EQ(textTint(Home("Music")), std::make_pair(false, true));
  EXPECT_EQ(textTint(Home("Pictures/trip")), std::make_pair(false, false));
}

TEST_F(FileTreeTest, TheTreeAsTheUserSeesIt) {
  CFileTreeCtrl& tree = OpenTree();
  // Opens Computer as well, so that the drives are in the picture.
  tree.Expand(tree.GetMyComputerItem(), TVE_EXPAND);
  ASSERT_NE(tree.SelectPath(Home("Pictures/Trip").c_str(), TRUE), nullptr);
  pictavo::test::PumpPending();
  EXPECT_FALSE(SaveSnapshot("file-tree.png").empty());
}

}  // namespace
}  // namespace filetree_test
