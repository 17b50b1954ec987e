// Tree view rows: which items show and where, hit tests, scrolling, and painting them with
// lines, buttons, images and the custom draw stages.
#include <algorithm>
#include <optional>

#include "platform/comctl/ImageList.h"
#include "platform/comctl/ImageListData.h"
#include "platform/comctl/TreeViewInternal.h"
#include "platform/gdi/Surface.h"
#include "platform/user/Controls.h"

namespace pictavo::comctl::detail::treeview {
namespace {

// Maps the expanded part of the tree to numbered rows, and those rows to pixels. InvalidateRows
// marks the row list dirty, and RebuildRows renews it on the next use, with the scroll limits and
// bars. PartsOf then derives a node's rectangles from its row, level and the scroll offsets; hit
// testing, painting, width measuring and drag images all rely on it, so they agree on where things
// are. Resolving texts and custom drawing can run parent code, so s.alive and s.nodes are checked
// again after such calls.
constexpr int kButtonSize = 9;
constexpr int kLabelPad = 2;

SIZE ImageSize(HIMAGELIST list) {
  int cx = 0;
  int cy = 0;
  if (list && ImageList_GetIconSize(list, &cx, &cy)) return SIZE{cx, cy};
  return SIZE{0, 0};
}

// One extra indent column in front of the top-level items, present only if there are lines or
// buttons to put in it.
int RootOffset(const TreeViewState& s) {
  const DWORD style = StyleOf(s);
  return ((style & TVS_LINESATROOT) && (style & (TVS_HASLINES | TVS_HASBUTTONS))) ? 1 : 0;
}

// Parents come before their children, and siblings keep their order. A node's row is its index in
// s.rows, and collapsed branches are skipped, which leaves their nodes at -1.
void AddRows(TreeViewState& s, Node* parent, int level) {
  for (Node* n = parent->firstChild; n; n = n->next) {
    n->row = static_cast<int>(s.rows.size());
    n->level = level;
    s.rows.push_back(n);
    if (n->state & TVIS_EXPANDED) AddRows(s, n, level + 1);
  }
}

int ClientWidth(const TreeViewState& s) {
  RECT client;
  GetClientRect(s.hwnd, &client);
  return client.right - client.left;
}

// Measures every row, so its cost grows with the number of expanded items. Label edges are in
// client coordinates; adding scrollX undoes the scrolling, so 84 at scrollX 16 counts as 100. The
// loop goes by index and rereads the size because resolving a text may change the rows.
int ContentWidth(TreeViewState& s) {
  int widest = 0;
  for (size_t i = 0; i < s.rows.size() && s.alive; ++i) {
    NodeParts parts;
    if (PartsOf(s, s.rows[i], &parts)) widest = std::max<int>(widest, parts.label.right + s.scrollX);
  }
  return widest;
}

// The last page stays full: 30 rows with 10 visible allow a top row of at most 20. Only the lower
// limit of scrollX is applied here; ScrollToRow takes the upper one from the scroll bar.
void Clamp(TreeViewState& s) {
  const int rows = static_cast<int>(s.rows.size());
  s.scrollY = std::clamp(s.scrollY, 0, std::max(0, rows - VisibleCount(s)));
  if (StyleOf(s) & TVS_NOHSCROLL) s.scrollX = 0;
  s.scrollX = std::max(0, s.scrollX);
}

}  // namespace

void RebuildRows(TreeViewState& s) {
  if (!s.rowsDirty) return;
  // Cleared first, because UpdateScrollBars measures the rows through PartsOf, which calls back
  // into RebuildRows. With the flag still set that would recurse without end.
  s.rowsDirty = false;
  // Nodes that AddRows does not reach keep this -1, which marks them as hidden.
  for (auto& [node, owned] : s.nodes) node->row = -1;
  s.rows.clear();
  AddRows(s, &s.root, 0);
  Clamp(s);
  UpdateScrollBars(s);
}

void InvalidateRows(TreeViewState& s) {
  s.rowsDirty = true;
  InvalidateRect(s.hwnd, nullptr, TRUE);
}

void InvalidateNode(TreeViewState& s, Node* node) {
  // Row numbers can't be relied on while the list is dirty, so the whole window is redrawn.
  // Otherwise only one line is: row 12 with scrollY 10 and height 18 covers 36 to 54.
  if (s.rowsDirty || !node || node->row < 0) {
    InvalidateRect(s.hwnd, nullptr, TRUE);
    return;
  }
  const int h = ItemHeight(s);
  RECT row{0, (node->row - s.scrollY) * h, ClientWidth(s), (node->row - s.scrollY + 1) * h};
  InvalidateRect(s.hwnd, &row, TRUE);
}

// A height set explicitly is used as it is. Otherwise the tallest of text and images decides,
// rounded up to even unless TVS_NONEVENHEIGHT is set: 17 becomes 18. The result is above zero,
// which the divisions by it depend on.
int ItemHeight(const TreeViewState& s) {
  if (s.itemHeight > 0) return s.itemHeight;
  int height = LineHeightOf(FontOf(s)) + 3;
  height = std::max(height, static_cast<int>(ImageSize(s.normalImages).cy) + 1);
  height = std::max(height, static_cast<int>(ImageSize(s.stateImages).cy) + 1);
  if (!(StyleOf(s) & TVS_NONEVENHEIGHT)) height += height & 1;
  return height;
}

int VisibleCount(const TreeViewState& s) {
  RECT client;
  GetClientRect(s.hwnd, &client);
  return std::max(0, static_cast<int>(client.bottom - client.top) / ItemHeight(s));
}

// Lays the line out from left to right: button, state image, icon, label. At level 1 with a root
// column, indent 19, no scrolling and 16-pixel images, the button spans 19 to 38, the state image
// 38 to 54 and the icon 54 to 70, and the label starts at 71. Fails only for a null or hidden
// node; rows scrolled out of view still get rectangles. Callers must check s.alive afterwards,
// since the text may come from the parent.
bool PartsOf(TreeViewState& s, Node* node, NodeParts* parts) {
  RebuildRows(s);
  if (!node || node->row < 0) return false;
  const int h = ItemHeight(s);
  const int top = (node->row - s.scrollY) * h;
  const int bottom = top + h;
  const int offset = node->level + RootOffset(s);
  int x = offset * s.indent - s.scrollX;
  parts->row = RECT{0, top, std::max(ClientWidth(s), x), bottom};
  // A top-level item without a root column gets an empty button, which the drawing code takes as
  // nothing to draw.
  parts->button = offset > 0 ? RECT{x - s.indent, top, x, bottom} : RECT{x, top, x, bottom};
  const SIZE state = ImageSize(s.stateImages);
  parts->state = RECT{x, top, x + state.cx, bottom};
  x += state.cx;
  const SIZE icon = ImageSize(s.normalImages);
  parts->icon = RECT{x, top, x + icon.cx, bottom};
  x += icon.cx ? icon.cx + 1 : 0;
  const std::string text = Resolve(s, node, TVIF_TEXT).text;
  HFONT font = FontOf(s);
  if (node->state & TVIS_BOLD) font = BoldFontOf(font);
  const int width = TextExtent(font, text).cx + 2 * kLabelPad;
  parts->label = RECT{x, top, x + width, bottom};
  return true;
}

// A point outside the client area gives null and one or two direction flags; below the last row it
// gives TVHT_NOWHERE. Otherwise the node of that line is returned even for a point beside its
// label, so callers must look at the flags.
Node* HitTest(TreeViewState& s, POINT pt, UINT* flags) {
  RebuildRows(s);
  RECT client;
  GetClientRect(s.hwnd, &client);
  *flags = 0;
  if (pt.x < client.left) *flags |= TVHT_TOLEFT;
  if (pt.x >= client.right) *flags |= TVHT_TORIGHT;
  if (pt.y < client.top) *flags |= TVHT_ABOVE;
  if (pt.y >= client.bottom) *flags |= TVHT_BELOW;
  if (*flags) return nullptr;
  const int row = s.scrollY + pt.y / ItemHeight(s);
  if (row < 0 || row >= static_cast<int>(s.rows.size())) {
    *flags = TVHT_NOWHERE;
    return nullptr;
  }
  Node* node = s.rows[static_cast<size_t>(row)];
  NodeParts p;
  PartsOf(s, node, &p);
  if (!s.alive) return nullptr;
  // The tests run from left to right and depend on that order. The state column counts as indent
  // if the node has no state image, and the one-pixel gap after the icon falls to the label.
  if (pt.x < p.button.left)
    *flags = TVHT_ONITEMINDENT;
  else if (pt.x < p.button.right)
    *flags = ((StyleOf(s) & TVS_HASBUTTONS) && HasChildren(s, node)) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
  else if (pt.x < p.state.right && (node->state & TVIS_STATEIMAGEMASK))
    *flags = TVHT_ONITEMSTATEICON;
  else if (pt.x < p.icon.right && pt.x >= p.state.right)
    *flags = TVHT_ONITEMICON;
  else if (pt.x < p.state.right)
    *flags = TVHT_ONITEMINDENT;
  else if (pt.x < p.label.right)
    *flags = TVHT_ONITEMLABEL;
  else
    *flags = TVHT_ONITEMRIGHT;
  return node;
}

void UpdateScrollBars(TreeViewState& s) {
  if (StyleOf(s) & TVS_NOSCROLL) return;
  SCROLLINFO v{};
  v.cbSize = sizeof v;
  v.fMask = SIF_ALL;
  const int rows = static_cast<int>(s.rows.size());
  const int page = std::max(1, VisibleCount(s));
  // If all rows fit, the structure stays zero, and the empty range hides the bar. With 50 rows and
  // a page of 10, nMax is 49 and the last position 40, the same limit as in Clamp.
  if (rows > page) {
    v.nMax = rows - 1;
    v.nPage = static_cast<UINT>(page);
    v.nPos = s.scrollY;
  }
  SetScrollInfo(s.hwnd, SB_VERT, &v, TRUE);
  SCROLLINFO h{};
  h.cbSize = sizeof h;
  h.fMask = SIF_ALL;
  if (!(StyleOf(s) & TVS_NOHSCROLL)) {
    // Measured after the vertical bar was set, as that bar may have narrowed the client area.
    const int width = ContentWidth(s);
    if (width > ClientWidth(s)) {
      h.nMax = width - 1;
      h.nPage = static_cast<UINT>(std::max(1, ClientWidth(s)));
      h.nPos = s.scrollX;
    } else {
      s.scrollX = 0;
    }
  }
  SetScrollInfo(s.hwnd, SB_HORZ, &h, TRUE);
}

void ScrollToRow(TreeViewState& s, int top, int x) {
  RebuildRows(s);
  const int oldY = s.scrollY;
  const int oldX = s.scrollX;
  s.scrollY = top;
  s.scrollX = x;
  Clamp(s);
  // The range set by the last UpdateScrollBars gives the furthest x: content 300 wide in a client
  // of 200 has nMax 299 and nPage 200, so x stops at 100. Without a horizontal range x falls back
  // to 0.
  SCROLLINFO h{};
  h.cbSize = sizeof h;
  h.fMask = SIF_RANGE | SIF_PAGE;
  if (GetScrollInfo(s.hwnd, SB_HORZ, &h) && h.nMax > 0)
    s.scrollX = std::min(s.scrollX, std::max(0, h.nMax - static_cast<int>(h.nPage) + 1));
  else
    s.scrollX = 0;
  // Stopping here when nothing moved avoids a redraw and leaves an open label editor alone. A real
  // scroll ends the editor, which was placed over the label's old position.
  if (s.scrollY == oldY && s.scrollX == oldX) return;
  if (s.editor) s.editor->End(false);
  UpdateScrollBars(s);
  InvalidateRect(s.hwnd, nullptr, TRUE);
}

// Scrolls no further than needed. With 10 rows visible from row 5, row 20 makes row 11 the top and
// so lands on the last line; a row above the top becomes the top.
void MakeRowVisible(TreeViewState& s, int row) {
  const int visible = std::max(1, VisibleCount(s));
  int top = s.scrollY;
  if (row < top)
    top = row;
  else if (row >= top + visible)
    top = row - visible + 1;
  ScrollToRow(s, top, s.scrollX);
}

void OnScroll(TreeViewState& s, bool vertical, WORD code) {
  RebuildRows(s);
  // A vertical step is one row and a horizontal one 16 pixels, matching the units of scrollY and
  // scrollX.
  const std::optional<int> pos =
      ScrolledPosition(s.hwnd, vertical, code, vertical ? s.scrollY : s.scrollX, vertical ? 1 : 16);
  if (!pos) return;
  if (vertical)
    ScrollToRow(s, *pos, s.scrollX);
  else
    ScrollToRow(s, s.scrollY, *pos);
}

namespace {

COLORREF LineColor(const TreeViewState& s) {
  return ColorOr(s.lineColor, COLOR_GRAYTEXT);
}

void DrawLines(TreeViewState& s, HDC dc, Node* node, const NodeParts& p) {
  const DWORD style = StyleOf(s);
  if (!(style & TVS_HASLINES)) return;
  const COLORREF color = LineColor(s);
  const int mid = (p.row.top + p.row.bottom) / 2;
  const bool root = node->parent == &s.root;
  if (p.button.right > p.button.left) {
    const int cx = (p.button.left + p.button.right) / 2;
    DottedLine(dc, cx, mid, p.button.right - 1, mid, color);
    // Up to the item above (or from the middle for the very first item), down to the next sibling.
    const bool first = root && !node->prev;
    // The last sibling's line ends at the middle, forming a corner; with a next sibling it runs on
    // to the row below.
    DottedLine(dc, cx, first ? mid : p.row.top, cx, node->next ? p.row.bottom : mid + 1, color);
  }
  // The lines of the ancestors that have siblings below.
  int x = p.button.left - s.indent;
  // Each step to an ancestor moves one column left. At level 2 with a root column and indent 19,
  // the parent's column starts at 19 and the top-level item's at 0. Without a root column the
  // top-level item has none, so the walk stops there.
  for (Node* a = node->parent; a && a != &s.root; a = a->parent, x -= s.indent) {
    if (a->parent == &s.root && !RootOffset(s)) break;
    if (a->next) DottedLine(dc, x + s.indent / 2, p.row.top, x + s.indent / 2, p.row.bottom, color);
  }
}

void DrawButton(TreeViewState& s, HDC dc, Node* node, const NodeParts& p, bool hasChildren) {
  if (!(StyleOf(s) & TVS_HASBUTTONS) || !hasChildren || p.button.right <= p.button.left) return;
  const int cx = (p.button.left + p.button.right) / 2;
  const int cy = (p.row.top + p.row.bottom) / 2;
  RECT box{cx - kButtonSize / 2, cy - kButtonSize / 2, cx - kButtonSize / 2 + kButtonSize,
           cy - kButtonSize / 2 + kButtonSize};
  // The box is filled to cover the dotted lines drawn before it, so DrawButton must come after
  // DrawLines.
  FillSolid(dc, box, GetSysColor(COLOR_WINDOW));
  FrameSolid(dc, box, GetSysColor(COLOR_3DSHADOW));
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  FillSolid(dc, RECT{box.left + 2, cy, box.right - 2, cy + 1}, ink);
  // The horizontal bar alone is a minus; this vertical one makes it a plus while the item is
  // collapsed.
  if (!(node->state & TVIS_EXPANDED)) FillSolid(dc, RECT{cx, box.top + 2, cx + 1, box.bottom - 2}, ink);
}

// `pre` is the parent's answer to CDDS_PREPAINT; item notifications are sent only if it asked for
// them there. Colours are chosen first, offered to the parent, and then used for drawing in its
// version.
void PaintNode(TreeViewState& s, HDC dc, Node* node, LRESULT pre) {
  NodeParts p;
  if (!PartsOf(s, node, &p)) return;
  const NodeView view = Resolve(s, node, TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN);
  if (!s.alive || !s.nodes.count(node)) return;
  const UINT state = ItemStateOf(s, node);
  const DWORD style = StyleOf(s);
  const bool selected = (state & TVIS_SELECTED) != 0;
  const bool drop = (state & TVIS_DROPHILITED) != 0;
  const bool focusCue = selected && s.focused;
  bool highlight = drop || (selected && (s.focused || (style & TVS_SHOWSELALWAYS)));
  COLORREF text = ColorOr(s.textColor, COLOR_WINDOWTEXT);
  // CLR_NONE means that the label needs no fill of its own. The parent is shown the real
  // background colour instead.
  COLORREF back = CLR_NONE;
  if (highlight) {
    const bool strong = s.focused || drop;
    text = GetSysColor(strong ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    back = strong ? GetSysColor(COLOR_HIGHLIGHT) : UnfocusedSelectionColor();
  }
  NMTVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = p.row;
  cd.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(Handle(node));
  cd.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (focusCue ? CDIS_FOCUS : 0);
  cd.nmcd.lItemlParam = node->param;
  cd.clrText = text;
  cd.clrTextBk = back == CLR_NONE ? ColorOr(s.bkColor, COLOR_WINDOW) : back;
  cd.iLevel = node->level;
  SavedDc saved(dc);
  LRESULT result = CDRF_DODEFAULT;
  HFONT font = (node->state & TVIS_BOLD) ? BoldFontOf(FontOf(s)) : FontOf(s);
  SelectObject(dc, font);
  if (pre & CDRF_NOTIFYITEMDRAW) {
    result = SendCustomDraw(s, &cd.nmcd, CDDS_ITEMPREPAINT);
    if (!s.alive || !s.nodes.count(node)) return;
    if (result & CDRF_SKIPDEFAULT) {
      if (result & CDRF_NOTIFYPOSTPAINT) SendCustomDraw(s, &cd.nmcd, CDDS_ITEMPOSTPAINT);
      return;
    }
    // Unless the parent says it selected a font of its own, the item's font is put back.
    if (!(result & CDRF_NEWFONT)) SelectObject(dc, font);
    text = cd.clrText;
    // Without a highlight, a background equal to the control's own means the parent left it alone,
    // so `back` stays CLR_NONE and nothing is filled.
    if (highlight)
      back = cd.clrTextBk;
    else if (cd.clrTextBk != ColorOr(s.bkColor, COLOR_WINDOW))
      back = cd.clrTextBk;
  }
  DrawLines(s, dc, node, p);
  DrawButton(s, dc, node, p, view.hasChildren);
  const int stateIndex = static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12);
  if (s.stateImages && stateIndex > 0) {
    const SIZE size = ImageSize(s.stateImages);
    ImageList_Draw(s.stateImages, stateIndex, dc, p.state.left,
                   p.row.top + (p.row.bottom - p.row.top - size.cy) / 2, ILD_TRANSPARENT);
  }
  const int image = selected ? view.selectedImage : view.image;
  if (s.normalImages && image >= 0) {
    const SIZE size = ImageSize(s.normalImages);
    UINT ilStyle = ILD_TRANSPARENT | INDEXTOOVERLAYMASK((state & TVIS_OVERLAYMASK) >> 8);
    COLORREF fg = CLR_DEFAULT;
    // A cut item's icon is blended half with the background colour and looks faded.
    if (state & TVIS_CUT) {
      ilStyle |= ILD_BLEND50;
      fg = ColorOr(s.bkColor, COLOR_WINDOW);
    }
    ImageList_DrawEx(s.normalImages, image, dc, p.icon.left,
                     p.row.top + (p.row.bottom - p.row.top - size.cy) / 2, 0, 0, CLR_NONE, fg, ilStyle);
  }
  // The highlight covers the label only, not the whole row. It must precede the text, which is
  // drawn with a transparent background.
  if (back != CLR_NONE) FillSolid(dc, p.label, back);
  RECT inner{p.label.left + kLabelPad, p.label.top, p.label.right - kLabelPad, p.label.bottom};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  DrawText(dc, view.text.c_str(), static_cast<int>(view.text.size()), &inner,
           DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (focusCue) DrawFocusRect(dc, &p.label);
  if (result & CDRF_NOTIFYPOSTPAINT) SendCustomDraw(s, &cd.nmcd, CDDS_ITEMPOSTPAINT);
}

}  // namespace

void Paint(TreeViewState& s, HDC dc, const RECT& area) {
  RebuildRows(s);
  FillSolid(dc, area, ColorOr(s.bkColor, COLOR_WINDOW));
  Selected font(dc, FontOf(s));
  RECT client;
  GetClientRect(s.hwnd, &client);
  NMTVCUSTOMDRAW cd{};
  cd.nmcd.hdc = dc;
  cd.nmcd.rc = client;
  const LRESULT pre = SendCustomDraw(s, &cd.nmcd, CDDS_PREPAINT);
  if (!s.alive) return;
  if (!(pre & CDRF_SKIPDEFAULT)) {
    const int h = ItemHeight(s);
    // Only rows touching the area are painted. With scrollY 10 and height 18, an area from 40 to
    // 90 gives rows 12 to 14; the bottom edge is exclusive, hence the 1 taken off.
    const int first = s.scrollY + std::max(0, static_cast<int>(area.top)) / h;
    const int last = s.scrollY + std::max(0, static_cast<int>(area.bottom) - 1) / h;
    // A notification handler may change the tree: walk a copy of the rows.
    const std::vector<Node*> rows = s.rows;
    for (int row = first; row <= last && row < static_cast<int>(rows.size()) && s.alive; ++row) {
      Node* node = rows[static_cast<size_t>(row)];
      // The copy may hold nodes deleted by a handler meanwhile; the lookup skips them without
      // dereferencing the pointer.
      if (s.nodes.count(node)) PaintNode(s, dc, node, pre);
    }
    if (!s.alive) return;
  }
  if (pre & CDRF_NOTIFYPOSTPAINT) {
    cd.nmcd.rc = client;
    SendCustomDraw(s, &cd.nmcd, CDDS_POSTPAINT);
  }
}

// The picture spans from the icon's left edge to the label's right edge, without button or state
// image. With the icon at 54 and the label from 71 to 121 it is 67 wide, and the label starts at
// 17. Null if the node is hidden or the control went away; the returned list is the caller's to
// destroy.
HIMAGELIST CreateDragImage(TreeViewState& s, Node* node) {
  NodeParts p;
  if (!PartsOf(s, node, &p)) return nullptr;
  const NodeView view = Resolve(s, node, TVIF_TEXT | TVIF_IMAGE);
  if (!s.alive) return nullptr;
  const SIZE icon = ImageSize(s.normalImages);
  const int width = static_cast<int>(p.label.right - p.icon.left);
  const int height = std::max(static_cast<int>(p.row.bottom - p.row.top), static_cast<int>(icon.cy));
  // The bitmap starts out filled with this colour, and ImageList_AddMasked makes whatever still
  // has it transparent. It must therefore be a colour unlikely to occur in icons or text.
  constexpr COLORREF kKey = RGB(255, 0, 254);
  HBITMAP bitmap = MakeBitmap(Picture(width, height, gdi::PixelFromColor(kKey)));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  if (s.normalImages && view.image >= 0)
    ImageList_Draw(s.normalImages, view.image, dc, 0, (height - icon.cy) / 2, ILD_TRANSPARENT);
  RECT label{p.label.left - p.icon.left, 0, width, height};
  FillSolid(dc, label, ColorOr(s.bkColor, COLOR_WINDOW));
  {
    Selected font(dc, (node->state & TVIS_BOLD) ? BoldFontOf(FontOf(s)) : FontOf(s));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorOr(s.textColor, COLOR_WINDOWTEXT));
    RECT inner{label.left + kLabelPad, 0, label.right - kLabelPad, height};
    DrawText(dc, view.text.c_str(), static_cast<int>(view.text.size()), &inner,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  // The bitmap has to leave the device context before the image list can read it and before it can
  // be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  HIMAGELIST list = ImageList_Create(std::max(1, width), std::max(1, height), ILC_COLOR32 | ILC_MASK, 1, 1);
  if (list) ImageList_AddMasked(list, bitmap, kKey);
  // The image list holds its own copy of the pixels.
  DeleteObject(bitmap);
  return list;
}

}  // namespace pictavo::comctl::detail::treeview
