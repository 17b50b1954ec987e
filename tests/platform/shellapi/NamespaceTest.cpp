// The namespace through the folder objects: paths to id lists and back, the lists a walk down
// the enumerations arrives at, enumeration with its flags, attributes and display names.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/ErrorCodes.h"
#include "platform/shellapi/Shell.h"
#include "tests/platform/shellapi/ShellFixture.h"

namespace {

using pictavo::com::ComPtr;
using shell_test::TempHome;

// An id list freed when it goes.
struct Pidl {
  // Owned, and may be null; the destructor then passes null to ILFree.
  LPITEMIDLIST p = nullptr;
  Pidl() = default;
  explicit Pidl(LPITEMIDLIST list) : p(list) {}
  ~Pidl() { ILFree(p); }
  // A copy would free the same list twice.
  Pidl(const Pidl&) = delete;
  Pidl& operator=(const Pidl&) = delete;
  // For calls that return a list through a pointer. The held list is freed first, so reusing a
  // Pidl does not leak, but pointers taken from the old list are dead as soon as this is called.
  LPITEMIDLIST* Out() {
    ILFree(p);
    p = nullptr;
    return &p;
  }
};

ComPtr<IShellFolder> Desktop() {
  ComPtr<IShellFolder> desktop;
  EXPECT_EQ(SHGetDesktopFolder(desktop.Out()), S_OK);
  return desktop;
}

// A failed lookup comes back as the text "<failed>", so the caller's comparison fails and shows
// it. A null `pidl` asks for the name of the folder itself.
std::string NameOf(IShellFolder* folder, LPCITEMIDLIST pidl, SHGDNF flags) {
  STRRET strret{};
  if (FAILED(folder->GetDisplayNameOf(pidl, flags, &strret))) return "<failed>";
  char buffer[MAX_PATH];
  // The id list goes along because the STRRET_OFFSET form keeps its text inside the item, not in
  // the STRRET.
  EXPECT_EQ(StrRetToBuf(&strret, pidl, buffer, sizeof buffer), S_OK);
  return buffer;
}

// The children's normal display names, in the enumeration's order.
std::vector<std::string> Names(IShellFolder* folder, SHCONTF flags) {
  ComPtr<IEnumIDList> items;
  std::vector<std::string> names;
  // Anything but S_OK counts as failure, S_FALSE included. A folder without matching items
  // therefore has to return S_OK and an enumerator that yields nothing, which is how the tests
  // tell an empty result from a failed one.
  if (folder->EnumObjects(nullptr, flags, items.Out()) != S_OK) return {"<failed>"};
  LPITEMIDLIST child = nullptr;
  // Asking for one item at a time allows a null count pointer. Each child belongs to this loop,
  // which frees it once its name is taken.
  while (items->Next(1, &child, nullptr) == S_OK) {
    names.push_back(NameOf(folder, child, SHGDN_NORMAL));
    ILFree(child);
  }
  return names;
}

// `from` has to be the desktop, since ILCreateFromPath gives a list that starts there. The whole
// list is bound in one call, however many items it has.
ComPtr<IShellFolder> Bind(IShellFolder* from, const std::string& path) {
  Pidl pidl(ILCreateFromPath(path.c_str()));
  ComPtr<IShellFolder> folder;
  EXPECT_EQ(from->BindToObject(pidl.p, nullptr, IID_IShellFolder, folder.OutVoid()), S_OK) << path;
  return folder;
}

TEST_F(TempHome, PathsRoundTripThroughIdLists) {
  Folder("Desktop");
  const std::string paths[] = {
      Home(),
      File("Pictures/Holiday 2009/beach \"sunset\".jpg"),
      Folder("Pictures/Holiday 2009"),
      File("Desktop/notes.txt"),
      Folder("Desktop/Album/Ünïcode"),
      File("elsewhere/clip.avi", "data", /*outside*/ true),
      "/",
  };
  for (const std::string& path : paths) {
    Pidl pidl(ILCreateFromPath(path.c_str()));
    ASSERT_NE(pidl.p, nullptr) << path;
    char back[MAX_PATH];
    ASSERT_TRUE(SHGetPathFromIDList(pidl.p, back)) << path;
    EXPECT_EQ(std::string(back), path);
    // `\` separators (for a name that does not exist as written), "." and a trailing separator
    // name the same item; a file takes no separator after its name.
    std::string spelled = path == "/" ? "\\" : std::filesystem::is_directory(path) ? path + "/./" : path;
    // Turns a folder "/a/b" into "\a\b\.\" and a file "/a/b.jpg" into "\a\b.jpg"; both must parse
    // to the list of the original path.
    for (char& c : spelled)
      if (c == '/') c = '\\';
    Pidl same(ILCreateFromPath(spelled.c_str()));
    EXPECT_TRUE(ILIsEqual(pidl.p, same.p)) << spelled;
  }
}

// A walk from the desktop down the enumerations, matching one item of the path's list at a
// time, as a folder tree selects a path: it must arrive at exactly the parsed list.
TEST_F(TempHome, ParsedListsAreTheListsTheEnumerationsGive) {
  Folder("Desktop");
  const std::string paths[] = {
      File("Desktop/Trip/day one.jpg"),
      File(".hidden/Pictures/cat.png"),
      File("elsewhere/deep/clip.avi", "data", /*outside*/ true),
  };
  for (const std::string& path : paths) {
    Pidl target(ILCreateFromPath(path.c_str()));
    ASSERT_NE(target.p, nullptr) << path;
    ComPtr<IShellFolder> folder = Desktop();
    int depth = 0;
    // `item` moves through `target` without owning anything. The loop stops at a null from
    // ILGetNext or at a zero size, so an empty list runs no round at all.
    for (LPCITEMIDLIST item = target.p; item && item->mkid.cb; item = ILGetNext(item), ++depth) {
      ComPtr<IEnumIDList> children;
      // Hidden names have to be included, or the walk to ".hidden/Pictures/cat.png" would find no
      // match for its hidden folder.
      ASSERT_EQ(folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                                    children.Out()),
                S_OK)
          << path << " at depth " << depth;
      Pidl match;
      for (LPITEMIDLIST child = nullptr; children->Next(1, &child, nullptr) == S_OK;) {
        // Sizes are compared first, so memcmp reads only bytes that both items have. The loop goes
        // on after a match in order to free the remaining children; the match itself passes to
        // `match`.
        if (!match.p && child->mkid.cb == item->mkid.cb && std::memcmp(child, item, item->mkid.cb) == 0)
          match.p = child;
        else
          ILFree(child);
      }
      ASSERT_NE(match.p, nullptr) << path << ": no child matches item " << depth;
      // The last item is a file here and cannot be bound as a folder, so binding happens only
      // while another item follows.
      if (ILGetNext(item)) {
        ComPtr<IShellFolder> next;
        ASSERT_EQ(folder->BindToObject(match.p, nullptr, IID_IShellFolder, next.OutVoid()), S_OK);
        folder = next;
      }
    }
    // Guards against a walk that ends too early: without it, an empty target list would skip the
    // loop and pass.
    EXPECT_GE(depth, 2) << path;
  }
}

TEST_F(TempHome, DesktopHoldsHomeComputerNetworkAndTheDesktopFolder) {
  File("Desktop/readme.txt");
  Folder("Desktop/Projects");
  ComPtr<IShellFolder> desktop = Desktop();
  // The three fixed places come first, then the contents of the Desktop folder on disk.
  EXPECT_EQ(Names(desktop.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS),
            (std::vector<std::string>{"Home", "Computer", "Network", "Projects", "readme.txt"}));
  // The fixed places count as folders, so asking for non-folders leaves only the file.
  EXPECT_EQ(Names(desktop.Get(), SHCONTF_NONFOLDERS), (std::vector<std::string>{"readme.txt"}));
  // With a null list the desktop names itself: a label for display, the folder's path for parsing.
  EXPECT_EQ(NameOf(desktop.Get(), nullptr, SHGDN_NORMAL), "Desktop");
  EXPECT_EQ(NameOf(desktop.Get(), nullptr, SHGDN_FORPARSING), Home() + "/Desktop");

  // Computer's items are the mount points, "/" first, each shown by its path.
  Pidl computer;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, computer.Out()), S_OK);
  ComPtr<IShellFolder> drives;
  ASSERT_EQ(desktop->BindToObject(computer.p, nullptr, IID_IShellFolder, drives.OutVoid()), S_OK);
  const std::vector<std::string> mounts = Names(drives.Get(), SHCONTF_FOLDERS);
  ASSERT_FALSE(mounts.empty());
  EXPECT_EQ(mounts[0], "File System (/)");
  // Mount points are folders, so this enumeration succeeds and holds nothing; a refusal would show
  // up as "<failed>".
  EXPECT_EQ(Names(drives.Get(), SHCONTF_NONFOLDERS), std::vector<std::string>{});

  Pidl network;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, network.Out()), S_OK);
  ComPtr<IShellFolder> neighbourhood;
  ASSERT_EQ(desktop->BindToObject(network.p, nullptr, IID_IShellFolder, neighbourhood.OutVoid()), S_OK);
  EXPECT_EQ(Names(neighbourhood.Get(), SHCONTF_FOLDERS | SHCONTF_NONFOLDERS), std::vector<std::string>{});
}

TEST_F(TempHome, EnumerationFlagsChooseKindsAndHiddenNames) {
  const std::string album = Folder("Album");
  File("Album/b.jpg");
  File("Album/A.jpg");
  File("Album/.thumbs.db");
  Folder("Album/Sub");
  Folder("Album/.cache");
  // The temporary desktop is released at the end of this statement, while `folder` keeps its own
  // reference.
  ComPtr<IShellFolder> folder = Bind(Desktop().Get(), album);
  struct Case {
    SHCONTF flags;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {SHCONTF_FOLDERS, {"Sub"}},
      {SHCONTF_FOLDERS | SHCONTF_INCLUDEHIDDEN, {".cache", "Sub"}},
      {SHCONTF_NONFOLDERS, {"A.jpg", "b.jpg"}},
      {SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
       {".cache", ".thumbs.db", "A.jpg", "b.jpg", "Sub"}},
      {0, {}},
  };
  // The order goes by name without regard to case and mixes the kinds: "Sub" comes after "b.jpg"
  // although it is a folder. CompareIDs, tested below, puts folders first instead.
  for (const Case& c : cases) EXPECT_EQ(Names(folder.Get(), c.flags), c.names) << std::hex << c.flags;

  ComPtr<IEnumIDList> items;
  ASSERT_EQ(folder->EnumObjects(nullptr, SHCONTF_NONFOLDERS, items.Out()), S_OK);
  LPITEMIDLIST batch[3] = {};
  ULONG fetched = 0;
  // Only "A.jpg" and "b.jpg" qualify, as ".thumbs.db" is hidden. S_FALSE still delivers items, so
  // a caller must go by `fetched` and free that many.
  EXPECT_EQ(items->Next(3, batch, &fetched), S_FALSE) << "fewer left than asked";
  EXPECT_EQ(fetched, 2u);
  for (ULONG i = 0; i < fetched; ++i) ILFree(batch[i]);
  EXPECT_EQ(items->Reset(), S_OK);
  // Reset brings back both items; skipping one leaves one, too few for the next skip of five.
  EXPECT_EQ(items->Skip(1), S_OK);
  EXPECT_EQ(items->Skip(5), S_FALSE);

  const std::string gone = Root() + "/missing";
  ComPtr<IEnumIDList> none;
  // The folder exists just long enough to be bound. Once it is removed, the error has to come from
  // EnumObjects, and the out pointer has to stay null.
  mkdir(gone.c_str(), 0700);
  ComPtr<IShellFolder> vanishing = Bind(Desktop().Get(), gone);
  rmdir(gone.c_str());
  EXPECT_EQ(vanishing->EnumObjects(nullptr, SHCONTF_FOLDERS, none.Out()),
            HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(none);
}

TEST_F(TempHome, AttributesDescribeTheItems) {
  const std::string album = Folder("Album");
  File("Album/Parent/Child/x.txt");
  Folder("Album/Empty");
  File("Album/photo.jpg");
  File("Album/.hidden");
  // A link to a folder that has a subfolder: it is expected to report the link bit together with
  // the folder bits of its target.
  ASSERT_EQ(symlink((album + "/Parent").c_str(), (album + "/Link").c_str()), 0);
  ComPtr<IShellFolder> folder = Bind(Desktop().Get(), album);
  struct Case {
    const char* name;
    // Bits that must all be on; those in `clear` must all be off. A bit in neither is not checked,
    // so a case names only what matters to it.
    SFGAOF set;
    SFGAOF clear;
  };
  const Case cases[] = {
      {"Parent", SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR,
       SFGAO_LINK | SFGAO_HIDDEN | SFGAO_STREAM},
      {"Empty", SFGAO_FOLDER | SFGAO_FILESYSTEM, SFGAO_HASSUBFOLDER},
      {"photo.jpg", SFGAO_FILESYSTEM | SFGAO_STREAM | SFGAO_CANRENAME, SFGAO_FOLDER | SFGAO_HASSUBFOLDER},
      {".hidden", SFGAO_HIDDEN, SFGAO_FOLDER},
      {"Link", SFGAO_LINK | SFGAO_FOLDER | SFGAO_HASSUBFOLDER, SFGAO_SHARE},
  };
  for (const Case& c : cases) {
    // Widens byte by byte, which is right only for ASCII names like these. A separate string is
    // needed because ParseDisplayName takes a writable buffer.
    std::wstring name(c.name, c.name + std::strlen(c.name));
    Pidl child;
    ASSERT_EQ(folder->ParseDisplayName(nullptr, nullptr, name.data(), nullptr, child.Out(), nullptr), S_OK)
        << c.name;
    // The value is both request and answer: going in, it says which attributes are wanted, here
    // all of them, and coming out it holds those the item has.
    SFGAOF attributes = 0xFFFFFFFFu;
    PCUITEMID_CHILD items[] = {child.p};
    ASSERT_EQ(folder->GetAttributesOf(1, items, &attributes), S_OK);
    EXPECT_EQ(attributes & c.set, c.set) << c.name;
    EXPECT_EQ(attributes & c.clear, 0u) << c.name;
    // A narrow request this time: no bit outside these four may come back, even where the item has
    // more, such as SFGAO_FOLDER for "Parent".
    SFGAOF asked = SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_SHARE | SFGAO_LINK;
    ASSERT_EQ(folder->GetAttributesOf(1, items, &asked), S_OK);
    EXPECT_EQ(asked & ~(SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_SHARE | SFGAO_LINK), 0u)
        << c.name << ": only what was asked";
  }
}

TEST_F(TempHome, DisplayNameForms) {
  Folder("Desktop");
  const std::string file = File("Music/Album/song one.mp3");
  ComPtr<IShellFolder> desktop = Desktop();
  Pidl pidl(ILCreateFromPath(file.c_str()));
  Pidl home(ILCreateFromPath(Home().c_str()));
  Pidl computer;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, computer.Out()), S_OK);
  // SHGDN_FORPARSING alone gives the full path, and adding SHGDN_INFOLDER cuts it to the last
  // name. Computer has no path, so its parsing name is a "::{...}" class id.
  struct Case {
    LPCITEMIDLIST pidl;
    SHGDNF flags;
    std::string name;
  };
  const Case cases[] = {
      {pidl.p, SHGDN_NORMAL, "song one.mp3"},
      {pidl.p, SHGDN_INFOLDER, "song one.mp3"},
      {pidl.p, SHGDN_FORPARSING, file},
      {pidl.p, SHGDN_FORPARSING | SHGDN_INFOLDER, "song one.mp3"},
      {pidl.p, SHGDN_FOREDITING, "song one.mp3"},
      {home.p, SHGDN_NORMAL, "Home"},
      {home.p, SHGDN_FORPARSING, Home()},
      {computer.p, SHGDN_NORMAL, "Computer"},
      {computer.p, SHGDN_FORPARSING, "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"},
  };
  for (const Case& c : cases) EXPECT_EQ(NameOf(desktop.Get(), c.pidl, c.flags), c.name) << c.name;

  // The same item named from its own folder.
  ComPtr<IShellFolder> album = Bind(desktop.Get(), Home() + "/Music/Album");
  // ILFindLastID returns the final item inside `pidl`, which is relative to the album folder. That
  // folder has to put its own path in front to give the same full path as the desktop did.
  EXPECT_EQ(NameOf(album.Get(), ILFindLastID(pidl.p), SHGDN_FORPARSING), file);
}

// The made-up places carry the names the program hands (its language's), parsing names stay.
TEST_F(TempHome, PlacesTakeTheNamesTheProgramGives) {
  // Place names outlive the test that sets them, so they are reset in a destructor, which also
  // runs when an ASSERT returns early.
  struct Restore {
    ~Restore() { pictavo::shell::SetPlaceNames({}); }
  } restore;
  pictavo::shell::PlaceNames german;
  german.desktop = "Schreibtisch";
  german.computer = "Rechner";
  german.network = "Netzwerk";
  german.home = "Pers\xc3\xb6nlicher Ordner";
  german.fileSystem = "Dateisystem";
  pictavo::shell::SetPlaceNames(german);

  ComPtr<IShellFolder> desktop = Desktop();
  Pidl home(ILCreateFromPath(Home().c_str()));
  Pidl root(ILCreateFromPath("/"));
  Pidl computer, network, top;
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, computer.Out()), S_OK);
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_NETWORK, network.Out()), S_OK);
  ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, top.Out()), S_OK);
  const struct {
    LPCITEMIDLIST pidl;
    SHGDNF flags;
    std::string name;
  } cases[] = {
      {home.p, SHGDN_NORMAL, german.home},
      {home.p, SHGDN_FORPARSING, Home()},
      {computer.p, SHGDN_NORMAL, "Rechner"},
      {computer.p, SHGDN_FORPARSING, "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"},
      {network.p, SHGDN_NORMAL, "Netzwerk"},
      {root.p, SHGDN_NORMAL, "Dateisystem (/)"},
      {root.p, SHGDN_FORPARSING, "/"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameOf(desktop.Get(), c.pidl, c.flags), c.name) << c.name;
  SHFILEINFO info{};
  // With SHGFI_PIDL the first argument is read as an id list instead of a path, hence the cast.
  ASSERT_NE(
      SHGetFileInfo(reinterpret_cast<LPCSTR>(top.p), 0, &info, sizeof info, SHGFI_PIDL | SHGFI_DISPLAYNAME),
      0u);
  EXPECT_STREQ(info.szDisplayName, "Schreibtisch");

  // An empty name keeps the English one; the defaults come back whole.
  pictavo::shell::SetPlaceNames({"", "", "Netz", "", ""});
  // The missing name falls back to English, not to the "Rechner" set before. These lists were made
  // while the German names were set, so a name is looked up when asked for and not kept in the
  // list.
  EXPECT_EQ(NameOf(desktop.Get(), computer.p, SHGDN_NORMAL), "Computer");
  EXPECT_EQ(NameOf(desktop.Get(), network.p, SHGDN_NORMAL), "Netz");
  pictavo::shell::SetPlaceNames({});
  EXPECT_EQ(NameOf(desktop.Get(), root.p, SHGDN_NORMAL), "File System (/)");
  EXPECT_EQ(NameOf(desktop.Get(), home.p, SHGDN_NORMAL), "Home");
}

TEST(StrRet, EveryFormBecomesText) {
  STRRET wide{};
  wide.uType = STRRET_WSTR;
  // Five letters and the terminator. It has to be task memory, because StrRetToBuf frees the
  // string after converting it.
  wide.pOleStr = static_cast<LPWSTR>(CoTaskMemAlloc(6 * sizeof(wchar_t)));
  std::wcscpy(wide.pOleStr, L"Größe");
  char buffer[MAX_PATH];
  ASSERT_EQ(StrRetToBuf(&wide, nullptr, buffer, sizeof buffer), S_OK);
  EXPECT_STREQ(buffer, "Größe");
  EXPECT_EQ(wide.pOleStr, nullptr) << "the wide string was freed";

  // Text inside the id list, at an offset.
  const char list[] = "\x0a\x00xyname\x00\x00\x00";
  STRRET offset{};
  offset.uType = STRRET_OFFSET;
  // Counted from the start of the list: two bytes of size, then "xy", so the name begins at byte
  // 4.
  offset.uOffset = 4;
  ASSERT_EQ(StrRetToBuf(&offset, reinterpret_cast<LPCITEMIDLIST>(list), buffer, sizeof buffer), S_OK);
  EXPECT_STREQ(buffer, "name");

  STRRET inPlace{};
  inPlace.uType = STRRET_CSTR;
  std::strcpy(inPlace.cStr, "Ünïcode");
  LPSTR allocated = nullptr;
  // StrRetToStr allocates the result, which the caller releases with CoTaskMemFree.
  ASSERT_EQ(StrRetToStr(&inPlace, nullptr, &allocated), S_OK);
  EXPECT_STREQ(allocated, "Ünïcode");
  CoTaskMemFree(allocated);
  // A short buffer keeps whole characters: "Ü" is two bytes and does not fit in one.
  ASSERT_EQ(StrRetToBuf(&inPlace, nullptr, buffer, 2), S_OK);
  EXPECT_STREQ(buffer, "");
  // Four bytes leave three for text: "Ü" takes two and "n" one, and the two-byte "ï" no longer
  // fits. Cutting the text still counts as success.
  ASSERT_EQ(StrRetToBuf(&inPlace, nullptr, buffer, 4), S_OK);
  EXPECT_STREQ(buffer, "Ün");
}

TEST_F(TempHome, ParsingAndBindingRefuseWhatIsNotThere) {
  ComPtr<IShellFolder> desktop = Desktop();
  struct Case {
    std::wstring name;
    HRESULT result;
  };
  // Home() returns a reference, so both iterators belong to the same string; a copy from each call
  // would make the range invalid.
  const std::wstring home(Home().begin(), Home().end());
  const Case cases[] = {
      {L"relative/path", HRESULT_FROM_WIN32(ERROR_INVALID_NAME)},
      {home + L"/missing.jpg", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {home + L"/no/such/folder", HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND)},
      {L"::{00000000-0000-0000-0000-000000000000}", HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
  };
  // Copied, since ParseDisplayName needs a writable name and the cases are const.
  for (Case c : cases) {
    // Starts as a non-null dummy, so the check below proves that a failed parse sets the pointer
    // to null.
    LPITEMIDLIST pidl = reinterpret_cast<LPITEMIDLIST>(1);
    EXPECT_EQ(desktop->ParseDisplayName(nullptr, nullptr, c.name.data(), nullptr, &pidl, nullptr), c.result);
    EXPECT_EQ(pidl, nullptr);
  }
  const std::string file = File("photo.jpg");
  Pidl pidl(ILCreateFromPath(file.c_str()));
  ComPtr<IShellFolder> folder;
  // The list is valid but names a file, which has no folder object.
  EXPECT_EQ(desktop->BindToObject(pidl.p, nullptr, IID_IShellFolder, folder.OutVoid()), E_INVALIDARG);
  // A zeroed list is just a terminator; it names no child, so the desktop refuses to bind it.
  ITEMIDLIST empty{};
  EXPECT_EQ(desktop->BindToObject(&empty, nullptr, IID_IShellFolder, folder.OutVoid()), E_INVALIDARG);
  // Well formed as a list, with a six-byte item and a terminator, but its payload is none of this
  // namespace's, so it must be refused rather than shown as a name.
  const char foreign[] = "\x06\x00QQQ\x00\x00";
  STRRET name{};
  EXPECT_EQ(desktop->GetDisplayNameOf(reinterpret_cast<LPCITEMIDLIST>(foreign), SHGDN_NORMAL, &name),
            E_INVALIDARG);
}

TEST_F(TempHome, CompareIdsPutsFoldersFirstThenNamesWithoutCase) {
  const std::string album = Folder("Album");
  File("Album/b.jpg");
  File("Album/A.jpg");
  Folder("Album/zeta");
  ComPtr<IShellFolder> folder = Bind(Desktop().Get(), album);
  // Returns a list that the caller owns; the Pidl objects below take it over.
  auto child = [&](const wchar_t* name) {
    std::wstring text = name;
    LPITEMIDLIST pidl = nullptr;
    EXPECT_EQ(folder->ParseDisplayName(nullptr, nullptr, text.data(), nullptr, &pidl, nullptr), S_OK);
    return pidl;
  };
  Pidl a(child(L"A.jpg")), b(child(L"b.jpg")), zeta(child(L"zeta"));
  auto order = [&](LPCITEMIDLIST x, LPCITEMIDLIST y) {
    // CompareIDs puts a signed order in the low 16 bits of its result. Without the cast to short,
    // a -1 would read as 65535 and "before" would look like "after".
    return static_cast<short>(HRESULT_CODE(folder->CompareIDs(0, x, y)));
  };
  EXPECT_LT(order(a.p, b.p), 0);
  EXPECT_GT(order(b.p, a.p), 0);
  EXPECT_EQ(order(a.p, a.p), 0);
  // "zeta" sorts after "A.jpg" by name, so only the rule that folders go first can put it in
  // front.
  EXPECT_LT(order(zeta.p, a.p), 0) << "folders first";
}

}  // namespace
