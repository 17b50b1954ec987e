/*
 * Turns the elements of a skin's XML file into bitmaps, image lists, card paths and button bars,
 * all owned by one global object. Load parses the file, stores its folder and name, then hands the
 * open parser to one loader per element; those loaders read the stored folder, so it must be set
 * first. Dialog banners are left for their first request, which parses the stored file again, as
 * does a request for an output-format picture whose slot is empty. The button bars are reached
 * through one table of member pointers that construction, destruction, lookup and loading share.
 */
#include "services/SkinMinor.h"

#include "modules/image/CxImage.h"
#include "modules/xml/XMLParse.h"
#include "platform/comctl/ImageList.h"
#include "platform/gdi/Gdi.h"
#include "services/SkinFile.h"

using namespace pictavo::skin;

CSkinMinor g_skinMinor;

CSkinMinor* GetSkinMinor() {
  return &g_skinMinor;
}

namespace {

constexpr char kMinorElement[] = "skin_minor";
constexpr char kMiscElement[] = "misc_bitmap";
constexpr char kOutputFormatElement[] = "output_format_group";
constexpr char kDialogHintElement[] = "dialog_hint_bitmap";
constexpr int kMiscBitmapCount = 19;
// The slide badges take the size of their first picture, this without one.
constexpr int kDefaultBadgeSize = 11;

// Ties a bar's member pointer to the XML element that fills it, so that one loop can create, load
// or delete the bars.
struct BarPlace {
  CCoolButtonBar* CSkinMinor::*member;
  const char* element;
};

// The 19 bars in load order; two elements feed two bars each.
const BarPlace kBars[SKIN_MINOR_BAR_COUNT] = {
    {&CSkinMinor::m_pAlbumPreviewPlayBeginButton, "album_preview_play_begin_button"},
    {&CSkinMinor::m_pAlbumPreviewPlayCurrentButton, "album_preview_play_current_button"},
    {&CSkinMinor::m_pAlbumPreviewStopButton, "album_preview_stop_button"},
    {&CSkinMinor::m_pPhotoEditNavigatorButton, "photo_edit_navigator_button"},
    {&CSkinMinor::m_pTransMusicAudioMatchButton, "trans_music_audio_match_button"},
    {&CSkinMinor::m_pTransMusicSlideDurationResetButton, "trans_music_slide_duration_reset_button"},
    {&CSkinMinor::m_pTransMusicTransOperButton, "trans_music_trans_oper_button"},
    {&CSkinMinor::m_pBurnPageBrowserButton, "burn_page_browser_button"},
    {&CSkinMinor::m_pBurnPageLoadEjectButton, "burn_page_load_eject_button"},
    {&CSkinMinor::m_pAudioTrimButton, "audio_trim_button"},
    {&CSkinMinor::m_pEncodeButton, "encode_button"},
    {&CSkinMinor::m_pBrowseMenuTemplateButton, "browse_menu_template_button"},
    {&CSkinMinor::m_pPhotoEditPreviewPlayButton, "photo_edit_preview_play_button"},
    {&CSkinMinor::m_pPhotoEditPreviewStopButton, "photo_edit_preview_stop_button"},
    {&CSkinMinor::m_pPhotoEditResetButton, "photo_edit_reset_button"},
    {&CSkinMinor::m_pPhotoEditResetButton2, "photo_edit_reset_button"},
    {&CSkinMinor::m_pVideoClipsToolbar, "video_clips_toolbar"},
    {&CSkinMinor::m_pVideoPreviewPlayBeginButton, "album_preview_play_begin_button"},
    {&CSkinMinor::m_pVideoPreviewStopButton, "album_preview_stop_button"},
};

// "misc_bitmap" gives "//skins/skin_minor/misc_bitmap".
CString MinorPath(LPCTSTR element) {
  CString path;
  path.Format("//skins/%s/%s", kMinorElement, element);
  return path;
}

// Picks a child by its id attribute, not by its position: child "bitmap" with id 5 adds
// /bitmap[@id="5"] to the parent's path.
CString ChildPath(const CString& parent, LPCTSTR child, int id) {
  CString path;
  path.Format("%s/%s[@id=\"%d\"]", parent.GetString(), child, id);
  return path;
}

// Sets the caller's handle to null as well, so a second call does nothing and the on-demand
// getters see the slot as not loaded.
void DeleteBitmap(HBITMAP& bitmap) {
  if (bitmap != nullptr) DeleteObject(bitmap);
  bitmap = nullptr;
}

// Windows hold these lists (the photo list's items are laid out by the frames' size): a reload
// empties and refills the same list, so none is left holding a destroyed one.
void ReplaceImageList(HIMAGELIST& list, int cx, int cy, UINT flags, int initial, int grow) {
  // ImageList_SetIconSize also removes all images, which is what empties the list here. The flags
  // and the two counts therefore matter only when a list is created.
  if (list != nullptr && ImageList_SetIconSize(list, cx, cy)) return;
  if (list != nullptr) ImageList_Destroy(list);
  list = ImageList_Create(cx, cy, flags, initial, grow);
}

// Adds a picture to an image list and frees the picture; nothing for a picture that did not load.
void AddToImageList(HIMAGELIST list, HBITMAP bitmap, bool masked, COLORREF maskColor) {
  // Images are numbered in the order they are added: when ids 2, 3 and 4 all load, they become
  // images 0, 1 and 2.
  if (bitmap == nullptr) return;
  if (list != nullptr) {
    if (masked)
      ImageList_AddMasked(list, bitmap, maskColor);
    else
      ImageList_Add(list, bitmap, nullptr);
  }
  // The image list keeps its own copy of the pixels, so the picture is freed whether or not there
  // was a list to take it.
  DeleteObject(bitmap);
}

// The 37 x 24 copy of an output-format picture.
HBITMAP MakeSmallCopy(HBITMAP bitmap) {
  // Scaling is done on a CxImage copy, so the bitmap passed in keeps its size. The caller owns the
  // result, which is null when a step fails.
  CxImage image;
  if (!image.CreateFromHBITMAP(bitmap)) return nullptr;
  if (!image.Resample(SKIN_OUTPUT_FORMAT_SMALL_WIDTH, SKIN_OUTPUT_FORMAT_SMALL_HEIGHT,
                      CXIMAGE_RESAMPLE_BICUBIC))
    return nullptr;
  return image.MakeBitmap(nullptr);
}

// Wraps an index into the table: with a count of 16, 15 stays 15 and 18 becomes 2.
int Slot(int index, int count) {
  // Indexes are never negative in the program; a negative one takes the first slot.
  return index < 0 ? 0 : index % count;
}

}  // namespace

// The bar members have no initialisers, so a bar without a row in kBars would stay an
// uninitialised pointer. The global object is defined above kBars, yet finds it filled because the
// table holds only constants; a row computed at run time would break that.
CSkinMinor::CSkinMinor() {
  for (const BarPlace& place : kBars) this->*place.member = new CCoolButtonBar;
}

// Frees the raw handles by hand; the three seek bar pictures are CBitmap members and release
// theirs themselves.
CSkinMinor::~CSkinMinor() {
  for (const BarPlace& place : kBars) delete (this->*place.member);
  DeleteDialogHints();
  DeleteOutputFormats();
  DeleteBitmap(m_misc.m_hSortAscending);
  DeleteBitmap(m_misc.m_hSortDescending);
  for (HIMAGELIST list :
       {m_misc.m_hThumbnailFrames, m_misc.m_hPlaceholders, m_misc.m_hSlideBadges, m_misc.m_hBrowserTiles,
        m_misc.m_hSoundBadges, m_misc.m_hAlbumMarks, m_misc.m_hMusicListIcons})
    if (list != nullptr) ImageList_Destroy(list);
}

CCoolButtonBar* CSkinMinor::GetBar(int nIndex) const {
  if (nIndex < 0 || nIndex >= SKIN_MINOR_BAR_COUNT) return nullptr;
  return this->*kBars[nIndex].member;
}

// Takes the same index as GetBar. Bars that share an element return the same name: 0 and 17, 2 and
// 18, 14 and 15.
LPCTSTR CSkinMinor::GetBarElement(int nIndex) {
  if (nIndex < 0 || nIndex >= SKIN_MINOR_BAR_COUNT) return nullptr;
  return kBars[nIndex].element;
}

// The parse comes before any change, so a failed one keeps the current skin whole. After it the
// result is TRUE even if single pictures are missing.
BOOL CSkinMinor::Load(LPCTSTR lpszProgramFolder, LPCTSTR lpszSkinFileName, BOOL bReload) {
  CXMLParse parser;
  if (!ParseSkinFile(parser, lpszProgramFolder, lpszSkinFileName)) return FALSE;
  m_strProgramFolder = lpszProgramFolder;
  m_strSkinFileName = lpszSkinFileName;

  LoadMiscBitmaps(parser);
  // Banners are only dropped here; GetDialogHintBitmap then fetches them from the new file.
  // Handles given out earlier are no longer valid after this.
  DeleteDialogHints();
  // LoadOutputFormat overwrites a slot without freeing it, so the slots have to be emptied first.
  DeleteOutputFormats();
  for (int slot = 0; slot < SKIN_OUTPUT_FORMAT_COUNT; ++slot) LoadOutputFormat(parser, slot);
  LoadAlbumList(parser);
  // Must be set before LoadBars, which passes it on as the folder of the bars' pictures.
  m_strSkinFolderPath = SkinsPath(m_strProgramFolder, ReadSkinFolder(parser));
  LoadBars(parser, bReload);
  return TRUE;
}

void CSkinMinor::LoadMiscBitmaps(const CXMLParse& parser) {
  const CString element = MinorPath(kMiscElement);
  CString partFolder;
  parser.GetElementAttribute(element, "folder", partFolder);
  const CString skinFolder = SkinsPath(m_strProgramFolder, ReadSkinFolder(parser));
  // Loads the picture with the given id, or returns null when its entry is missing or names no
  // file. The caller owns the bitmap.
  auto load = [&](int id, UINT flags) -> HBITMAP {
    CString file;
    if (!parser.GetElementAttribute(ChildPath(element, "bitmap", id), "file", file) || file.IsEmpty())
      return nullptr;
    return LoadSkinBitmap(PartPath(skinFolder, partFolder, file), flags);
  };

  DeleteBitmap(m_misc.m_hSortAscending);
  DeleteBitmap(m_misc.m_hSortDescending);
  m_misc.m_hSortAscending = load(0, SKIN_LOAD_FLAGS_3D);
  m_misc.m_hSortDescending = load(1, SKIN_LOAD_FLAGS_3D);

  ReplaceImageList(m_misc.m_hThumbnailFrames, 112, 86, ILC_COLOR32, 0, 1);
  for (int id = 2; id <= 4; ++id)
    AddToImageList(m_misc.m_hThumbnailFrames, load(id, SKIN_LOAD_FLAGS), false, 0);

  ReplaceImageList(m_misc.m_hPlaceholders, 32, 32, ILC_COLOR32, 0, 1);
  AddToImageList(m_misc.m_hPlaceholders, load(5, SKIN_LOAD_FLAGS), false, 0);

  // The first badge is loaded ahead of its list because its measured size becomes the list's image
  // size. If it is missing or can't be measured, the list is 11 x 11.
  HBITMAP firstBadge = load(6, SKIN_LOAD_FLAGS);
  BITMAP badge{};
  const bool sized = firstBadge != nullptr && GetObject(firstBadge, sizeof(badge), &badge) != 0 &&
                     badge.bmWidth > 0 && badge.bmHeight > 0;
  ReplaceImageList(m_misc.m_hSlideBadges, sized ? badge.bmWidth : kDefaultBadgeSize,
                   sized ? badge.bmHeight : kDefaultBadgeSize, ILC_COLOR24, 0, 1);
  AddToImageList(m_misc.m_hSlideBadges, firstBadge, false, 0);
  for (int id = 7; id <= 9; ++id) AddToImageList(m_misc.m_hSlideBadges, load(id, SKIN_LOAD_FLAGS), false, 0);

  ReplaceImageList(m_misc.m_hBrowserTiles, 78, 78, ILC_COLOR32, 0, 1);
  for (int id = 10; id <= 12; ++id)
    AddToImageList(m_misc.m_hBrowserTiles, load(id, SKIN_LOAD_FLAGS), false, 0);

  // The lists filled with a mask colour need ILC_MASK: pixels of that colour, white here, become
  // transparent.
  ReplaceImageList(m_misc.m_hSoundBadges, 13, 13, ILC_COLOR24 | ILC_MASK, 1, 1);
  AddToImageList(m_misc.m_hSoundBadges, load(13, SKIN_LOAD_FLAGS), true, RGB(255, 255, 255));
  ReplaceImageList(m_misc.m_hAlbumMarks, 16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
  AddToImageList(m_misc.m_hAlbumMarks, load(14, SKIN_LOAD_FLAGS), true, RGB(255, 0, 0));
  ReplaceImageList(m_misc.m_hMusicListIcons, 16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
  AddToImageList(m_misc.m_hMusicListIcons, load(15, SKIN_LOAD_FLAGS), true, RGB(255, 0, 0));

  CBitmap* const objects[] = {&m_misc.m_bmpSeekTrack, &m_misc.m_bmpSeekRange, &m_misc.m_bmpSeekThumb};
  for (int i = 0; i < 3; ++i) {
    // The old picture goes first, since Attach expects an empty object. If the new one doesn't
    // load, the object stays empty.
    objects[i]->DeleteObject();
    if (HBITMAP bitmap = load(16 + i, SKIN_LOAD_FLAGS)) objects[i]->Attach(bitmap);
  }
  // Ids 16 to 18 are the last ones; the check ties them to the count of 19.
  static_assert(16 + 3 == kMiscBitmapCount);
}

void CSkinMinor::DeleteDialogHints() {
  for (HBITMAP& bitmap : m_dialogHints.m_hBitmaps) DeleteBitmap(bitmap);
}

void CSkinMinor::DeleteOutputFormats() {
  for (int i = 0; i < SKIN_OUTPUT_FORMAT_COUNT; ++i) {
    DeleteBitmap(m_outputFormats.m_hBitmaps[i]);
    DeleteBitmap(m_outputFormats.m_hSmallBitmaps[i]);
  }
}

// Expects nSlot within 0 to 15 and an empty slot. Load clears all slots beforehand, and the getter
// calls this only for a null one.
void CSkinMinor::LoadOutputFormat(const CXMLParse& parser, int nSlot) {
  const CString element = MinorPath(kOutputFormatElement);
  const CString skinFolder = SkinsPath(m_strProgramFolder, ReadSkinFolder(parser));
  CString partFolder;
  parser.GetElementAttribute(element, "folder", partFolder);
  // Done on the first call only, so slot 0 of the first load reads the colours and later slots
  // skip them. Each value starts as the current colour, so an attribute that can't be read leaves
  // the default.
  if (m_outputFormats.m_bColorsToRead) {
    auto read = [&](LPCTSTR attribute, COLORREF& color) {
      DWORD value = color;
      if (parser.GetElementAttributeColor(element, attribute, value)) color = value;
    };
    read("bk_color", m_outputFormats.m_clrBk);
    read("bk_select_color", m_outputFormats.m_clrBkSelect);
    read("text_color", m_outputFormats.m_clrText);
    read("text_select_color", m_outputFormats.m_clrTextSelect);
    m_outputFormats.m_bColorsToRead = FALSE;
  }
  CString file;
  if (!parser.GetElementAttribute(ChildPath(element, "bitmap", nSlot), "file", file) || file.IsEmpty())
    return;
  HBITMAP bitmap = LoadSkinBitmap(PartPath(skinFolder, partFolder, file), SKIN_LOAD_FLAGS);
  if (bitmap == nullptr) return;
  m_outputFormats.m_hBitmaps[nSlot] = bitmap;
  // The small copy can be null although the picture itself loaded.
  m_outputFormats.m_hSmallBitmaps[nSlot] = MakeSmallCopy(bitmap);
}

void CSkinMinor::GetOutputFormatGroupBitmaps(int nGroup, HBITMAP* phBitmap, HBITMAP* phSmallBitmap) {
  const int slot = Slot(nGroup, SKIN_OUTPUT_FORMAT_COUNT);
  // Load has already tried every slot, so this is a second attempt; a slot that stays null parses
  // the file again at each request.
  if (m_outputFormats.m_hBitmaps[slot] == nullptr && !m_strSkinFileName.IsEmpty()) {
    CXMLParse parser;
    if (ParseSkinFile(parser, m_strProgramFolder, m_strSkinFileName)) LoadOutputFormat(parser, slot);
  }
  if (phBitmap != nullptr) *phBitmap = m_outputFormats.m_hBitmaps[slot];
  if (phSmallBitmap != nullptr) *phSmallBitmap = m_outputFormats.m_hSmallBitmaps[slot];
}

HBITMAP CSkinMinor::GetDialogHintBitmap(int nIndex) {
  const int slot = Slot(nIndex, SKIN_DIALOG_HINT_COUNT);
  // A reference into the cache, so the assignment below also stores the banner for the next call.
  // Index 14 shares slot 1.
  HBITMAP& bitmap = m_dialogHints.m_hBitmaps[slot];
  if (bitmap != nullptr || m_strSkinFileName.IsEmpty()) return bitmap;
  CXMLParse parser;
  if (!ParseSkinFile(parser, m_strProgramFolder, m_strSkinFileName)) return nullptr;
  const CString element = MinorPath(kDialogHintElement);
  CString partFolder, file;
  parser.GetElementAttribute(element, "folder", partFolder);
  // Banners are named by the "background" attribute, where the other pictures use "file".
  if (!parser.GetElementAttribute(ChildPath(element, "bitmap", slot), "background", file) || file.IsEmpty())
    return nullptr;
  bitmap = LoadSkinBitmap(PartPath(SkinsPath(m_strProgramFolder, ReadSkinFolder(parser)), partFolder, file),
                          SKIN_LOAD_FLAGS);
  return bitmap;
}

// Stores only the paths of the cards and loads no picture. The table pairs each attribute with its
// member, so clearing and filling run over the same six.
void CSkinMinor::LoadAlbumList(const CXMLParse& parser) {
  const struct {
    LPCTSTR attribute;
    CString CSkinAlbumList::*path;
  } cards[] = {
      {"normal", &CSkinAlbumList::m_strNormal},
      {"selected", &CSkinAlbumList::m_strSelected},
      {"grayed", &CSkinAlbumList::m_strGrayed},
      {"normal_video", &CSkinAlbumList::m_strNormalVideo},
      {"selected_video", &CSkinAlbumList::m_strSelectedVideo},
      {"grayed_video", &CSkinAlbumList::m_strGrayedVideo},
  };
  // Cleared before anything is read, so no path of the previous skin survives a reload.
  for (const auto& card : cards) (m_albumList.*card.path).Empty();
  const CString skinFolder = ReadSkinFolder(parser);
  CString partFolder;
  parser.GetElementAttribute("//skins/album_list", "folder", partFolder);
  // With either folder name missing no full path can be built, and all cards stay empty.
  if (skinFolder.IsEmpty() || partFolder.IsEmpty()) return;
  const CString skinFolderPath = SkinsPath(m_strProgramFolder, skinFolder);
  for (const auto& card : cards) {
    CString file;
    if (parser.GetElementAttribute("//skins/album_list", card.attribute, file) && !file.IsEmpty())
      m_albumList.*card.path = PartPath(skinFolderPath, partFolder, file);
  }
}

// Fills the existing bar objects in place, so pointers held by windows stay good. An element
// shared by two bars is read once for each.
void CSkinMinor::LoadBars(const CXMLParse& parser, BOOL bReload) {
  for (const BarPlace& place : kBars)
    LoadButtonBar(parser, MinorPath(place.element), m_strSkinFolderPath, SKIN_MINOR_MAX_BUTTONS,
                  *(this->*place.member), bReload);
}
