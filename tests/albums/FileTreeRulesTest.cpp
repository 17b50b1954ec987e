// The folder tree's rules apart from the window: child order, paths, rename names, new-folder
// names and the history lists.
#include <gtest/gtest.h>

#include "albums/FileTreeRules.h"

namespace {

// The kind numbers are no ranking: 4, 2, 3, 1 come in that order, then 6, and 5 last. Within one
// kind letter case is ignored at first, so "apple" precedes "Banana"; case only breaks a tie, as
// with "Photos" and "photos".
TEST(FileTreeRules, ChildrenOrderSpecialRootsFirstThenFoldersThenFiles) {
  const struct {
    int kindA;
    const char* nameA;
    int kindB;
    const char* nameB;
    int sign;
  } kCases[] = {
      {4, "Home", 2, "Documents", -1},   {2, "Documents", 3, "Computer", -1},
      {3, "Computer", 1, "Network", -1}, {1, "Network", 6, "Albums", -1},
      {6, "zoo", 5, "a.jpg", -1},        {7, "/", 6, "a", -1},
      {6, "apple", 6, "Banana", -1},     {6, "Photos", 6, "photos", -1},
      {6, "same", 6, "same", 0},         {0, "Desktop", 6, "Desktop2", -1},
  };
  for (const auto& c : kCases) {
    const int order = filetree::CompareRecords(c.kindA, c.nameA, c.kindB, c.nameB);
    // Reduced to -1, 0 or 1, since only the sign of the result counts, not its size.
    EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.nameA << " / " << c.nameB;
    // The swapped call must give the opposite sign, or a sort using this comparison would have no
    // consistent order.
    const int back = filetree::CompareRecords(c.kindB, c.nameB, c.kindA, c.nameA);
    EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.nameB << " / " << c.nameA;
  }
}

TEST(FileTreeRules, PathsAndPrefixesGoByWholeComponents) {
  const struct {
    const char* in;
    const char* normal;
  } kNormal[] = {{"/home//me/", "/home/me"},
                 {"\\tmp", "/tmp"},
                 {"\\no such\\x", "\\no such\\x"},
                 {"/", "/"},
                 {"", ""},
                 {"//", "/"}};
  // The two backslash cases differ on purpose: "\tmp" turns into "/tmp" while "\no such\x" stays
  // as it is, so backslashes can't simply be replaced throughout.
  for (const auto& c : kNormal) EXPECT_EQ(filetree::NormalizePath(c.in), c.normal) << c.in;

  const struct {
    const char* path;
    const char* prefix;
    bool noCase;
    bool below;
    const char* rest;
  } kPrefix[] = {
      {"/home/me/a", "/home/me", false, true, "a"},  {"/home/me", "/home/me", false, true, ""},
      {"/home/me2/a", "/home/me", false, false, ""}, {"/x/y", "/", false, true, "x/y"},
      {"/Home/Me/a", "/home/me", false, false, ""},  {"/Home/Me/a", "/home/me", true, true, "a"},
      {"/home", "/home/me", false, false, ""},       {"/a", "", false, false, ""},
  };
  // A path counts as below itself, with an empty rest. "/home/me2/a" shares the letters of
  // "/home/me" but not the whole component, so it fails. The prefix "/" matches, an empty prefix
  // does not.
  for (const auto& c : kPrefix) {
    std::string rest;
    EXPECT_EQ(filetree::HasPathPrefix(c.path, c.prefix, c.noCase, &rest), c.below)
        << c.path << " " << c.prefix;
    // The rest is checked only after a match; what a failed call leaves in it is not fixed here.
    if (c.below) EXPECT_EQ(rest, c.rest) << c.path;
  }
  EXPECT_EQ(filetree::SplitComponents("a/b\\c"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(filetree::SplitComponents("").empty());
  EXPECT_EQ(filetree::JoinPath("/", "home"), "/home");
  EXPECT_EQ(filetree::JoinPath("/home", "me"), "/home/me");
}

// The last name is built with an explicit length of 3 to keep its embedded null; without it the
// string would end at "a", an acceptable name.
TEST(FileTreeRules, RenameRefusesNamesThatAreNoNameOrWouldMoveTheItem) {
  const struct {
    CString name;
    bool ok;
  } kCases[] = {{"Holiday", true},
                {"", false},
                {".", false},
                {"..", false},
                {"a/b", false},
                {"a\\b", false},
                {"...", true},
                {".hidden", true},
                {"Ünïcode", true},
                {"/", false},
                {CString("a\0b", 3), false}};
  for (const auto& c : kCases) EXPECT_EQ(filetree::IsAcceptableNewName(c.name), c.ok) << c.name.GetString();
}

// Number 1 gives the plain name, and the parent may end in a slash or be the root without the
// slash being doubled.
TEST(FileTreeRules, NewFolderNamesCountFromTwo) {
  EXPECT_EQ(std::string(filetree::NewFolderCandidate("/p/", 1).GetString()), "/p/New Folder");
  EXPECT_EQ(std::string(filetree::NewFolderCandidate("/p", 2).GetString()), "/p/New Folder (2)");
  EXPECT_EQ(std::string(filetree::NewFolderCandidate("/", 3).GetString()), "/New Folder (3)");
}

// The handle is just the number cast to a pointer and refers to no tree item. Equal numbers give
// equal handles, and the path repeats the number as text.
filetree::HistoryEntry Entry(int n) {
  return {reinterpret_cast<HTREEITEM>(static_cast<uintptr_t>(n)), CString(std::to_string(n).c_str()), 6};
}

TEST(FileTreeRules, HistoryGoesBackAndForwardAndKeepsItsLimit) {
  filetree::History history;
  EXPECT_EQ(history.GetLimit(), 20);
  // A, B, C selected in turn: each selection pushes the one it leaves.
  history.PushSelection(Entry(1));  // A -> B
  history.PushSelection(Entry(2));  // B -> C
  filetree::HistoryEntry entry;
  ASSERT_TRUE(history.PopBack(&entry));
  EXPECT_EQ(entry.hItem, Entry(2).hItem);  // back to B
  // PopBack does not fill the forward list; the caller appends the entry it is leaving, here C.
  history.AppendForward(Entry(3));
  ASSERT_TRUE(history.PopBack(&entry));
  EXPECT_EQ(entry.hItem, Entry(1).hItem);  // back to A
  history.AppendForward(Entry(2));
  EXPECT_FALSE(history.CanGoBack());
  // Forward now holds 3, then 2, and the one appended last comes out first, leaving 3 for the
  // check below.
  ASSERT_TRUE(history.PopForward(&entry));
  EXPECT_EQ(entry.hItem, Entry(2).hItem);  // forward to B
  EXPECT_TRUE(history.CanGoForward());

  // The limit: the oldest entries go, never more than limit + 1 remain.
  for (int i = 10; i < 60; ++i) {
    history.PushSelection(Entry(i));
    EXPECT_LE(history.Back().size(), 21u);
  }
  // Of the 50 pushed, 39 to 59 remain.
  EXPECT_EQ(history.Back().size(), 21u);
  EXPECT_EQ(history.Back().back().hItem, Entry(59).hItem);
  // A smaller limit drops the newest entries of both lists.
  history.SetLimit(5);
  EXPECT_EQ(history.Back().size(), 5u);
  // Cutting 39 to 59 down to five from the newest end leaves 39 to 43, with no extra entry this
  // time.
  EXPECT_EQ(history.Back().back().hItem, Entry(43).hItem);

  // An item that went loses its handle but keeps its path.
  history.ForgetItem(Entry(41).hItem);
  // Index 2 of 39 to 43 is 41: the entry keeps its place in the list.
  EXPECT_EQ(history.Back()[2].hItem, nullptr);
  EXPECT_EQ(std::string(history.Back()[2].strPath.GetString()), "41");
}

}  // namespace
