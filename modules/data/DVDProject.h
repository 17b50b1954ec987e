// The project: its albums in order, the options record, the output choice, the temporary folders
// of this run, and the r7m project file. One process-wide project is returned by GetProject.
//
// The project and its albums belong to the UI thread. Workers (the preview, the frame encoder, the
// music decoder, the thumbnail loader) read them while they run, and nothing changes them then:
// the pages stop those workers before they change slides or replace the project.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "modules/data/AlbumTextSettings.h"
#include "modules/data/DVDAlbumBase.h"
#include "modules/data/DiscMenuFont.h"
#include "modules/data/ProjectFile.h"
#include "modules/data/ProjectOptions.h"
#include "modules/yuv/StreamFormat.h"
#include "platform/base/Array.h"
#include "platform/base/CString.h"
#include "platform/base/Object.h"

class CAVOutputProfileManager;
class CDVDAlbumImage;
class CDVDAlbumMovie;
class CDVDImage;

// Output types (GetEmOutputType).
#define DVD_OUTPUT_DVD 0
#define DVD_OUTPUT_VCD 1
#define DVD_OUTPUT_SVCD 2
#define DVD_OUTPUT_BLURAY 3
#define DVD_OUTPUT_WEB_ALBUM 4
#define DVD_OUTPUT_PROFILE_GROUP 5  // video files through the active output-profile group

// What FindInvalidObject reports of one album: its slides whose photo is missing, its other
// missing files (music, sound annotations, clip art, video clips) and its slides whose photo
// cannot be decoded.
class CAlbumBreakLinkInfo {
 public:
  CDVDAlbumBase* m_pAlbum = nullptr;
  CDVDAlbumImage* m_pImageAlbum = nullptr;  // the album when it is a photo album
  CPtrArray m_arrImages;                    // CDVDImage* whose photo is missing
  CStringArray m_arrFiles;
  CPtrArray m_arrUnreadableImages;  // CDVDImage* whose photo is there but cannot be decoded
};

// Owns its records.
class CAlbumBreakLinkInfoArray : public CArray<CAlbumBreakLinkInfo*, CAlbumBreakLinkInfo*> {
 public:
  ~CAlbumBreakLinkInfoArray() override { RemoveAllInfo(); }
  void RemoveAllInfo();
};

// The progress hook of reading and writing project files: called with 0.0 to 1.0.
using READWRITE_CALLBACK = int (*)(void* userData, float fraction);

class CDVDProject : public CObject {
  DECLARE_DYNAMIC(CDVDProject)

 public:
  CDVDProject();
  ~CDVDProject() override;

  // Set up at start-up.
  static CString g_m_strYUVDumpPipeName;
  static CString g_m_strPCMDumpPipeName;
  static CString g_m_strMPEG2DumpPipeName;
  static CString g_m_strMKISODumpPipeName;
  static CString g_m_strAppTempPathBase;
  static READWRITE_CALLBACK g_m_readwrite_callback;
  static void* g_m_readwrite_callback_userdata;

  static void SetRunPhotoToVideoMode(int mode);
  static int GetRunPhotoToVideoMode();
  static void SetGlobalDVDProject(CDVDProject* project);
  static CDVDProject* GetGlobalDVDProject();
  static void SetDefaultDVDMenuTemplate(LPCTSTR name);
  static CString GetDefaultDVDMenuTemplate();
  static void SetProjectExtName(LPCTSTR extension);
  static CString GetProjectExtName();
  static void SetGlobalMainHWnd(HWND window);
  static HWND GetGlobalMainHWnd();
  static void SetMainProgramName(LPCTSTR name);
  static CString GetMainProgramName();
  static void SetEmVideoEncodeEngine(int engine);
  static int GetEmVideoEncodeEngine();
  void SetMenuTemplateName(LPCTSTR name) { m_strMenuTemplateName = name; }
  const CString& GetMenuTemplateName() const { return m_strMenuTemplateName; }

  // The project as a whole.
  // Empties the project: no albums, default options, no file. The output choice stays.
  void NewProject();
  // Reads a project file. Media files the project names but that are missing are appended to
  // `missingFiles` and their number is stored in `missingCount`. On failure the project is left exactly as it
  // was, the last error says why (ERROR_FILE_NOT_FOUND, ERROR_INVALID_DATA for a damaged file,
  // ERROR_NOT_SUPPORTED for a newer format or a format that is only recognised,
  // ERROR_OPERATION_ABORTED when the progress hook answered non-zero to stop the read) and
  // GetLastFileError gives a sentence for the user. The two trailing values are accepted and not
  // used; callers pass 0 and -1.
  BOOL OpenFromFile(LPCTSTR path, int& missingCount, CStringArray& missingFiles, int reserved1,
                    int reserved2);
  // Writes the project file atomically: a failure (full disk, read-only folder) leaves the old
  // file as it was. A file replaced keeps its permissions, owner and group. A read-only file is
  // replaced only when `bReplaceReadOnly` says the user agreed; otherwise the save fails with
  // ERROR_FILE_READ_ONLY. Temporary files beside it left by a save that was killed are removed.
  // The file this project was read from or last written to is replaced only while it holds what
  // it held then, or when `bReplaceChanged` says the user agreed; when another copy or program
  // has written it since, the save fails with kErrorFileChangedOnDisk and writes nothing.
  // The progress callback stops a save by answering non-zero: the save fails with
  // kErrorSaveCancelled and writes nothing. Non-zero on success; then every dirty flag is cleared.
  BOOL SaveToFile(LPCTSTR path, BOOL bReplaceReadOnly = FALSE, BOOL bReplaceChanged = FALSE);
  // SaveToFile's last error for a file changed on disk since this project read or wrote it (an
  // error code of the application's own, as the system leaves bit 29 to applications).
  static constexpr DWORD kErrorFileChangedOnDisk = 0x20000001;
  // SaveToFile's last error when the user stopped the save.
  static constexpr DWORD kErrorSaveCancelled = 0x20000002;
  // Whether the file last opened declared no text encoding and was not UTF-8, so that its texts
  // were read in the Windows code page (Windows-1252): the user is to check them.
  BOOL WasTextReadAsCodePage() const { return m_bTextReadAsCodePage; }
  // The last open or save failure, for the user; "" after a success.
  static CString GetLastFileError();
  // The file last opened or saved, "" for a new project.
  const CString& GetProjectFilePath() const { return m_strProjectFile; }

  // How a project file named a media file that was not there when it was read (a drive not
  // mounted, a project from another machine), by the path the project uses for it: `relative` to
  // `folder`, the project file's folder then, and `absolute` as written. A save writes such a file
  // back under those names while it is still missing, so the project finds it again once it is
  // back, wherever the project file went.
  struct WrittenName {
    std::string folder, relative, absolute;
  };
  void KeepWrittenName(const CString& path, WrittenName name);
  const WrittenName* FindWrittenName(const CString& path) const;

  // Dirty flags: the project's own, or any album's.
  BOOL Get_bDirty() const;
  void Put_bDirty(BOOL dirty) { m_bDirty = dirty; }
  void ClearAllDirty();
  BOOL IsMenuEncodeDirty() const { return m_bMenuEncodeDirty; }
  // The menu files must be made again: marked dirty, or made for another number of pages.
  BOOL IsMenuEncodeDirty(int nPages) const {
    return m_bMenuEncodeDirty || nPages != m_nMenuCountMenuEncodeFile;
  }
  void Put_bMenuEncodeDirty(BOOL dirty) { m_bMenuEncodeDirty = dirty; }
  // The number of menu pages the menu files were made for.
  void Put_nMenuCount_MenuEncodeFile(int nPages) { m_nMenuCountMenuEncodeFile = nPages; }
  // Every album needs a new video.
  void SetAllEncodeDirty();

  // Albums.
  int GetAlbumCount() const { return static_cast<int>(m_arrAlbums.GetSize()); }
  CDVDAlbumBase* GetAlbum(int index) const;
  int IndexOfAlbum(const CDVDAlbumBase* album) const { return m_arrAlbums.IndexOf(album); }
  BOOL IsImageAlbum(int index) const;
  BOOL IsMovieAlbum(int index) const;
  // A new album of this project with the settings (and slides, music, objects) of `templ`; a
  // settings-only template gives an empty album with its defaults. Not yet in the project.
  CDVDAlbumImage* AllocImageAlbum(const CDVDAlbumImage* templ);
  CDVDAlbumMovie* AllocMovieAlbum(const CDVDAlbumMovie* templ);
  // Adds an album made by Alloc...: at the active album's position when one is active, else at
  // the end. Returns its index.
  int AddAlbum(CDVDAlbumBase* album);
  // Removes and deletes an album.
  BOOL DeleteAlbum(CDVDAlbumBase* album);
  // Moves `album` to just before `target` (to the end for null).
  BOOL MoveAlbumPos(CDVDAlbumBase* target, CDVDAlbumBase* album);
  int Get_nActiveAlbumIndex() const { return m_nActiveAlbumIndex; }
  void Put_nActiveAlbumIndex(int index) { m_nActiveAlbumIndex = index; }
  // Counts over all albums.
  int GetTotalImages() const;
  int GetTotalVidepClips() const;
  // Frames of every album's video at the project frame rate.
  int GetTotalFrames() const;
  // Albums without slides or clips, and missing or undecodable files by album (a photo never
  // decoded yet is decoded here, UI thread). TRUE when both lists are empty.
  BOOL FindInvalidObject(CDVDAlbumArray& invalidAlbums, CAlbumBreakLinkInfoArray& brokenLinks) const;

  // Options.
  _PROJECT_OPTIONS_DATA* GetOptionsData() { return &m_options; }
  const _PROJECT_OPTIONS_DATA* GetOptionsData() const { return &m_options; }
  // Takes the whole record; an aspect correction that changes goes through SetAspectCorrection.
  void SetProjectOptionsData(const _PROJECT_OPTIONS_DATA& options);
  // Changes the TV aspect correction (0 none, 1 4:3, 2 16:9). The objects on the slides are kept
  // in the photo editor's frame, which the aspect shapes: they move into the new frame so that
  // every picture shows them where the user placed them. A project with albums is marked changed
  // and in need of new videos. FALSE when the aspect already was `aspect`.
  BOOL SetAspectCorrection(int aspect);
  int Get_nPhotoScaleMode() const { return m_options.nPhotoScaleMode; }
  void Set_nPhotoScaleMode(int mode) { m_options.nPhotoScaleMode = mode; }
  // The frame rate of the slideshow videos: the active output profile's, to the nearest whole
  // frame, else 25 for PAL and 30 for NTSC.
  int Get_nFramesPerSecond() const;
  // The rate the slideshow videos play at, exactly: 30000:1001 on an NTSC disc and for a 29.97
  // profile, 25:1 on a PAL disc, else the active profile's rate as its stream writes it. Frames
  // are counted at it (FramesOfSeconds), so pictures keep time with the sound.
  pictavo::yuv::Fraction GetFrameRate() const;
  // The frames of `seconds` from the start of a video at GetFrameRate.
  int FramesOfSeconds(long long seconds) const;
  int GetEmOutputType() const { return m_nOutputType; }
  void SetEmOutputType(int type) { m_nOutputType = type; }
  int GetOutputDiscFormat() const { return m_nOutputDiscFormat; }
  void SetOutputDiscFormat(int format) { m_nOutputDiscFormat = format; }
  // Extra files that the disc outputs copy into a folder of this name on the disc ("" lets the
  // outputs use "ExtraFiles"). The array is owned by the project; after changing it, call
  // UpdateExtraFilesSize so that the size estimate follows.
  const CString& GetExtraFilesFolder() const { return m_strExtraFilesFolder; }
  void SetExtraFilesFolder(LPCTSTR folder) { m_strExtraFilesFolder = folder != nullptr ? folder : ""; }
  CStringArray* GetExtraFilesArray() { return &m_arrExtraFiles; }
  const CStringArray* GetExtraFilesArray() const { return &m_arrExtraFiles; }
  // Adds up the listed files' sizes (a file that cannot be read adds 0); 64 bits, since a disc's
  // worth of files passes 4 GB.
  void UpdateExtraFilesSize();
  uint64_t GetExtraFilesSize() const { return m_nExtraFilesSize; }
  CStringArray* GetDiscMenuBackgroundMusic() { return &m_arrMenuMusic; }
  const CStringArray* GetDiscMenuBackgroundMusic() const { return &m_arrMenuMusic; }
  // The disc menu's background pictures (full paths, in list order).
  CStringArray* GetDiscMenuBackgroundImages() { return &m_arrMenuImages; }
  const CStringArray* GetDiscMenuBackgroundImages() const { return &m_arrMenuImages; }
  // Which of them the menu shows (an index into the list; one out of range shows the first).
  int GetMenuImageIndex() const { return m_nMenuImageIndex; }
  void SetMenuImageIndex(int index) { m_nMenuImageIndex = index; }
  // The menu title's style and place chosen by the user (user-defined 0: the template's).
  const _DiscMenuFont& GetTitleFont() const { return m_titleFont; }
  void SetTitleFont(const _DiscMenuFont& font) { m_titleFont = font; }
  // The menu title the user typed; empty: the template's sample title.
  const CString& GetMenuTitle() const { return m_strMenuTitle; }
  void SetMenuTitle(LPCTSTR title) { m_strMenuTitle = title; }

  // The output profiles (process-wide: they outlive project replacements).
  static CAVOutputProfileManager* GetAVOutputProfileManager();

  // Themes the theme page found; records are owned by the page.
  void AddThemeToList(_ALBUM_THEME* theme);
  // Forgets every theme record; albums keep their theme names.
  void ResetThemeList();
  _ALBUM_THEME* FindTheme(LPCTSTR name) const;
  int GetThemeCount() const { return static_cast<int>(m_arrThemes.GetSize()); }
  // A new Flash player control for the theme previews (one reference). This platform has no
  // such control: REGDB_E_CLASSNOTREG, and the theme page draws its previews itself.
  static HRESULT GetFlashInterface(struct IShockwaveFlash** flash);

  // Music length in whole seconds, 0 when the file has no readable sound.
  static int GetMusicDuration(LPCTSTR path);

  // Folders. The program folder is the executable's folder, which holds the data folders (lang,
  // skins, profile_en ...). No trailing separator.
  static CString GetExeFilePath();
  CString Get_strExeFilePath() const { return GetExeFilePath(); }
  const CString& Get_strTempFilePathBase() const { return m_strTempFilePathBase; }
  void Put_strTempFilePathBase(LPCTSTR path);
  // This run's temporary folder, "Temp/" and twelve digits below the base, with a trailing
  // separator; made when first asked for.
  CString Get_strTempFilePath();
  // Chooses this run's folder again below the current base.
  void ResetTempFilePath();
  // 0 when this run's temporary folder is its own and files can be made in it, else the errno
  // value that says why not, `folder` set to the folder that could not be made or written in. A
  // run folder that could not be made leaves the path on the shared "Temp/" folder, which no job
  // may use.
  int TempFolderError(std::string& folder);
  static CString GetZvCacheFolderBase();
  // Every missing folder of the path; TRUE when the folder exists afterwards.
  static BOOL CreateAllDirectories(LPCTSTR path);
  // The folder and everything in it; TRUE when it is gone.
  static BOOL RemoveAllDirectories(LPCTSTR path);
  static BOOL RemoveAllDirectoriesZW(LPCTSTR path) { return RemoveAllDirectories(path); }
  // Open files never keep a folder from being removed here, so there is nothing to close.
  static BOOL CloseFilesAllDirectoriesZW(LPCTSTR path);
  // File size in bytes (0 when missing); the flag is accepted and not used.
  static DWORD TryGetFileSize(LPCTSTR path, int flag);
  // Line ends: CR LF to LF and back.
  static void Dos2Unix(CString& text);
  static void Unix2Dos(CString& text);
  // Replaces characters a file name or path cannot hold by `replacement`.
  static CString FilterFileNameIllegalChar(LPCTSTR name, char replacement = '_');
  static CString FilterPathIllegalChar(LPCTSTR path, char replacement = '_');

  // Fields other windows read directly.
  CDVDAlbumArray m_arrAlbums;  // owned, in order

 private:
  void DeleteAllAlbums();
  void TakeContentsOf(CDVDProject& other);

  int m_nActiveAlbumIndex = -1;
  _PROJECT_OPTIONS_DATA m_options;
  int m_nOutputType = DVD_OUTPUT_PROFILE_GROUP;
  int m_nOutputDiscFormat = 0;
  BOOL m_bDirty = FALSE;
  BOOL m_bMenuEncodeDirty = TRUE;
  int m_nMenuCountMenuEncodeFile = 0;
  CString m_strMenuTemplateName;
  CString m_strTempFilePathBase;
  CString m_strTempFilePath;          // this run's folder, "" until asked for
  int m_nTempFolderError = 0;         // why the run folder could not be made, 0 when it was
  std::string m_strTempFolderUnmade;  // where it could not be made
  CString m_strProjectFile;
  pictavo::data::projectfile::FileStamp m_fileStamp;  // the file as last read or written here
  BOOL m_bTextReadAsCodePage = FALSE;
  CStringArray m_arrMenuMusic;
  CStringArray m_arrMenuImages;
  int m_nMenuImageIndex = 0;
  _DiscMenuFont m_titleFont{};
  CString m_strMenuTitle;
  CString m_strExtraFilesFolder;
  CStringArray m_arrExtraFiles;
  uint64_t m_nExtraFilesSize = 0;
  std::map<std::string, WrittenName> m_writtenNames;  // by the path the project uses
  CArray<_ALBUM_THEME*, _ALBUM_THEME*> m_arrThemes;   // not owned
};

// The process-wide project.
CDVDProject* GetProject();
