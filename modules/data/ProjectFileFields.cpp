/*
 * Copies fixed-size records to and from XML attributes by walking a table of fields: an entry
 * gives a byte offset into the record, and its kind decides the conversion. The two text-font
 * functions build on that pair and nest the effect and its brushes as child elements. Nothing is
 * kept between calls, and reading only overwrites what the file names, so the caller fills the
 * record with its defaults first.
 */
#include "modules/data/ProjectFileFields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "modules/xml/ValueNotation.h"

namespace pictavo::data::projectfile {

void WriteFields(pugi::xml_node node, const void* record, std::span<const Field> fields) {
  const auto* base = static_cast<const unsigned char*>(record);
  for (const Field& field : fields) {
    const unsigned char* at = base + field.offset;
    switch (field.kind) {
      case FieldKind::Int: {
        int32_t value;
        std::memcpy(&value, at, sizeof value);
        node.append_attribute(field.name) = value;
        break;
      }
      case FieldKind::Colour: {
        uint32_t value;
        std::memcpy(&value, at, sizeof value);
        // Low byte first: 0x00336699 becomes "#996633". Seven characters and the terminator fill
        // the eight bytes exactly; the top byte of the value is not written.
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", value & 0xFF, (value >> 8) & 0xFF,
                      (value >> 16) & 0xFF);
        node.append_attribute(field.name) = text;
        break;
      }
      case FieldKind::Text:
      case FieldKind::Path: {
        const char* text = reinterpret_cast<const char*>(at);
        // An array filled to its last byte has no terminator; strnlen stops at the field's end
        // instead of running into the next member.
        node.append_attribute(field.name) = std::string(text, strnlen(text, field.size)).c_str();
        break;
      }
    }
  }
}

void ReadFields(const pugi::xml_node& node, void* record, std::span<const Field> fields) {
  auto* base = static_cast<unsigned char*>(record);
  for (const Field& field : fields) {
    const pugi::xml_attribute attribute = node.attribute(field.name);
    if (!attribute) continue;
    unsigned char* at = base + field.offset;
    switch (field.kind) {
      case FieldKind::Int:
        if (const auto value = pictavo::xml::ParseInt(attribute.value())) {
          const int32_t v = *value;
          std::memcpy(at, &v, sizeof v);
        }
        break;
      case FieldKind::Colour:
        if (const auto value = pictavo::xml::ParseColor(attribute.value())) {
          const uint32_t v = *value & 0xFFFFFF;
          std::memcpy(at, &v, sizeof v);
        }
        break;
      case FieldKind::Path:
        // An equal length is refused too, because the terminator needs a byte: a 16-byte field
        // takes at most 15.
        if (std::strlen(attribute.value()) >= field.size) break;
        [[fallthrough]];
      case FieldKind::Text: {
        const char* text = attribute.value();
        const size_t n = std::min(field.size - 1, std::strlen(text));
        std::memcpy(at, text, n);
        // Zeroing the rest terminates the text and leaves nothing of a longer earlier value behind
        // it.
        std::memset(at + n, 0, field.size - n);
        break;
      }
    }
  }
}

void WriteTextFont(pugi::xml_node node, const _DVDImageTextFont& font) {
  WriteFields(node, &font, kTextFontFields);
  pugi::xml_node effect = node.append_child("effect");
  WriteFields(effect, &font.effect, kEffectFields);
  for (const BrushMember& brush : kEffectBrushes)
    WriteFields(effect.append_child(brush.name),
                reinterpret_cast<const unsigned char*>(&font.effect) + brush.offset, kBrushFields);
}

void ReadTextFont(const pugi::xml_node& node, _DVDImageTextFont& font) {
  ReadFields(node, &font, kTextFontFields);
  if (const pugi::xml_node effect = node.child("effect")) {
    ReadFields(effect, &font.effect, kEffectFields);
    for (const BrushMember& brush : kEffectBrushes)
      if (const pugi::xml_node child = effect.child(brush.name))
        ReadFields(child, reinterpret_cast<unsigned char*>(&font.effect) + brush.offset, kBrushFields);
  }
  // A style that names no colours of its own shows its brushes' colours.
  if (!node.attribute("color")) font.clrText = BrushColour(font.effect.brush);
  // Comes after the effect is read, so that the brush already holds the file's colours. Only a
  // missing attribute counts: a written "#000000" stays black.
  if (!node.attribute("shadow_color")) font.clrShadow = BrushColour(font.effect.shadowBrush);
}

}  // namespace pictavo::data::projectfile
