// Which texts the formatters take as formats: literals and checked texts, never a text made at run
// time; and a checked text is the candidate only where it takes the reference's values.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/CString.h"
#include "platform/base/FormatText.h"
#include "platform/base/StringFormat.h"

namespace {

template <class F>
concept FormatsOneNumber = requires(CString s, F format) {
  s.Format(format, 1);
};
template <class F>
concept AppendsOneNumber = requires(CString s, F format) {
  s.AppendFormat(format, 1);
};
template <class F>
concept MakesAText = requires(F format) {
  pictavo::Format(format, 1);
};

// A text from a file arrives as a CString, a pointer or a std::string: none of them is a format.
static_assert(!FormatsOneNumber<CString>);
static_assert(!FormatsOneNumber<const CString&>);
static_assert(!FormatsOneNumber<const char*>);
static_assert(!FormatsOneNumber<char*>);
static_assert(!FormatsOneNumber<std::string>);
static_assert(!AppendsOneNumber<CString>);
static_assert(!AppendsOneNumber<const char*>);
static_assert(!MakesAText<CString>);
static_assert(!MakesAText<const char*>);
static_assert(!std::is_constructible_v<CFormatText, CString>);
static_assert(!std::is_constructible_v<CFormatText, const char*>);
// A checked text is, and so is a format already vouched for.
static_assert(FormatsOneNumber<CCheckedFormat>);
static_assert(FormatsOneNumber<const CCheckedFormat&>);
static_assert(FormatsOneNumber<CFormatText>);
static_assert(MakesAText<CCheckedFormat>);
// A checked text cannot be made from a CString without a check.
static_assert(!std::is_constructible_v<CCheckedFormat, CString>);
static_assert(!std::is_constructible_v<CCheckedFormat, const char*>);

// The literal's conversions are checked against the values when the call compiles.
static_assert(pictavo::format_check::KindOf<CString>() == pictavo::format_check::Kind::kString);
static_assert(pictavo::format_check::KindOf<const char[3]>() == pictavo::format_check::Kind::kString);
static_assert(pictavo::format_check::KindOf<const wchar_t*>() == pictavo::format_check::Kind::kWideString);
static_assert(pictavo::format_check::KindOf<unsigned long long>() == pictavo::format_check::Kind::kInteger);
static_assert(pictavo::format_check::KindOf<void*>() == pictavo::format_check::Kind::kPointer);
static_assert(pictavo::format_check::KindOf<std::string>() == pictavo::format_check::Kind::kOther);

TEST(FormatText, ACheckedTextIsTheCandidateOnlyWhereItTakesTheReferencesValues) {
  struct Case {
    const char* candidate;
    bool fits;
  };
  const Case kCases[] = {
      {"Gesamt: %d Alben, %u Fotos", true},  // same kinds, other words
      {"%d Alben", false},                   // fewer values
      {"%d %d %d", false},                   // more values
      {"%s Alben, %d Fotos", false},         // a string where a number is passed
      {"%d%n %d", false},                    // %n writes through a value
      {"%2$d %1$d", false},                  // numbered values
      {"%d %99999d", false},                 // a huge field
      {"", false},                           // no values
  };
  for (const Case& c : kCases) {
    bool fits = !c.fits;
    const CCheckedFormat format = CCheckedFormat::Fitted(c.candidate, "Total : %d Albums, %d Photos", &fits);
    EXPECT_EQ(fits, c.fits) << c.candidate;
    EXPECT_STREQ(format.GetText(), c.fits ? c.candidate : "Total : %d Albums, %d Photos") << c.candidate;
    CString text;
    text.Format(format, 3, 250);  // what the program passes, whatever the file said
    EXPECT_NE(text.Find(c.fits ? "Alben" : "Albums"), -1) << text.GetString();
  }
}

TEST(FormatText, LiteralsFormatAsBefore) {
  CString text;
  text.Format("%s: %d of %I64u (%.1f%%)", CString("Album"), 3, static_cast<unsigned long long>(7), 42.5);
  EXPECT_EQ(text, CString("Album: 3 of 7 (42.5%)"));
  text.AppendFormat(" %c%ls", 'x', L"y");
  EXPECT_EQ(text, CString("Album: 3 of 7 (42.5%) xy"));
  EXPECT_EQ(pictavo::Format("%s-%d", "n", 1), "n-1");
  // A conditional picks between literals, each checked.
  const bool one = true;
  text.Format(one ? CFormatText("%d photo") : CFormatText("%d photos"), 1);
  EXPECT_EQ(text, CString("1 photo"));
}

}  // namespace
