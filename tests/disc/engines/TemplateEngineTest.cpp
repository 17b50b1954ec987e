/*
 * Runs small template texts through the page engine and checks the nodes it reads, the page it
 * writes and the reason it gives for a damaged text. The engine works on shared globals:
 * SetTemplateText hands it the text, BeginTemplatePage starts the page, a pass or a loop over
 * ReadTemplateNode consumes it, and EndTemplatePage must succeed as well before g_templateOutput
 * counts. Variables live in g_templateVariables and outlast the start of a page, so the cases that
 * depend on them clear and fill the table first. RunPlain and RunItems fold output and error into
 * one string, which lets a table row expect either.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disc/engines/TemplateEngine.h"

namespace {

// A plain pass over a template text; the page as written, or "ERROR: ..." for a damaged one.
std::string RunPlain(const char* text) {
  SetTemplateText(text);
  BeginTemplatePage(TRUE);
  const int result = RunTemplatePass(nullptr);
  // EndTemplatePage runs only after a pass that returned 0; a failure of either one is reported
  // through g_templateError.
  if (result != 0 || !EndTemplatePage()) return "ERROR: " + g_templateError.Str();
  return g_templateOutput.Str();
}

// Reads nodes without running a pass, so their text is compared before any variable is replaced or
// any block decided.
std::vector<std::pair<int, std::string>> ReadAll(const char* text) {
  SetTemplateText(text);
  BeginTemplatePage(TRUE);
  std::vector<std::pair<int, std::string>> nodes;
  TemplateNode node;
  while (ReadTemplateNode(&node)) nodes.emplace_back(node.kind, node.text.Str());
  return nodes;
}

// A closing angle bracket inside quotes, a comment or a script does not end the node. Leading
// white space is a node of its own, an expression outside any tag still reads as a tag node, and
// text in round brackets keeps the tags within it.
TEST(TemplateNodes, KindsAndBounds) {
  using Nodes = std::vector<std::pair<int, std::string>>;
  struct Case {
    const char* text;
    Nodes nodes;
  };
  const Case kCases[] = {
      {" \t\r\nab<b>",
       {{TEMPLATE_NODE_TEXT, " \t\r\n"}, {TEMPLATE_NODE_TEXT, "ab"}, {TEMPLATE_NODE_TAG, "<b>"}}},
      {"<ca:if \"$A\"></ca:if>",
       {{TEMPLATE_NODE_CONTROL, "<ca:if \"$A\">"}, {TEMPLATE_NODE_CONTROL, "</ca:if>"}}},
      {"<img alt=\"a>b\">x", {{TEMPLATE_NODE_TAG, "<img alt=\"a>b\">"}, {TEMPLATE_NODE_TEXT, "x"}}},
      {"<% a > b %>c", {{TEMPLATE_NODE_SCRIPT, "<% a > b %>"}, {TEMPLATE_NODE_TEXT, "c"}}},
      {"<%=1;%>", {{TEMPLATE_NODE_TAG, "<%=1;%>"}}},
      {"<!-- a > b -->", {{TEMPLATE_NODE_COMMENT, "<!-- a > b -->"}}},
      {"Photos (<b>3</b> of 5)<i>",
       {{TEMPLATE_NODE_TEXT, "Photos (<b>3</b> of 5)"}, {TEMPLATE_NODE_TAG, "<i>"}}},
  };
  for (const Case& c : kCases) EXPECT_EQ(ReadAll(c.text), c.nodes) << c.text;
}

// A condition is false when its variable is unset or empty, so "0" is true. A script block leaves
// one space behind, and an expression is worked out inside a tag but stays as written in a comment
// or in plain text.
TEST(TemplateLanguage, VariablesAndBlocks) {
  struct Case {
    const char* title;  // AlbumTitle, or null for never set
    const char* text;
    const char* written;
  };
  const Case kCases[] = {
      {"Trip", "<h1>$AlbumTitle</h1>", "<h1>Trip</h1>"},
      {"Trip", "$Unknown stays", "$Unknown stays"},
      {"Trip", "<ca:if \"$AlbumTitle\">A</ca:if><ca:else>B</ca:else>", "A"},
      {"", "<ca:if \"$AlbumTitle\">A</ca:if><ca:else>B</ca:else>", "B"},
      {nullptr, "<ca:if \"$AlbumTitle\">A</ca:if><ca:else>B</ca:else>", "B"},
      {"0", "<ca:if \"$AlbumTitle\">zero counts</ca:if>", "zero counts"},
      // A false outer block makes everything inside it inactive, an else after a nested if too.
      {"", "<ca:if \"$AlbumTitle\">a<ca:if \"$Other\">b</ca:if><ca:else>c</ca:else>d</ca:if>e", "e"},
      {"T", "<ca:if \"$AlbumTitle\">a<ca:if \"$Missing\">b</ca:if><ca:else>c</ca:else>d</ca:if>", "acd"},
      {"T", "x<% hidden %>y", "x y"},
      {"T", "<!-- $AlbumTitle -->", "<!-- T -->"},
      {"T", "<td width=\"<%= 2 * 3 ;%>\">", "<td width=\"6\">"},
      {"T", "<!-- <%= 1 ;%> -->(<%= 2 ;%>)", "<!-- <%= 1 ;%> -->(<%= 2 ;%>)"},
      {"T", "<ca:rowiterator>once</ca:rowiterator>", "once"},
      // An if tag without a quoted name is a false block, and the page goes on.
      {"T", "<ca:if A>x</ca:if>y", "y"},
      {"T", "<ca:if $AlbumTitle>x</ca:if><ca:else>B</ca:else>", "B"},
  };
  for (const Case& c : kCases) {
    g_templateVariables.RemoveAll();
    // Other is always set, so the nested if on it would be true by itself; only the false block
    // around it can keep "b" off the page.
    g_templateVariables.Set("Other", "x");
    if (c.title != nullptr) g_templateVariables.Set("AlbumTitle", c.title);
    EXPECT_EQ(RunPlain(c.text), c.written) << c.text;
  }
}

// The name is a run of letters, so a digit cuts it: Image2Path is looked up as Image. Without the
// quote there is no name and the result is -1.
TEST(TemplateLanguage, ConditionNameStopsAtTheFirstNonLetter) {
  CString name;
  EXPECT_EQ(GetConditionName("<ca:if \"$Image2Path\">", &name), 0);
  EXPECT_EQ(name, "Image");
  EXPECT_EQ(GetConditionName("<ca:if $Image>", &name), -1);
}

TEST(TemplateLanguage, DamagedTemplatesStopWithAReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  const Case kCases[] = {
      {"<p>ok</p>\n<img src=\"a.jpg\"", "line 2: a tag that is never closed"},
      {"<img alt=\"open>\n", "line 1: a quote that is never closed"},
      {"<!-- no end", "line 1: a comment that is never closed"},
      {"<% script", "line 1: a script block that is never closed"},
      {"a</ca:if>", "line 1: </ca:if> without a block to close"},
      {"</ca:else>", "line 1: </ca:else> without a block to close"},
      {"<ca:if \"$A\">open", "an if or else block that is never closed"},
      {"<", "line 1: a tag that is never closed"},
  };
  for (const Case& c : kCases) EXPECT_EQ(RunPlain(c.text), std::string("ERROR: ") + c.reason) << c.text;
}

// Items for the iterator cases: each sets Item to its number.
class CountingItems : public CTemplateItemSource {
 public:
  explicit CountingItems(int count) : m_count(count) {}
  bool HasFileItem() override { return m_next < m_count; }
  bool HasGridItem() override { return m_next < m_count; }
  // The counter goes up before it is stored, so the first item is 1, and HasFileItem and
  // HasGridItem turn false once item m_count has been handed out.
  int SetNextItem(bool) override {
    g_templateVariables.SetInt("Item", ++m_next);
    return 0;
  }

 private:
  int m_count;
  int m_next = 0;
};

std::string RunItems(const char* text, int count, int rows, int columns) {
  g_templateVariables.RemoveAll();
  // A value set beforehand shows that an empty source leaves the variables alone while the body is
  // still written once.
  g_templateVariables.Set("Item", "as before");
  SetTemplateText(text);
  BeginTemplatePage(TRUE);
  CountingItems items(count);
  const int result = RunTemplatePass(&items, rows, columns);
  if (result != 0 || !EndTemplatePage()) return "ERROR: " + g_templateError.Str();
  return g_templateOutput.Str();
}

TEST(TemplateLanguage, Iterators) {
  struct Case {
    const char* text;
    int count, rows, columns;
    const char* written;
  };
  const char* kFiles = "[<ca:fileiterator>($Item)</ca:fileiterator>]";
  // The braces mark where each row starts and ends. With 2 rows of 2 columns the fifth of 5 items
  // is left off the page, and 3 items end the second row after one cell.
  const char* kGrid = "<ca:rowiterator>{<ca:coliterator>$Item </ca:coliterator>}</ca:rowiterator>.";
  const Case kCases[] = {
      {kFiles, 3, 0, 0, "[(1)(2)(3)]"},
      {"[<ca:fileiterator><i>$Item</i></ca:fileiterator>]", 3, 0, 0, "[<i>1</i><i>2</i><i>3</i>]"},
      // No items: the body is written once with the variables as they stand.
      {"[<ca:fileiterator><i>$Item</i></ca:fileiterator>]", 0, 0, 0, "[<i>as before</i>]"},
      {kGrid, 5, 2, 2, "{1 2 }{3 4 }."},
      {kGrid, 3, 2, 2, "{1 2 }{3 }."},
      {kGrid, 0, 2, 2, "{as before }."},
      // An iterator left open: each item's pass runs to the end of the text.
      {"a<ca:fileiterator>x$Item;", 2, 0, 0, "ax1;x2;"},
      {"<ca:rowiterator>r", 2, 2, 1, "rr"},
      // A damaged node inside an open iterator still stops the page.
      {"<ca:fileiterator>x\n<b", 2, 0, 0, "ERROR: line 2: a tag that is never closed"},
      {"<ca:fileiterator><ca:if \"$Item\">x", 1, 0, 0, "ERROR: an if or else block that is never closed"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(RunItems(c.text, c.count, c.rows, c.columns), c.written) << c.text << " " << c.count;
  }
}

}  // namespace
