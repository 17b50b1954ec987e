/*
 * Turns the XML of a disc-menu template into a MenuTemplate, or into one error message.
 * ReadMenuTemplate loads the file's bytes and hands them to ParseMenuTemplate, which has pugixml
 * build a tree that ReadTemplate then walks section by section. The small attribute readers check
 * form and range, and the first mistake ends the parse: Fail throws a TemplateError, which
 * FromDocument turns into the message and an empty result, so a caller gets no half-filled
 * template. Optional parts that are absent keep the defaults of the header's structs or the
 * fallbacks passed to the readers.
 */
#include "modules/xml/MenuTemplate.h"

#include <pugixml.hpp>

#include <stdexcept>
#include <string>

#include "modules/xml/ValueNotation.h"
#include "platform/base/PlainFile.h"
#include "platform/kernel/Path.h"

namespace pictavo::menu {
namespace {

constexpr int kSupportedVersion = 1;
constexpr int kMaxSlots = 24;
constexpr int kMaxShapes = 64;
// Four screen widths, 3072. The bound also keeps sums such as x + width, at most 6144, far from
// int overflow.
constexpr int kCoordinateLimit = 4 * kDesignWidth;

// A type of its own, so that FromDocument catches template mistakes alone; other exceptions, such
// as std::bad_alloc, pass on to the caller.
struct TemplateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being [[noreturn]], a call may stand at the end of a function that must return a value, as in
// BoolAttribute and AlignAttribute.
[[noreturn]] void Fail(const pugi::xml_node& node, const std::string& what) {
  throw TemplateError("<" + std::string(node.name()) + ">: " + what);
}

pugi::xml_node Required(const pugi::xml_node& parent, const char* name) {
  const pugi::xml_node child = parent.child(name);
  if (!child) Fail(parent, std::string("missing <") + name + ">");
  return child;
}

// An absent attribute yields `fallback` without a range check, so the caller must pass one that
// suits the field. A present one must parse as a whole and lie within low..high, both ends
// included; present but empty is an error, not absence.
int IntAttribute(const pugi::xml_node& node, const char* name, int fallback, int low, int high,
                 bool required = false) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) {
    if (required) Fail(node, std::string("missing ") + name);
    return fallback;
  }
  const auto value = xml::ParseInt(attribute.value());
  if (!value) Fail(node, std::string(name) + " is not a whole number: \"" + attribute.value() + "\"");
  if (*value < low || *value > high)
    Fail(node, std::string(name) + " " + std::to_string(*value) + " is outside " + std::to_string(low) +
                   ".." + std::to_string(high));
  return *value;
}

COLORREF ColorAttribute(const pugi::xml_node& node, const char* name, COLORREF fallback) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  const auto value = xml::ParseColor(attribute.value());
  // A plain decimal can fill all 32 bits, so values that do not fit 0x00BBGGRR are refused here:
  // 16777215 passes as white, 16777216 fails.
  if (!value || *value > 0xFFFFFF)
    Fail(node, std::string(name) + " is not a colour: \"" + attribute.value() + "\"");
  return *value;
}

bool BoolAttribute(const pugi::xml_node& node, const char* name, bool fallback) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return fallback;
  // The comparison is exact, without trimming or folding of case: "yes" is accepted, "Yes" fails.
  const std::string_view text = attribute.value();
  if (text == "1" || text == "true" || text == "yes") return true;
  if (text == "0" || text == "false" || text == "no") return false;
  Fail(node, std::string(name) + " is not 0 or 1: \"" + attribute.value() + "\"");
}

// x, y, width and height: a box of positive size that touches the screen.
RECT RectAttributes(const pugi::xml_node& node) {
  const int x = IntAttribute(node, "x", 0, -kCoordinateLimit, kCoordinateLimit, true);
  const int y = IntAttribute(node, "y", 0, -kCoordinateLimit, kCoordinateLimit, true);
  const int width = IntAttribute(node, "width", 0, 1, kCoordinateLimit, true);
  const int height = IntAttribute(node, "height", 0, 1, kCoordinateLimit, true);
  // The right and bottom edges are exclusive: x = -100 with width 100 ends at 0 and is refused,
  // while width 101 still shows one column.
  if (x + width <= 0 || y + height <= 0 || x >= kDesignWidth || y >= kDesignHeight)
    Fail(node, "lies wholly outside the 768 x 576 screen");
  return RECT{x, y, x + width, y + height};
}

// A box that must lie on the screen, as everything a viewer selects must.
RECT OnScreenRect(const pugi::xml_node& node) {
  const RECT rect = RectAttributes(node);
  // A box may end exactly at the border: x = 700 with width 68 gives right = 768 and passes, width
  // 69 fails.
  if (rect.left < 0 || rect.top < 0 || rect.right > kDesignWidth || rect.bottom > kDesignHeight)
    Fail(node, "must lie within the 768 x 576 screen");
  return rect;
}

// A point names a pixel, so its largest values are 767 and 575, one less than the exclusive edge
// of a box may reach.
POINT PointAttributes(const pugi::xml_node& node) {
  return POINT{IntAttribute(node, "x", 0, 0, kDesignWidth - 1, true),
               IntAttribute(node, "y", 0, 0, kDesignHeight - 1, true)};
}

Align AlignAttribute(const pugi::xml_node& node, Align fallback) {
  const pugi::xml_attribute attribute = node.attribute("align");
  if (!attribute) return fallback;
  const std::string_view text = attribute.value();
  if (text == "left") return Align::kLeft;
  if (text == "center") return Align::kCenter;
  if (text == "right") return Align::kRight;
  Fail(node, std::string("align is not left, center or right: \"") + attribute.value() + "\"");
}

// The text style attributes of `node` over `base`.
TextStyle StyleAttributes(const pugi::xml_node& node, TextStyle style) {
  // `style` is a copy, so the caller's base stays as it was. An absent attribute leaves its field
  // alone, which lets one style build on another, as the index text does on the album text.
  if (const pugi::xml_attribute face = node.attribute("face")) {
    if (!*face.value()) Fail(node, "face is empty");
    style.face = face.value();
  }
  style.size = IntAttribute(node, "size", style.size, 1, 500);
  style.bold = BoolAttribute(node, "bold", style.bold);
  style.color = ColorAttribute(node, "color", style.color);
  style.shadow = BoolAttribute(node, "shadow", style.shadow);
  style.shadowColor = ColorAttribute(node, "shadow_color", style.shadowColor);
  style.shadowSize = IntAttribute(node, "shadow_size", style.shadowSize, 1, 100);
  return style;
}

// An optional child that is absent and one that has no text both give an empty string; the caller
// cannot tell them apart.
std::string ChildText(const pugi::xml_node& parent, const char* name, bool required) {
  const pugi::xml_node child = parent.child(name);
  if (!child) {
    if (required) Fail(parent, std::string("missing <") + name + ">");
    return {};
  }
  return child.text().get();
}

Background ReadBackground(const pugi::xml_node& node) {
  Background background;
  background.color = ColorAttribute(node, "color", background.color);
  // The fallback is the first colour as just read, not the struct's black, so this line must
  // follow the one above. With color="#204060" alone, both ends of a gradient are the same and the
  // background is flat.
  background.color2 = ColorAttribute(node, "color2", background.color);
  // "none" stands in only for an absent attribute; an unknown word ends in Fail.
  const std::string_view gradient = node.attribute("gradient").as_string("none");
  if (gradient == "none")
    background.gradient = Gradient::kNone;
  else if (gradient == "vertical")
    background.gradient = Gradient::kVertical;
  else if (gradient == "horizontal")
    background.gradient = Gradient::kHorizontal;
  else if (gradient == "radial")
    background.gradient = Gradient::kRadial;
  else
    Fail(node, "gradient is not none, vertical, horizontal or radial: \"" + std::string(gradient) + "\"");
  background.image = node.attribute("image").as_string();
  return background;
}

Shape ReadShape(const pugi::xml_node& node) {
  Shape shape;
  // An absent kind reads as an empty string, matches no branch and fails, so the default in Shape
  // never reaches a parsed template.
  const std::string_view kind = node.attribute("kind").as_string();
  if (kind == "rect")
    shape.kind = ShapeKind::kRectangle;
  else if (kind == "ellipse")
    shape.kind = ShapeKind::kEllipse;
  else if (kind == "ring")
    shape.kind = ShapeKind::kRing;
  else if (kind == "star")
    shape.kind = ShapeKind::kStar;
  else
    Fail(node, "kind is not rect, ellipse, ring or star: \"" + std::string(kind) + "\"");
  // A decoration may hang over the border, so it takes the looser check, unlike buttons and album
  // boxes, which go through OnScreenRect.
  shape.rect = RectAttributes(node);
  shape.color = ColorAttribute(node, "color", shape.color);
  shape.opacity = IntAttribute(node, "opacity", shape.opacity, 0, 100);
  shape.thickness = IntAttribute(node, "thickness", shape.thickness, 1, 200);
  shape.driftX = IntAttribute(node, "drift_x", 0, -kDesignWidth, kDesignWidth);
  shape.driftY = IntAttribute(node, "drift_y", 0, -kDesignHeight, kDesignHeight);
  shape.phase = IntAttribute(node, "phase", 0, -360, 360);
  return shape;
}

ButtonLook ReadButton(const pugi::xml_node& node) {
  ButtonLook button;
  button.rect = OnScreenRect(node);
  button.color = ColorAttribute(node, "color", button.color);
  button.fill = ColorAttribute(node, "fill", button.fill);
  button.opacity = IntAttribute(node, "opacity", button.opacity, 0, 100);
  return button;
}

// The menu, title and albums elements, at least one album and both buttons are required; the other
// sections may be left out. The order of reading matters in two places: the version comes before
// the content it governs, and the album text before the index text that borrows from it.
MenuTemplate ReadTemplate(const pugi::xml_document& document) {
  const pugi::xml_node root = document.document_element();
  if (std::string_view(root.name()) != "dvd_menu") Fail(root, "the root element is not <dvd_menu>");
  // The wide range lets an unknown version through to the next check: version 2 is reported as not
  // supported rather than as out of range.
  const int version = IntAttribute(root, "version", 0, 0, 1000000, true);
  if (version != kSupportedVersion) Fail(root, "version " + std::to_string(version) + " is not supported");

  MenuTemplate t;
  const pugi::xml_node menu = Required(root, "menu");
  // pugixml drops text made only of blanks by default, so such a name counts as empty and is
  // refused below.
  t.name = menu.text().get();
  if (t.name.empty()) Fail(menu, "the template has no name");
  t.folder = menu.attribute("folder").as_string();
  t.previewImage = ChildText(root, "preview_image", false);
  t.description = ChildText(root, "description", false);
  if (const pugi::xml_node motion = root.child("motion"))
    t.seconds = IntAttribute(motion, "seconds", t.seconds, 1, 600);
  if (const pugi::xml_node background = root.child("background")) t.background = ReadBackground(background);

  if (const pugi::xml_node decoration = root.child("decoration")) {
    for (const pugi::xml_node shape : decoration.children("shape")) {
      // The test comes before the push: the 64th shape is still taken, the 65th fails.
      if (static_cast<int>(t.shapes.size()) == kMaxShapes)
        Fail(decoration, "more than " + std::to_string(kMaxShapes) + " shapes");
      t.shapes.push_back(ReadShape(shape));
    }
  }

  const pugi::xml_node title = Required(root, "title");
  t.title.rect = OnScreenRect(title);
  t.title.align = AlignAttribute(title, Align::kCenter);
  t.title.style = StyleAttributes(title, TextStyle{.size = 44, .bold = true});
  t.sampleTitle = title.text().get();

  const pugi::xml_node albums = Required(root, "albums");
  // child() looks at direct children only, so this is the style shared by all entries, not the
  // text box inside an album element. The same holds for the thumbnail look below.
  if (const pugi::xml_node text = albums.child("text")) {
    t.albumAlign = AlignAttribute(text, Align::kLeft);
    t.albumText = StyleAttributes(text, t.albumText);
  }
  // Face and colour follow the album text, while size and weight are set here and the shadow goes
  // back to off. A red album text of size 30 with a shadow thus gives a red, bold index of size 18
  // without one, unless the index element says otherwise.
  t.indexText = TextStyle{.face = t.albumText.face, .size = 18, .bold = true, .color = t.albumText.color};
  if (const pugi::xml_node index = albums.child("index")) t.indexText = StyleAttributes(index, t.indexText);
  if (const pugi::xml_node look = albums.child("thumbnail")) {
    t.thumbnail.frame = ColorAttribute(look, "frame_color", t.thumbnail.frame);
    t.thumbnail.frameWidth = IntAttribute(look, "frame_width", t.thumbnail.frameWidth, 0, 32);
    t.thumbnail.fill = ColorAttribute(look, "fill", t.thumbnail.fill);
  }
  for (const pugi::xml_node album : albums.children("album")) {
    if (static_cast<int>(t.slots.size()) == kMaxSlots)
      Fail(albums, "more than " + std::to_string(kMaxSlots) + " album entries");
    AlbumSlot slot;
    slot.thumbnail = OnScreenRect(Required(album, "thumbnail"));
    slot.text = OnScreenRect(Required(album, "text"));
    slot.index = PointAttributes(Required(album, "index"));
    // Slots keep document order, which thereby becomes the focus order.
    t.slots.push_back(slot);
  }
  if (t.slots.empty()) Fail(albums, "no <album> entries");

  if (const pugi::xml_node page = root.child("page_index")) {
    TextBox box;
    box.rect = OnScreenRect(page);
    box.align = AlignAttribute(page, Align::kCenter);
    box.style = StyleAttributes(page, TextStyle{.size = 20});
    t.pageIndex = box;
  }

  bool seen[2] = {false, false};
  for (const pugi::xml_node button : root.children("button")) {
    // The range 0..1 is what keeps `id` inside both `seen` and t.buttons; a further button needs
    // all three changed. The two may come in either order.
    const int id = IntAttribute(button, "id", 0, 0, 1, true);
    if (seen[id]) Fail(button, "button " + std::to_string(id) + " given twice");
    seen[id] = true;
    t.buttons[id] = ReadButton(button);
  }
  if (!seen[0] || !seen[1])
    Fail(root, "needs <button id=\"0\"> (previous page) and <button id=\"1\"> (next page)");

  if (const pugi::xml_node highlight = root.child("highlight")) {
    t.highlight = ColorAttribute(highlight, "color", t.highlight);
    // Black is the transparent key of the button masks.
    if (t.highlight == RGB(0, 0, 0)) Fail(highlight, "color must not be black");
  }
  return t;
}

// `error` is written only on failure; after a success it still holds whatever the caller had in
// it.
std::optional<MenuTemplate> FromDocument(const pugi::xml_document& document,
                                         const pugi::xml_parse_result& result, std::string& error) {
  if (!result) {
    error = std::string("not readable XML: ") + result.description() + " at byte " +
            std::to_string(result.offset);
    return std::nullopt;
  }
  try {
    return ReadTemplate(document);
  } catch (const TemplateError& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace

// load_buffer works on its own copy, so `text` is not changed, and the strings of the result are
// copies that outlive `document`.
std::optional<MenuTemplate> ParseMenuTemplate(std::string_view text, std::string& error) {
  pugi::xml_document document;
  const pugi::xml_parse_result result = document.load_buffer(text.data(), text.size());
  return FromDocument(document, result, error);
}

std::optional<MenuTemplate> ReadMenuTemplate(std::string_view path, std::string& error) {
  // A template folder may come from anywhere: only its own plain files are read.
  std::string bytes;
  PlainFileRefusal refusal;
  if (!ReadPlainFile(path::ResolveDataPath(path), bytes, refusal)) {
    // The message shows the path as the caller gave it, not the resolved one, and adds the reason
    // in brackets when there is one.
    error = "cannot read " + std::string(path) + (refusal.why.empty() ? "" : " (" + refusal.why + ")");
    return std::nullopt;
  }
  return ParseMenuTemplate(bytes, error);
}

}  // namespace pictavo::menu
