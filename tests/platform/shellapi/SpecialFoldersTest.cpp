// Special folders from the user's XDG folders, their id lists, and file facts for lists.
#include <filesystem>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/comctl/SystemImageList.h"
#include "platform/gdi/Gdi.h"
#include "platform/shellapi/Shell.h"
#include "tests/platform/shellapi/ShellFixture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScratchDir.h"

namespace {

using pictavo::comctl::SystemIcon;
using pictavo::comctl::SystemIconIndex;
using pictavo::test::Exists;
using shell_test::TempHome;

// The buffer starts as "unset", so a call that leaves it untouched shows up as that word. A test
// that expects "" therefore also proves that the call cleared the buffer. The result code is
// handed back only to callers that pass a pointer for it.
std::string FolderPath(int csidl, HRESULT* result = nullptr) {
  char path[MAX_PATH] = "unset";
  const HRESULT hr = SHGetFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
  if (result) *result = hr;
  return path;
}

TEST_F(TempHome, SpecialFoldersFollowUserDirs) {
  UserDirs(
      "# written by the desktop\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "XDG_PICTURES_DIR=\"$HOME/My Photos\"\n"
      "XDG_MUSIC_DIR=\"/srv/music\"\n"
      "XDG_VIDEOS_DIR=not quoted\n"
      "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  struct Case {
    int csidl;
    std::string path;
  };
  // $HOME expands to the home folder and a space in the value is kept, so "$HOME/My Photos"
  // becomes Home() + "/My Photos"; an absolute value such as /srv/music is taken as it stands.
  // Templates has no entry above and gets its default name. Only the paths are compared here, not
  // the result codes.
  const Case cases[] = {
      {CSIDL_DESKTOP, Home() + "/Schreibtisch"},
      {CSIDL_DESKTOPDIRECTORY, Home() + "/Schreibtisch"},
      {CSIDL_PERSONAL, Home() + "/Dokumente"},
      {CSIDL_MYPICTURES, Home() + "/My Photos"},
      {CSIDL_MYMUSIC, "/srv/music"},
      {CSIDL_MYVIDEO, Home() + "/Videos"},  // a malformed entry falls back to the default
      {CSIDL_TEMPLATES, Home() + "/Templates"},
      {CSIDL_PROFILE, Home()},
      {CSIDL_APPDATA, Home() + "/.config"},
      {CSIDL_LOCAL_APPDATA, Home() + "/.local/share"},
      {CSIDL_FONTS, Home() + "/.local/share/fonts"},
      {CSIDL_COMMON_APPDATA, "/usr/local/share"},
      {CSIDL_PROGRAM_FILES, "/opt"},
  };
  for (const Case& c : cases) EXPECT_EQ(FolderPath(c.csidl), c.path) << c.csidl;
}

// Without user-dirs.dirs, a desktop in German, Spanish, French or Italian has made the user's
// folders under their names in that language: the documents folder is the user's own ~/Dokumente
// where ~/Documents is not there, so the program makes no second one beside it; an English
// ~/Documents, when there, stays the one; a language without such a folder takes the English name.
TEST_F(TempHome, WithoutUserDirsTheDesktopLanguagesFolderIsTheUsersOwn) {
  struct Case {
    const char* language;
    const char* made;  // the folder the home holds, "" for none
    std::string documents;
  };
  // The last two rows separate the two conditions: German without the folder falls back to the
  // English name, and so does the C locale although ~/Dokumente is there. Language and folder must
  // both fit.
  const Case kCases[] = {
      {"de_DE.UTF-8", "Dokumente", Home() + "/Dokumente"},
      {"es_ES.UTF-8", "Documentos", Home() + "/Documentos"},
      {"it_IT.UTF-8", "Documenti", Home() + "/Documenti"},
      {"de_DE.UTF-8", "", Home() + "/Documents"},
      {"C.UTF-8", "Dokumente", Home() + "/Documents"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.made);
    // Declared inside the loop so that it lives for one row only and the next row sets its own
    // language.
    pictavo::test::ScopedEnv all("LC_ALL", c.language);
    // An empty name means no folder. Without this test, and its twin below, the removal would be
    // aimed at the home folder itself.
    if (*c.made != '\0') Folder(c.made);
    EXPECT_EQ(FolderPath(CSIDL_PERSONAL), c.documents);
    // The folder has to go before the next row. A ~/Dokumente left from the first row would make
    // the fourth, which expects ~/Documents, fail.
    if (*c.made != '\0') std::filesystem::remove(Home() + "/" + c.made);
  }
  // An English folder the user has stays theirs.
  Folder("Documents");
  Folder("Dokumente");
  pictavo::test::ScopedEnv german("LC_ALL", "de_DE.UTF-8");
  EXPECT_EQ(FolderPath(CSIDL_PERSONAL), Home() + "/Documents");
}

// The steps build on each other: Documents must be missing for the first lookup, stay missing
// after it, and exist only once the create flag has been passed.
TEST_F(TempHome, SpecialFolderResultsAndCreation) {
  HRESULT result;
  EXPECT_EQ(FolderPath(CSIDL_PROFILE, &result), Home());
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(FolderPath(CSIDL_PERSONAL, &result), Home() + "/Documents");
  // S_FALSE is a success code, so SUCCEEDED() holds and the path is filled in. A caller that needs
  // the folder itself has to compare with S_OK.
  EXPECT_EQ(result, S_FALSE) << "the path of a folder that does not exist";
  EXPECT_FALSE(Exists(Home() + "/Documents"));
  // The flag is or-ed into the folder id, so the lookup must split the two before it picks a
  // folder.
  EXPECT_EQ(FolderPath(CSIDL_PERSONAL | CSIDL_FLAG_CREATE, &result), Home() + "/Documents");
  EXPECT_EQ(result, S_OK);
  EXPECT_TRUE(Exists(Home() + "/Documents")) << "made";

  char path[MAX_PATH];
  // The last argument asks for creation. This older call has only TRUE and FALSE to answer with,
  // so a missing folder that is not to be made counts as failure, where SHGetFolderPath gives
  // S_FALSE and a path.
  EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_MYPICTURES, TRUE));
  EXPECT_EQ(std::string(path), Home() + "/Pictures");
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_MYMUSIC, FALSE)) << "missing and not made";

  // A known folder without a path gives E_FAIL, and the "" shows that the buffer was emptied. An
  // id that is not accepted at all gives E_INVALIDARG instead, as the next call checks.
  EXPECT_EQ(FolderPath(CSIDL_DRIVES, &result), "");
  EXPECT_EQ(result, E_FAIL) << "Computer has no path";
  FolderPath(0x3F, &result);
  EXPECT_EQ(result, E_INVALIDARG);
}

// Takes each id to an id list, the list back to a name through the desktop folder, and then to a
// path. Desktop and Pictures are made first because a list is given only for a folder that exists;
// Music is left out on purpose.
TEST_F(TempHome, SpecialFolderLocations) {
  struct Case {
    int csidl;
    HRESULT result;
    std::string parsingName;  // of the list, through the desktop folder
  };
  Folder("Desktop");
  Folder("Pictures");
  const Case cases[] = {
      {CSIDL_DESKTOP, S_OK, Home() + "/Desktop"},
      {CSIDL_DRIVES, S_OK, "::{20D04FE0-3AEA-1069-A2D8-08002B30309D}"},
      {CSIDL_NETWORK, S_OK, "::{208D2C60-3AEA-1069-A2D7-08002B30309D}"},
      {CSIDL_PROFILE, S_OK, Home()},
      {CSIDL_MYPICTURES, S_OK, Home() + "/Pictures"},
      {CSIDL_MYMUSIC, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), ""},
  };
  IShellFolder* desktop = nullptr;
  ASSERT_EQ(SHGetDesktopFolder(&desktop), S_OK);
  for (const Case& c : cases) {
    LPITEMIDLIST pidl = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, c.csidl, &pidl), c.result) << c.csidl;
    // The row that expects failure ends here, as it has no list to name or to free.
    if (FAILED(c.result)) continue;
    STRRET name{};
    ASSERT_EQ(desktop->GetDisplayNameOf(pidl, SHGDN_FORPARSING, &name), S_OK);
    char text[MAX_PATH];
    // A STRRET can hold its text in several forms, one of them an offset into the id list, so the
    // list is passed along and must still be alive here.
    StrRetToBuf(&name, pidl, text, sizeof text);
    EXPECT_EQ(std::string(text), c.parsingName);
    char path[MAX_PATH];
    // Computer and Network are virtual and have no path. The BOOL is compared as a number with a
    // bool, so success must be exactly 1.
    EXPECT_EQ(SHGetPathFromIDList(pidl, path), c.csidl != CSIDL_DRIVES && c.csidl != CSIDL_NETWORK)
        << c.csidl;
    ILFree(pidl);
  }
  // A null list has size 0, whereas an empty list would still count its terminator.
  EXPECT_EQ(ILGetSize(nullptr), 0u);
  desktop->Release();
}

// Needs no home folder: SHGFI_USEFILEATTRIBUTES makes the call go by the name and the attributes
// passed in, so the /x paths need not exist.
TEST(FileInfo, TypeNamesAndIconsByName) {
  struct Case {
    const char* name;
    DWORD attributes;
    const char* type;
    SystemIcon icon;
  };
  // The extension is matched without regard to case. An unknown one is put in capitals before
  // "File", so data.xyz becomes "XYZ File", and no extension leaves plain "File". Album has no
  // extension either; only its directory attribute makes it a folder.
  const Case cases[] = {
      {"/x/IMG_0001.JPG", 0, "JPEG Image", SystemIcon::kImageFile},
      {"/x/Holiday.png", 0, "PNG Image", SystemIcon::kImageFile},
      {"/x/song.mp3", 0, "MP3 Audio", SystemIcon::kAudioFile},
      {"/x/voice.wav", 0, "Wave Sound", SystemIcon::kAudioFile},
      {"/x/clip.MPG", 0, "Movie Clip", SystemIcon::kVideoFile},
      {"/x/film.mp4", 0, "MPEG-4 Video", SystemIcon::kVideoFile},
      {"/x/data.xyz", 0, "XYZ File", SystemIcon::kFile},
      {"/x/README", 0, "File", SystemIcon::kFile},
      {"/x/Album", FILE_ATTRIBUTE_DIRECTORY, "File folder", SystemIcon::kFolder},
  };
  for (const Case& c : cases) {
    SHFILEINFO info{};
    ASSERT_NE(SHGetFileInfo(c.name, c.attributes, &info, sizeof info,
                            SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME | SHGFI_DISPLAYNAME |
                                SHGFI_SYSICONINDEX | SHGFI_SMALLICON),
              0u)
        << c.name;
    EXPECT_STREQ(info.szTypeName, c.type) << c.name;
    EXPECT_EQ(info.iIcon, SystemIconIndex(c.icon)) << c.name;
  }
}

TEST_F(TempHome, FileInfoOfItemsOnDisk) {
  const std::string photo = File("Pictures/beach.jpg");
  const std::string album = Folder("Pictures/Album");

  SHFILEINFO info{};
  // With SHGFI_SYSICONINDEX the return value is the system image list, not just a success flag.
  // SHGFI_SMALLICON selects the small list; the second call leaves it out and must get the large
  // one.
  const DWORD_PTR list = SHGetFileInfo(photo.c_str(), 0, &info, sizeof info,
                                       SHGFI_SYSICONINDEX | SHGFI_SMALLICON | SHGFI_DISPLAYNAME);
  EXPECT_EQ(list, reinterpret_cast<DWORD_PTR>(pictavo::comctl::SystemImageList(true)))
      << "the small system list";
  EXPECT_STREQ(info.szDisplayName, "beach.jpg");
  EXPECT_EQ(SHGetFileInfo(photo.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX),
            reinterpret_cast<DWORD_PTR>(pictavo::comctl::SystemImageList(false)));

  struct Case {
    std::string path;
    UINT flags;
    std::string name;
    std::string type;
    SystemIcon icon;
  };
  // Some places show a given name instead of their last path part: the home folder is "Home" and
  // "/" is "File System (/)". The "::{...}" text is parsed as the name of Computer, which has no
  // path on disk. SHGFI_OPENICON changes the icon and nothing else.
  const Case cases[] = {
      {album, 0, "Album", "File folder", SystemIcon::kFolder},
      {album, SHGFI_OPENICON, "Album", "File folder", SystemIcon::kOpenFolder},
      {Home(), 0, "Home", "File folder", SystemIcon::kFolder},
      {"/", 0, "File System (/)", "Local Disk", SystemIcon::kDrive},
      {"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", 0, "Computer", "System Folder", SystemIcon::kDrive},
  };
  for (const Case& c : cases) {
    SHFILEINFO facts{};
    ASSERT_NE(
        SHGetFileInfo(c.path.c_str(), 0, &facts, sizeof facts,
                      c.flags | SHGFI_DISPLAYNAME | SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_ATTRIBUTES),
        0u)
        << c.path;
    EXPECT_EQ(facts.szDisplayName, c.name);
    EXPECT_EQ(facts.szTypeName, c.type) << c.path;
    EXPECT_EQ(facts.iIcon, SystemIconIndex(c.icon)) << c.path;
    EXPECT_TRUE(facts.dwAttributes & SFGAO_FOLDER) << c.path;
  }

  // By id list, and with an icon of its own.
  LPITEMIDLIST pidl = ILCreateFromPath(photo.c_str());
  SHFILEINFO byList{};
  // SHGFI_PIDL makes the call read its first argument as an id list, hence the cast.
  ASSERT_NE(SHGetFileInfo(reinterpret_cast<LPCSTR>(pidl), 0, &byList, sizeof byList,
                          SHGFI_PIDL | SHGFI_ICON | SHGFI_SMALLICON | SHGFI_TYPENAME),
            0u);
  EXPECT_STREQ(byList.szTypeName, "JPEG Image");
  // An assertion, since the handle is destroyed below: an icon obtained with SHGFI_ICON belongs to
  // the caller. The icon's index is filled in too, though only the icon was asked for.
  ASSERT_NE(byList.hIcon, nullptr);
  EXPECT_EQ(byList.iIcon, SystemIconIndex(SystemIcon::kImageFile));
  DestroyIcon(byList.hIcon);
  ILFree(pidl);

  SHFILEINFO missing{};
  // Without SHGFI_USEFILEATTRIBUTES the file must exist, even for a type name that the extension
  // alone could tell.
  EXPECT_EQ(SHGetFileInfo((Home() + "/nothing.jpg").c_str(), 0, &missing, sizeof missing, SHGFI_TYPENAME),
            0u);
  // The photo exists but is no program, so the question for an executable type is answered with 0.
  EXPECT_EQ(SHGetFileInfo(photo.c_str(), 0, &missing, sizeof missing, SHGFI_EXETYPE), 0u);
}

TEST(Network, NoNetworkResourcesAndNoShares) {
  // Starts as a non-null value so that the null checked below must have been written by the call.
  // The share list and its two counts are preset for the same reason.
  HANDLE enumeration = reinterpret_cast<HANDLE>(1);
  EXPECT_EQ(WNetOpenEnum(RESOURCE_CONTEXT, RESOURCETYPE_ANY, 0, nullptr, &enumeration),
            static_cast<DWORD>(ERROR_NO_NETWORK));
  EXPECT_EQ(enumeration, nullptr);
  DWORD count = 0xFFFFFFFF, size = 16384;
  char buffer[16];
  EXPECT_NE(WNetEnumResource(nullptr, &count, buffer, &size), static_cast<DWORD>(NO_ERROR));

  LPBYTE shares = reinterpret_cast<LPBYTE>(1);
  DWORD read = 9, total = 9;
  EXPECT_EQ(NetShareEnum(nullptr, 502, &shares, MAX_PREFERRED_LENGTH, &read, &total, nullptr),
            static_cast<NET_API_STATUS>(NERR_Success));
  EXPECT_EQ(shares, nullptr);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(total, 0u);
  // Callers may free the result unconditionally: the null buffer of an empty list is accepted.
  EXPECT_EQ(NetApiBufferFree(shares), static_cast<NET_API_STATUS>(NERR_Success));
}

}  // namespace
