// The fixed-size records the project file keeps field by field: one table per record, read and
// written by the same code, so the two sides never disagree.
#pragma once

#include <cstddef>
#include <span>

#include <pugixml.hpp>

#include "modules/data/AlbumTextSettings.h"
#include "modules/data/DiscMenuFont.h"
#include "modules/data/ProjectOptions.h"
#include "modules/data/TextRecords.h"

namespace pictavo::data::projectfile {

// A Path is a Text that is never cut: one too long for its field leaves the field as it was.
enum class FieldKind { Int, Colour, Text, Path };

// One member of a record and the attribute that keeps it. The code that walks a table sees the
// record as plain bytes, so offset and kind are all it knows of the member. Names must differ
// within a table: reading looks an attribute up by name and would give two fields of one name the
// same value.
struct Field {
  const char* name;
  size_t offset;
  FieldKind kind;
  // The terminator is included, so a text has at most size - 1 bytes; the other kinds leave it 0
  // and do not look at it.
  size_t size;  // bytes of a text field
};

// The member must be exactly four bytes wide, as four bytes are copied at its offset whatever its
// type. A narrower one would compile, and reading it would overwrite its neighbour.
#define PICTAVO_INT(record, member, name)             \
  Field {                                             \
    name, offsetof(record, member), FieldKind::Int, 0 \
  }
// Needs a four-byte member as well. The file keeps its low 24 bits as "#RRGGBB" with the red in
// the lowest byte; after reading, the top byte is 0.
#define PICTAVO_COLOUR(record, member, name)             \
  Field {                                                \
    name, offsetof(record, member), FieldKind::Colour, 0 \
  }
// The member must be a char array in the record itself: for a pointer, sizeof would give the
// pointer's size and the text would be copied over it. The null pointer is never followed, since
// sizeof does not evaluate its operand.
#define PICTAVO_TEXT(record, member, name)                                                         \
  Field {                                                                                          \
    name, offsetof(record, member), FieldKind::Text, sizeof(static_cast<record*>(nullptr)->member) \
  }

// Measured as a text is, but with its own kind, because a shortened path would name another file
// or none.
#define PICTAVO_PATH(record, member, name)                                                         \
  Field {                                                                                          \
    name, offsetof(record, member), FieldKind::Path, sizeof(static_cast<record*>(nullptr)->member) \
  }

// The attributes of the "options" element, which Reader::Read puts straight into the project's
// options data. The names are part of the file format: after a renaming, files already saved no
// longer fill that field and it keeps its default. Dotted members lie in a nested record, and
// their offsets still count from the start of the outer one.
inline constexpr Field kOptionFields[] = {
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, nTVSystem, "tv_system"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bCropEnable, "crop"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, nCropRatio, "crop_ratio"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, nAspectCorrection, "aspect"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bAntiFlicker, "anti_flicker"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, nPhotoScaleMode, "photo_scale"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bCopySourceFiles, "copy_sources"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, nDriverMode, "driver_mode"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bShutdownWhenDone, "shutdown_when_done"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, nVCDBurningMode, "vcd_burning_mode"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bUseDVDMenu, "dvd_menu"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, nPlaybackMode, "playback_mode"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bPlaySlideshowAfterMenu, "slideshow_after_menu"),
    PICTAVO_TEXT(_PROJECT_OPTIONS_DATA, fileSystem.szVolumeLabel, "volume_label"),
    PICTAVO_TEXT(_PROJECT_OPTIONS_DATA, fileSystem.szPublisher, "publisher"),
    PICTAVO_TEXT(_PROJECT_OPTIONS_DATA, fileSystem.szCopyright, "copyright"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, fileSystem.bJoliet, "joliet"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, fileSystem.bSaveOriginals, "save_originals"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, fileSystem.bSaveExtraFiles, "save_extra_files"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, nSpeedIndex, "speed"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, nCopies, "copies"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, nSimulateWriting, "write"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bBurnProof, "burn_proof"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bOutputBurnDVD, "burn_to_disc"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bOutputImage, "write_image"),
    PICTAVO_PATH(_PROJECT_OPTIONS_DATA, szImagePath, "image_path"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bGrayMenuImages, "menu_gray_images"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bShowMenuTitle, "menu_show_title"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bShowAlbumTitle, "menu_show_album_title"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bShowAlbumIndex, "menu_show_album_index"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bShowAlbumThumbnail, "menu_show_thumbnail"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bShowPageIndex, "menu_show_page_index"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, bMenuDurationFixed, "menu_duration_fixed"),
    PICTAVO_INT(_PROJECT_OPTIONS_DATA, nMenuDurationSeconds, "menu_duration"),
};

// Serves the project's title font and the albums' menu fonts alike. Reader::MenuFont starts from a
// zeroed record, so a missing attribute means 0 or an empty text, and it turns any "user" value
// other than 0 into 1.
inline constexpr Field kDiscMenuFontFields[] = {
    PICTAVO_INT(_DiscMenuFont, bUserDefined, "user"),
    PICTAVO_TEXT(_DiscMenuFont, szFaceName, "face"),
    PICTAVO_COLOUR(_DiscMenuFont, clrFont, "color"),
    PICTAVO_INT(_DiscMenuFont, nFontSize, "size"),
    PICTAVO_INT(_DiscMenuFont, bShadow, "shadow"),
    PICTAVO_COLOUR(_DiscMenuFont, clrShadow, "shadow_color"),
    PICTAVO_INT(_DiscMenuFont, nShadowSize, "shadow_size"),
    PICTAVO_INT(_DiscMenuFont, x, "x"),
    PICTAVO_INT(_DiscMenuFont, y, "y"),
    PICTAVO_INT(_DiscMenuFont, nWidth, "width"),
    PICTAVO_INT(_DiscMenuFont, nHeight, "height"),
};

// One table for all the brushes of an effect: the offsets count from the brush, so the caller
// first adds the brush's own offset within the effect.
inline constexpr Field kBrushFields[] = {
    PICTAVO_INT(_TextBrushStyle, nBrushType, "kind"),
    PICTAVO_COLOUR(_TextBrushStyle, clrSolid, "color"),
    PICTAVO_COLOUR(_TextBrushStyle, clrGradient1, "color1"),
    PICTAVO_COLOUR(_TextBrushStyle, clrGradient2, "color2"),
    PICTAVO_INT(_TextBrushStyle, nGradientAngle, "angle"),
    PICTAVO_INT(_TextBrushStyle, nTextureScale, "texture_scale"),
    PICTAVO_TEXT(_TextBrushStyle, szTextureFile, "texture"),
};

// The brushes of an effect are written as child elements of these names.
struct BrushMember {
  const char* name;
  // Counted from the start of the effect, not of the text font that contains it.
  size_t offset;
};
// A brush whose element is missing from the file keeps what the record held, apart from the
// others.
inline constexpr BrushMember kEffectBrushes[] = {
    {"brush", offsetof(_TextEffect, brush)},
    {"shadow_brush", offsetof(_TextEffect, shadowBrush)},
    {"outline_brush", offsetof(_TextEffect, outlineBrush)},
};

// The brushes are left out here, as they go into child elements of their own. "face", "size" and
// "shadow" also occur in the text font's table without a clash, because the effect has its own
// element.
inline constexpr Field kEffectFields[] = {
    PICTAVO_TEXT(_TextEffect, szFaceName, "face"),
    PICTAVO_INT(_TextEffect, nFontSize, "size"),
    PICTAVO_INT(_TextEffect, bBold, "bold"),
    PICTAVO_INT(_TextEffect, bItalic, "italic"),
    PICTAVO_INT(_TextEffect, bUnderline, "underline"),
    PICTAVO_INT(_TextEffect, bShadow, "shadow"),
    PICTAVO_INT(_TextEffect, nShadowOffset, "shadow_offset"),
    PICTAVO_INT(_TextEffect, bOutline, "outline"),
    PICTAVO_INT(_TextEffect, nOutlineWidth, "outline_width"),
    PICTAVO_INT(_TextEffect, bGlow, "glow"),
    PICTAVO_COLOUR(_TextEffect, clrGlow, "glow_color"),
    PICTAVO_INT(_TextEffect, nGlowSize, "glow_size"),
};

// The effect is not listed, since it becomes a child element. ReadTextFont asks for "color" and
// "shadow_color" by these names, so a change here must be made there too; otherwise the brushes'
// colours would replace the ones just read.
inline constexpr Field kTextFontFields[] = {
    PICTAVO_TEXT(_DVDImageTextFont, szFaceName, "face"),
    PICTAVO_COLOUR(_DVDImageTextFont, clrText, "color"),
    PICTAVO_INT(_DVDImageTextFont, nFontSize, "size"),
    PICTAVO_INT(_DVDImageTextFont, bShadow, "shadow"),
    PICTAVO_COLOUR(_DVDImageTextFont, clrShadow, "shadow_color"),
    PICTAVO_INT(_DVDImageTextFont, nShadowXOffset, "shadow_x"),
    PICTAVO_INT(_DVDImageTextFont, nShadowYOffset, "shadow_y"),
    PICTAVO_INT(_DVDImageTextFont, nAlign, "align"),
    PICTAVO_INT(_DVDImageTextFont, bBold, "bold"),
    PICTAVO_INT(_DVDImageTextFont, bItalic, "italic"),
    PICTAVO_INT(_DVDImageTextFont, bUnderline, "underline"),
    PICTAVO_INT(_DVDImageTextFont, nWidth, "width"),
    PICTAVO_INT(_DVDImageTextFont, nHeight, "height"),
    PICTAVO_INT(_DVDImageTextFont, nTransparency, "transparency"),
    PICTAVO_INT(_DVDImageTextFont, nShadowTransparency, "shadow_transparency"),
    PICTAVO_INT(_DVDImageTextFont, nEffectIndex, "effect_index"),
};

// The text itself is the element's content; the effect file is a stored path.
inline constexpr Field kAlbumTextFields[] = {
    PICTAVO_INT(_ALBUM_TEXT_SETTINGS, bEnabled, "enabled"),
    PICTAVO_COLOUR(_ALBUM_TEXT_SETTINGS, clrFont, "color"),
    PICTAVO_COLOUR(_ALBUM_TEXT_SETTINGS, clrBackground, "background"),
    PICTAVO_INT(_ALBUM_TEXT_SETTINGS, nFontSize, "size"),
    PICTAVO_INT(_ALBUM_TEXT_SETTINGS, nDuration, "duration"),
};

// Writes a record's fields as attributes, and reads them back: a missing or malformed attribute
// leaves its field as it was, a text longer than its field is cut.
void WriteFields(pugi::xml_node node, const void* record, std::span<const Field> fields);
// The table must be the one made for the record's type: the void pointer hides a mismatch from the
// compiler, and the offsets would then write into the wrong members or past the end.
void ReadFields(const pugi::xml_node& node, void* record, std::span<const Field> fields);
// Appends without looking for what is there, so the node should be a fresh one: after a second
// call, reading would still find the first set of attributes and the first effect.
void WriteTextFont(pugi::xml_node node, const _DVDImageTextFont& font);
// The font goes in with its defaults and comes out with the file's values over them, as
// ReadSprites does with the font of a new text object. Without an "effect" element, the effect
// passed in stays and its brushes supply the missing colours.
void ReadTextFont(const pugi::xml_node& node, _DVDImageTextFont& font);

#undef PICTAVO_INT
#undef PICTAVO_COLOUR
#undef PICTAVO_TEXT

}  // namespace pictavo::data::projectfile
