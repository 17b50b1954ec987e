// Editing on the canvas: typing texts in place, Escape and Enter, copy and paste, delete, stacking,
// Apply to All, the object menu, and that every edit reaches the album's changed flags.
#include <functional>

#include "platform/mfc/Menu.h"
#include "tests/editing/PhotoEditCanvasFixture.h"
#include "tests/support/PngPicture.h"

namespace canvastest {
namespace {

// Adds menu and command helpers to the canvas fixture. They are public because the case tables
// below hold lambdas that reach them through a CanvasEditTest reference, which protected access
// from the derived test classes would not allow.
class CanvasEditTest : public CanvasTest {
 public:
  // The enabled and checked state of a menu item after the canvas prepared the menu.
  struct ItemState {
    bool enabled;
    bool checked;
  };
  // Loads a fresh menu, finds the popup that holds the item and sends the canvas the message that
  // precedes a popup's opening, so the canvas sets the states without a menu on screen. The item
  // may sit in the submenus at positions 11 and 12; GetMenuState answers -1 for an id that is not
  // there. An id found nowhere would read as all bits set: disabled and checked.
  ItemState MenuState(UINT id) {
    CMenu menu;
    EXPECT_TRUE(menu.LoadMenu(IDR_SPRITE_EDIT_MENU));
    CMenu* popup = menu.GetSubMenu(0);
    CMenu* found = popup;
    for (int sub : {11, 12})
      if (popup->GetSubMenu(sub) != nullptr &&
          static_cast<int>(popup->GetSubMenu(sub)->GetMenuState(id, MF_BYCOMMAND)) != -1)
        found = popup->GetSubMenu(sub);
    m_canvas.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(found->GetSafeHmenu()), 0);
    const UINT state = found->GetMenuState(id, MF_BYCOMMAND);
    return {(state & (MF_GRAYED | MF_DISABLED)) == 0, (state & MF_CHECKED) != 0};
  }
  // The command is handled before SendMessage returns; the pump then delivers what it left in the
  // queue, such as paints, so that callers can check the result at once.
  void Command(UINT id) {
    m_canvas.SendMessage(WM_COMMAND, id, 0);
    pictavo::test::PumpPending();
  }
  // Null when nothing or a clip-art object is selected. Callers can use it straight after AddText
  // or InsertText, which leave the new text selected.
  CDVDImageText* SelectedText() { return dynamic_cast<CDVDImageText*>(m_canvas.GetSelectedSprite()); }
};

TEST_F(CanvasEditTest, TypingOnEmptySpaceMakesATextAtTheFramesCorner) {
  CDVDImage* slide = ShowSlide();
  // Showing the slide may already have sent notifications, so the count is taken here and only its
  // growth is checked.
  const int selections = m_host.count;
  DoubleClick(POINT{120, 90});
  ASSERT_TRUE(m_canvas.IsEditingText());
  Type("Hello");
  const std::string editing = Snapshot("photo-edit-canvas-typing.png");
  EXPECT_FALSE(editing.empty());
  Click(POINT{330, 250});  // elsewhere: commits
  EXPECT_FALSE(m_canvas.IsEditingText());
  ASSERT_EQ(slide->m_arrSprites.GetSize(), 1);
  auto* text = static_cast<CDVDImageText*>(slide->m_arrSprites[0]);
  EXPECT_EQ(text->Get_strText(), "Hello");
  // The text's corner is the edit frame's: 2 pixels left of the click and 1 above.
  EXPECT_EQ(text->Get_ptPosition(), m_canvas.ClientToReference(CPoint(118, 89)));
  EXPECT_GT(m_host.count, selections) << "the dialog is told to show the Text tab";
  EXPECT_FALSE(Snapshot("photo-edit-canvas-typed.png").empty());
}

// A text whose words are edited in place is measured again about its alignment's anchor: a
// centred one keeps its centre, a right-aligned one its right edge, a left one its left edge,
// whether the words grow or shrink, and also from a box wider than its words (another version's).
TEST_F(CanvasEditTest, AWordEditKeepsTheAlignmentsAnchor) {
  CDVDImage* slide = ShowSlide();
  struct Case {
    const char* what;
    int align;  // -1 (older files) counts as left
    const char* typed;
    int backspaces;
  } cases[] = {
      {"centred, more words", 1, " and more", 0}, {"centred, fewer words", 1, "", 6},
      {"right, more words", 2, " and more", 0},   {"right, fewer words", 2, "", 6},
      {"left, more words", 0, " and more", 0},    {"unset, fewer words", -1, "", 6},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(m_canvas.InsertText("Summer by the sea"));
    CDVDImageText* text = SelectedText();
    // The alignment lives in the font record, so the record is read, changed in one field and set
    // back whole; the other style values stay as InsertText made them.
    _DVDImageTextFont style = text->GetDVDImageTextFont();
    style.nAlign = c.align;
    text->SetDVDImageTextFont(&style);
    text->Set_ptPosition(POINT{100, 200});
    // The extra 120 makes the box wider than its words, so measuring again has to change the width
    // and the anchor shows: a right-aligned text must move its left edge to keep the right one.
    text->Set_szSize(SIZE{text->Get_szSize().cx + 120, text->Get_szSize().cy});
    const CRect before(text->Get_ptPosition(), text->Get_szSize());
    Paint();
    // This box is in canvas pixels for the mouse, while before and after are in the slide's own
    // reference coordinates. The two must not be mixed.
    const CRect box = Box(text);
    DoubleClick(POINT{box.CenterPoint().x, box.top + 5});
    ASSERT_TRUE(m_canvas.IsEditingText()) << c.what;
    // From the end of the text, six backspaces turn "Summer by the sea" into "Summer by t", which
    // is narrower whatever the font.
    for (int k = 0; k < c.backspaces; ++k) Key(VK_BACK);
    Type(c.typed);
    Key(VK_RETURN);
    ASSERT_FALSE(m_canvas.IsEditingText()) << c.what;
    ASSERT_EQ(slide->m_arrSprites.GetSize(), 1) << c.what;
    EXPECT_NE(text->Get_strText(), "Summer by the sea") << c.what;
    const CRect after(text->Get_ptPosition(), text->Get_szSize());
    EXPECT_NE(after.Width(), before.Width()) << c.what << ": measured again";
    EXPECT_EQ(after.top, before.top) << c.what;
    // Whole-number rectangles cannot always keep a centre exactly: going from a width of 101 to
    // 100 moves it by half a unit, hence the tolerance of 1. An edge has no such rounding and is
    // compared exactly.
    if (c.align == 1)
      EXPECT_NEAR(after.left + after.Width() / 2.0, before.left + before.Width() / 2.0, 1.0) << c.what;
    else if (c.align == 2)
      EXPECT_EQ(after.right, before.right) << c.what;
    else
      EXPECT_EQ(after.left, before.left) << c.what;
    // Passing through null makes the second SetImage a real change of slide instead of a repeat of
    // the one already set, so the next case starts from an empty slide.
    slide->RemoveAllImageSprite(TRUE);
    m_canvas.SetImage(nullptr);
    m_canvas.SetImage(slide);
  }
}

// A slide opened again already has a text at the cascade's start, and the album one a little
// further on: texts added by a macro go to the first free places, never onto them.
TEST_F(CanvasEditTest, MacroTextsDoNotLandOnTextsAlreadyThere) {
  CDVDImage* slide = ShowSlide();
  auto* earlier = new CDVDImageText(slide);
  earlier->Set_strText("$[F]");
  earlier->Set_ptPosition(POINT{50, 50});
  slide->AddImageSprite(earlier, 0);
  auto* albumWide = new CDVDImageText(slide);
  albumWide->Set_strText("Summer");
  // The cascade goes in steps of 20 on both axes. The slide's text holds 50 and this one 70, so
  // the first macro lands at 90 and the second, finding that taken too, at 110.
  albumWide->Set_ptPosition(POINT{70, 70});
  m_album->m_arrSprites.Add(albumWide);
  ASSERT_TRUE(m_canvas.InsertMacro(0));
  ASSERT_NE(SelectedText(), nullptr);
  EXPECT_EQ(SelectedText()->Get_ptPosition(), CPoint(90, 90));
  ASSERT_TRUE(m_canvas.InsertMacro(1));
  EXPECT_EQ(SelectedText()->Get_ptPosition(), CPoint(110, 110));
  // The album text was put in the list by hand and is deleted by hand. It has to leave the list
  // first, or TearDown would delete an album that still points to a freed object.
  m_album->m_arrSprites.RemoveAll();
  delete albumWide;
}

TEST_F(CanvasEditTest, EditingAnExistingTextAndEnter) {
  CDVDImage* slide = ShowSlide();
  ASSERT_TRUE(m_canvas.InsertText("Summer"));
  CDVDImageText* text = SelectedText();
  Paint();
  const CRect box = Box(text);
  DoubleClick(POINT{box.left + 3, box.top + 3});
  ASSERT_TRUE(m_canvas.IsEditingText());
  CString shown;
  m_canvas.GetTextEdit()->GetWindowText(shown);
  EXPECT_EQ(shown, "Summer");
  // Typing goes on after the existing words. The checks below look for "Summer" at the start and
  // "2026" somewhere after it, so an edit that replaced the word or typed in front of it would
  // fail.
  Type(" 2026");
  EXPECT_FALSE(Snapshot("photo-edit-canvas-editing-existing.png").empty());
  Key(VK_RETURN);
  EXPECT_FALSE(m_canvas.IsEditingText());
  EXPECT_EQ(slide->m_arrSprites.GetSize(), 1);
  EXPECT_EQ(text->Get_strText().Left(6), "Summer");
  EXPECT_NE(text->Get_strText().Find("2026"), -1);
}

TEST_F(CanvasEditTest, NothingOfTheCaptionShowsThroughTheTransparentEdit) {
  ShowSlide();
  // The photo without any text is the reference picture; it has to be taken before AddText puts
  // the caption on the slide.
  const std::string plainShot = Snapshot("photo-edit-canvas-plain.png");
  ASSERT_TRUE(m_canvas.AddText());
  Paint();
  const CRect box = Box(m_canvas.GetSelectedSprite());
  DoubleClick(POINT{box.left + 40, box.top + box.Height() / 2});
  ASSERT_TRUE(m_canvas.IsEditingText());
  // Two letters are enough to open the edit's content yet stay in the left half, which leaves the
  // right half of the old caption's place free for the comparison.
  Type("Hi");
  pictavo::test::PumpPending();  // only the paints the typing asked for
  // Saved directly, because Snapshot would first repaint the whole canvas and so wipe away any
  // leftover of the caption that this test is looking for.
  const std::string editingShot = pictavo::test::SaveDesktopArea(CRect(0, 0, kHostWidth, kHostHeight),
                                                                 "photo-edit-canvas-caption-gone.png");
  pictavo::test::Picture plain, editing;
  ASSERT_TRUE(pictavo::test::ReadPng(plainShot, &plain));
  ASSERT_TRUE(pictavo::test::ReadPng(editingShot, &editing));
  // The right half of where the caption was: the photo again, not the caption or its handles.
  int differing = 0;
  // The margin of 4 takes in the handles around the box. Box coordinates are the canvas's, so its
  // offset in the host is added to find the same pixel in the desktop pictures.
  for (int y = box.top - 4; y <= box.bottom + 4; ++y)
    for (int x = box.left + box.Width() / 2; x <= box.right + 4; ++x)
      if (plain.At(kCanvasX + x, kCanvasY + y) != editing.At(kCanvasX + x, kCanvasY + y)) ++differing;
  EXPECT_EQ(differing, 0);
}

// Escape cancels the edit: the text object keeps what it held (a caption included), whatever was
// typed, and typing on empty space makes nothing.
TEST_F(CanvasEditTest, EscapeLeavesTheEditedTextAsItWasAndTypesNothingNew) {
  CDVDImage* slide = ShowSlide();
  const CString caption = LoadLangString(IDS_DOUBLE_CLICK_TO_EDIT);
  struct Case {
    const char* what;
    const char* existing;  // the text object's text, nullptr for a double-click on empty space
    const char* shownInEdit;
    int remaining;
  } cases[] = {
      {"a new text's caption: the edit opens empty, the caption stays", "", "", 1},
      {"a typed text: the edit shows it, the text stays", "Summer", "Summer", 1},
      {"empty space: nothing is created", nullptr, "", 0},
  };
  for (const Case& c : cases) {
    POINT at{300, 240};
    CDVDImageText* text = nullptr;
    if (c.existing != nullptr) {
      // An empty string stands for a new text with its caption, made by AddText; a filled one is
      // inserted as typed text. Null, the third choice, is kept out by the check above.
      ASSERT_TRUE(*c.existing == '\0' ? m_canvas.AddText() : m_canvas.InsertText(c.existing));
      text = SelectedText();
      Paint();
      const CRect box = Box(text);
      at = POINT{box.left + 3, box.top + 3};
    }
    const CString before = text != nullptr ? text->Get_strText() : CString();
    DoubleClick(at);
    ASSERT_TRUE(m_canvas.IsEditingText()) << c.what;
    CString shown;
    m_canvas.GetTextEdit()->GetWindowText(shown);
    EXPECT_EQ(shown, c.shownInEdit) << c.what;
    // Something has to be typed, otherwise an Escape that committed the edit could leave the same
    // text and pass.
    Type("Gone");
    Key(VK_ESCAPE);
    EXPECT_FALSE(m_canvas.IsEditingText()) << c.what;
    ASSERT_EQ(slide->m_arrSprites.GetSize(), c.remaining) << c.what;
    if (text != nullptr) {
      // The same pointer is expected, so replacing the object with an equal one would fail too.
      EXPECT_EQ(slide->m_arrSprites[0], text) << c.what;
      EXPECT_EQ(text->Get_strText(), before) << c.what;
    }
    // Shows that the object really held the caption although its edit opened empty, so the caption
    // is a prompt and not text to edit.
    if (c.existing != nullptr && *c.existing == '\0') EXPECT_EQ(before, caption) << c.what;
    slide->RemoveAllImageSprite(TRUE);
    m_canvas.SetImage(nullptr);
    m_canvas.SetImage(slide);
  }
}

// A commit of an emptied edit deletes the text the user emptied; a caption opened and left with
// nothing typed was never edited and stays.
TEST_F(CanvasEditTest, AnEmptyCommitDeletesAnEmptiedTextButNotAnUntypedCaption) {
  CDVDImage* slide = ShowSlide();
  struct Case {
    const char* what;
    bool caption;
    int remaining;
  } cases[] = {{"a caption, nothing typed", true, 1}, {"a text, emptied", false, 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.caption ? m_canvas.AddText() : m_canvas.InsertText("Summer"));
    CDVDImageText* text = SelectedText();
    const CString before = text->Get_strText();
    Paint();
    const CRect box = Box(text);
    DoubleClick(POINT{box.left + 3, box.top + 3});
    ASSERT_TRUE(m_canvas.IsEditingText()) << c.what;
    // For the caption this changes nothing, as its edit opened empty; for "Summer" it removes the
    // word. Both edits are thus empty at the commit, and only what they opened with tells them
    // apart.
    m_canvas.GetTextEdit()->SetWindowText("");
    Click(POINT{330, 250});  // elsewhere: commits
    EXPECT_FALSE(m_canvas.IsEditingText()) << c.what;
    ASSERT_EQ(slide->m_arrSprites.GetSize(), c.remaining) << c.what;
    // The text may be read only where it survived; in the other case the commit has deleted it and
    // the pointer is stale.
    if (c.remaining == 1) EXPECT_EQ(text->Get_strText(), before) << c.what;
    slide->RemoveAllImageSprite(TRUE);
    m_canvas.SetImage(nullptr);
    m_canvas.SetImage(slide);
  }
}

TEST_F(CanvasEditTest, TheCopyBufferIsClearedWhenItsObjectGoes) {
  CDVDImage* slide = ShowSlide();
  using Removal = std::function<void(CanvasEditTest&, CDVDImageSprite*)>;
  struct Case {
    const char* what;
    bool text;
    Removal remove;
  } cases[] = {
      {"Delete key", false, [](CanvasEditTest& t, CDVDImageSprite*) { t.Key(VK_DELETE); }},
      {"Delete command", false, [](CanvasEditTest& t, CDVDImageSprite*) { t.Command(ID_SPRITE_DELETE); }},
      {"an emptied text committed", true,
       [](CanvasEditTest& t, CDVDImageSprite* s) {
         // The place is worked out when the case runs, from the object just added, not when the
         // table is built.
         const CRect box = t.Box(s);
         t.DoubleClick(POINT{box.left + 3, box.top + 3});
         t.m_canvas.GetTextEdit()->SetWindowText("");
         t.m_canvas.CommitTextEdit();
       }},
  };
  for (const Case& c : cases) {
    if (c.text)
      ASSERT_TRUE(m_canvas.InsertText("Copied"));
    else
      AddClipArtAt(CRect(60, 60, 120, 110));
    CDVDImageSprite* sprite = m_canvas.GetSelectedSprite();
    Paint();
    Command(ID_SPRITE_COPY);
    // The copy buffer holds the object itself and not a duplicate, which is why it must be emptied
    // when that object is deleted.
    ASSERT_EQ(m_canvas.GetCopiedSprite(), sprite);
    EXPECT_TRUE(MenuState(ID_SPRITE_PASTE).enabled) << c.what;
    // Injected keys go to the window with the focus, so the canvas needs it for the Delete key
    // case.
    m_canvas.SetFocus();
    c.remove(*this, sprite);
    // The object may be freed by now. Its address is only compared with the list's entries and
    // must not be followed.
    EXPECT_EQ(slide->m_arrSprites.IndexOf(sprite), -1) << c.what;
    EXPECT_EQ(m_canvas.GetCopiedSprite(), nullptr) << c.what;
    EXPECT_FALSE(MenuState(ID_SPRITE_PASTE).enabled) << c.what;
    Command(ID_SPRITE_PASTE);  // reads nothing freed
    EXPECT_EQ(slide->m_arrSprites.GetSize(), 0) << c.what;
  }
}

TEST_F(CanvasEditTest, PasteCopiesNearThePointerOntoTheShownSlide) {
  CDVDImage* first = ShowSlide();
  ASSERT_TRUE(m_canvas.InsertText("Twice"));
  Command(ID_SPRITE_COPY);
  CDVDImage* second = AddSlide();
  // The copy was made on the first slide, so the buffer has to outlast the change of slide for the
  // paste to work.
  m_canvas.SetImage(second);
  Paint();
  // The pasted object's corner goes 20 pixels left of the pointer and 20 above it: 200, 150 gives
  // 180, 130.
  MoveTo(POINT{200, 150});
  Command(ID_SPRITE_PASTE);
  ASSERT_EQ(second->m_arrSprites.GetSize(), 1);
  auto* copy = static_cast<CDVDImageText*>(second->m_arrSprites[0]);
  EXPECT_EQ(copy->Get_strText(), "Twice");
  EXPECT_EQ(copy->Get_ptPosition(), m_canvas.ClientToReference(CPoint(180, 130)));
  EXPECT_EQ(first->m_arrSprites.GetSize(), 1);
  EXPECT_EQ(m_canvas.GetSelectedSprite(), copy);
}

TEST_F(CanvasEditTest, EveryObjectEditMarksTheAlbumChanged) {
  CDVDImage* slide = ShowSlide();
  ASSERT_TRUE(m_canvas.InsertText("Edit me"));
  CDVDImageSprite* text = m_canvas.GetSelectedSprite();
  CDVDImageSprite* art = AddClipArtAt(CRect(220, 160, 280, 210));
  Paint();
  using Edit = std::function<void(CanvasEditTest&)>;
  // The cases share one slide and run in this order, each starting from what the last one left.
  // Paste leaves its copy selected, for instance, and delete then removes that copy, so moving a
  // case can change what a later one acts on.
  struct Case {
    const char* what;
    Edit edit;
  } cases[] = {
      {"move",
       [&](CanvasEditTest& t) {
         t.Drag(POINT{240, 180}, POINT{260, 190}, 2);
       }},
      {"clip-art resize",
       [&](CanvasEditTest& t) {
         // The box is asked for again here because the move before it has shifted the object, and
         // the drag must start on its present corner.
         const CRect b = t.Box(art);
         t.Drag(POINT{b.right, b.bottom}, POINT{b.right + 20, b.bottom + 20}, 2);
       }},
      {"text resize",
       [&](CanvasEditTest& t) {
         const CRect b = t.Box(text);
         // The clip art was the object last worked on, so the text is selected first and its
         // corner can then be dragged.
         t.Click(POINT{b.left + 2, b.top + 2});
         t.Drag(POINT{b.right, b.bottom}, POINT{b.right + 40, b.bottom + 30}, 4);
       }},
      {"style from the text page",
       [&](CanvasEditTest& t) {
         t.m_canvas.SendMessage(WM_TEXT_FONT_CHANGED, 0, 0);
         const CRect b = t.Box(text);
         t.Click(POINT{b.left + 2, b.top + 2});
         _DVDImageTextFont style = t.m_style;
         // Flipping the flag makes the sent record differ from the shared one whatever that holds;
         // an equal style might rightly count as no change.
         style.bBold = !style.bBold;
         t.m_canvas.SendMessage(WM_TEXT_FONT_CHANGED, reinterpret_cast<WPARAM>(&style), 0);
       }},
      {"text typed",
       [&](CanvasEditTest& t) {
         const CRect b = t.Box(text);
         t.DoubleClick(POINT{b.left + 2, b.top + 2});
         t.Type("!");
         t.Key(VK_RETURN);
       }},
      {"send to back",
       [&](CanvasEditTest& t) {
         t.Click(POINT{240, 180});
         t.Command(ID_SPRITE_SEND_TO_BACK);
       }},
      {"paste", [&](CanvasEditTest& t) { t.Command(ID_SPRITE_COPY), t.Command(ID_SPRITE_PASTE); }},
      {"delete", [&](CanvasEditTest& t) { t.Key(VK_DELETE); }},
      {"apply to all", [&](CanvasEditTest& t) { t.Command(ID_SPRITE_APPLY_TO_ALL); }},
  };
  for (const Case& c : cases) {
    // Cleared before each edit, so that a flag found set afterwards comes from that edit and not
    // from an earlier one.
    ClearDirty();
    c.edit(*this);
    EXPECT_TRUE(m_album->Get_bDirty()) << c.what;
    EXPECT_TRUE(m_album->Get_bEncodeDirty()) << c.what;
    Paint();
  }
  // The last clearing came just before Apply to All, so this speaks for that command: taking
  // objects away from the slide changes the slide as well as the album.
  EXPECT_TRUE(slide->IsChanged());
}

TEST_F(CanvasEditTest, ApplyToAllMovesTheObjectsToTheAlbum) {
  CDVDImage* slide = ShowSlide();
  CDVDImage* other = AddSlide(Source("samples/media/valley_large.jpg"));
  ASSERT_TRUE(m_canvas.InsertText("On every photo"));
  CDVDImageSprite* art = AddClipArtAt(CRect(220, 160, 280, 210));
  // The text was inserted first and therefore has index 0. The clip art, added last, is the
  // selected one when the first command is sent.
  CDVDImageSprite* text = slide->m_arrSprites[0];
  // With one selected only that one goes.
  Command(ID_SPRITE_APPLY_TO_ALL);
  EXPECT_EQ(slide->m_arrSprites.IndexOf(art), -1);
  // The same pointer turns up in the album's list: the object is moved, not copied, and the slide
  // no longer lists it.
  EXPECT_EQ(m_album->m_arrSprites.IndexOf(art), 0);
  EXPECT_EQ(art->Get_srRange(), DVD_SPRITE_RANGE_ALBUM);
  EXPECT_EQ(slide->m_arrSprites.IndexOf(text), 0);
  // With nothing selected the slide's list empties into the album's.
  Click(POINT{380, 280});
  ASSERT_EQ(m_canvas.GetSelectedSprite(), nullptr);
  // Kept to show that the move to the album leaves the position in reference coordinates
  // untouched.
  const CPoint where = text->Get_ptPosition();
  Command(ID_SPRITE_APPLY_TO_ALL);
  EXPECT_EQ(slide->m_arrSprites.GetSize(), 0);
  ASSERT_EQ(m_album->m_arrSprites.GetSize(), 2);
  EXPECT_EQ(m_album->m_arrSprites[1], text);
  EXPECT_EQ(text->Get_ptPosition(), where);
  // Another photo shows them and they can be picked there.
  m_canvas.SetImage(other);
  // Box depends on the frame's origin, which is known only once the canvas has painted this photo,
  // so the click must come after the paint.
  Paint();
  Click(POINT{Box(art).left + 5, Box(art).top + 5});
  EXPECT_EQ(m_canvas.GetSelectedSprite(), art);
  EXPECT_FALSE(Snapshot("photo-edit-canvas-album-wide.png").empty());
}

TEST_F(CanvasEditTest, StackingCommandsAndTheirMenuStates) {
  CDVDImage* slide = ShowSlide();
  CDVDImageSprite* bottom = AddClipArtAt(CRect(60, 60, 120, 110));
  CDVDImageSprite* top = AddClipArtAt(CRect(90, 80, 150, 130));
  // The object added last is selected and stands at the end of the list, which is the front.
  // Nothing lies before it, so both forward items are gray.
  EXPECT_FALSE(MenuState(ID_SPRITE_BRING_TO_FRONT).enabled);
  EXPECT_FALSE(MenuState(ID_SPRITE_BRING_FORWARD).enabled);
  EXPECT_TRUE(MenuState(ID_SPRITE_SEND_TO_BACK).enabled);
  // With two objects a single step backward already reaches index 0, the back, so Send to Back
  // goes gray as well.
  Command(ID_SPRITE_SEND_BACKWARD);
  EXPECT_EQ(slide->m_arrSprites.IndexOf(top), 0);
  EXPECT_FALSE(MenuState(ID_SPRITE_SEND_TO_BACK).enabled);
  EXPECT_TRUE(MenuState(ID_SPRITE_BRING_TO_FRONT).enabled);
  Command(ID_SPRITE_BRING_TO_FRONT);
  EXPECT_EQ(slide->m_arrSprites.IndexOf(bottom), 0);
  // Nothing selected: the object items are grayed, the aspect and scale items show the project's.
  Click(POINT{350, 30});
  // The value 2 is what the 16x9 command stores. Written directly, it shows that the checks come
  // from the project's data when the menu is prepared. Fit is checked because SetUp chose scale
  // mode 0.
  GetProject()->GetOptionsData()->nAspectCorrection = 2;
  struct Case {
    UINT id;
    ItemState state;
  } cases[] = {
      {ID_SPRITE_COPY, {false, false}},         {ID_SPRITE_DELETE, {false, false}},
      {ID_SPRITE_APPLY_TO_ALL, {false, false}}, {ID_CANVAS_ASPECT_16X9, {true, true}},
      {ID_CANVAS_ASPECT_4X3, {true, false}},    {ID_CANVAS_SCALE_FIT, {true, true}},
  };
  for (const Case& c : cases) {
    const ItemState state = MenuState(c.id);
    EXPECT_EQ(state.enabled, c.state.enabled) << c.id;
    EXPECT_EQ(state.checked, c.state.checked) << c.id;
  }
}

TEST_F(CanvasEditTest, TheObjectMenuOpensOnARightClick) {
  ShowSlide();
  ASSERT_TRUE(m_canvas.InsertText("Menu"));
  Paint();
  const CRect box = Box(m_canvas.GetSelectedSprite());
  std::string shot;
  // The call returns only after the menu has closed. The lambda runs from inside the menu's own
  // loop, the one moment when the open menu can be captured.
  RightClick(POINT{box.left + 4, box.top + 4}, [&] {
    pictavo::test::PumpPending();
    // The area reaches 200 pixels past the host's right edge, as a popup menu is a window of its
    // own and can stick out.
    shot = pictavo::test::SaveDesktopArea(CRect(0, 0, kHostWidth + 200, kHostHeight),
                                          "photo-edit-canvas-menu.png");
  });
  EXPECT_FALSE(shot.empty());
  EXPECT_TRUE(m_canvas.IsTextSelected());
}

TEST_F(CanvasEditTest, ChoosingTheAspectAlreadySetChangesNothing) {
  CDVDImage* slide = ShowSlide();
  ASSERT_TRUE(m_canvas.InsertText("Wide"));
  GetProject()->GetOptionsData()->nAspectCorrection = 1;
  // Inserting the text has marked the project and the album as changed. Both are cleared, or the
  // check after the first command would see the insertion's mark.
  GetProject()->ClearAllDirty();
  m_album->Put_bEncodeDirty(FALSE);
  Command(ID_CANVAS_ASPECT_4X3);
  EXPECT_FALSE(m_album->Get_bEncodeDirty());
  Command(ID_CANVAS_ASPECT_16X9);
  EXPECT_EQ(GetProject()->GetOptionsData()->nAspectCorrection, 2);
  EXPECT_TRUE(m_album->Get_bEncodeDirty());
  Paint();
  // The canvas is 400 by 300. With a pixel left free on either side the width is 398, and 398 * 9
  // / 16 gives a height of 223. The rest, 77, is halved to 38 above, so the frame ends at 261.
  EXPECT_EQ(m_canvas.GetFrameRect(), CRect(1, 38, 399, 261));
  EXPECT_EQ(slide->m_arrSprites.GetSize(), 1);
  EXPECT_FALSE(Snapshot("photo-edit-canvas-16x9.png").empty());
}

}  // namespace
}  // namespace canvastest
