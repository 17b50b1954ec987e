/*
 * Implements a text class over one std::string, m_str, whose indices, counts and lengths are in
 * bytes although the text is handled as UTF-8. Text arguments mostly pass through ViewOf, which
 * makes a null pointer an empty text. Operations on sets of characters step through whole
 * multibyte characters with SpanOf and its helpers, while case changes touch ASCII letters only.
 * Formatting and text replacement build their result aside and swap it in, so arguments may point
 * into the string being changed. Text from string resources comes through a process-wide loader,
 * which has to be installed before the first lookup.
 */
#include "platform/base/CString.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cwchar>

#include "platform/base/StringFormat.h"
#include "platform/base/Utf8.h"

namespace {

// Shared by all strings and threads. While it is null, LoadString fails and resource ids give
// empty text.
std::atomic<pictavo::StringResourceLoader> g_stringLoader{nullptr};

// ASCII only, so the trimming functions can search byte by byte: no byte of a multibyte UTF-8
// character equals one of these.
constexpr std::string_view kWhitespace = " \t\n\v\f\r";

// The view owns nothing; it holds only while the text it was made from stays alive and unchanged.
std::string_view ViewOf(LPCTSTR psz) {
  return psz != nullptr ? std::string_view(psz) : std::string_view();
}

// Bytes of multibyte characters lie outside A to Z and pass through unchanged, so folding never
// alters the length.
char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when the multibyte character `ch` (one to four bytes) is one of the characters of `set`.
bool SetContains(std::string_view set, std::string_view ch) {
  while (!set.empty()) {
    // Comparing whole characters matters because different ones share bytes: é (C3 A9) and è (C3
    // A8) both start with C3.
    const size_t len = pictavo::utf8::CharLength(set);
    if (set.substr(0, len) == ch) return true;
    set.remove_prefix(len);
  }
  return false;
}

// Bytes at the start of `text` made of characters that are (`inSet`) or are not in `set`.
size_t SpanOf(std::string_view text, std::string_view set, bool inSet) {
  // An empty set gives 0 when inSet is true and the full length when it is false.
  size_t at = 0;
  while (at < text.size()) {
    const size_t len = pictavo::utf8::CharLength(text.substr(at));
    if (SetContains(set, text.substr(at, len)) != inSet) break;
    at += len;
  }
  return at;
}

// Bytes at the end of `text` made of characters of `set`.
size_t TrailingSpanOf(std::string_view text, std::string_view set) {
  // The walk runs forwards because character lengths are read from their first byte. For "a-b-"
  // and the set "-", keep ends at 3 and the result is 1: the inner dash does not count.
  size_t keep = 0;  // end of the last character that is not in the set
  size_t at = 0;
  while (at < text.size()) {
    const size_t len = pictavo::utf8::CharLength(text.substr(at));
    at += len;
    if (!SetContains(set, text.substr(at - len, len))) keep = at;
  }
  return text.size() - keep;
}

}  // namespace

namespace pictavo {
void SetStringResourceLoader(StringResourceLoader loader) {
  g_stringLoader.store(loader);
}
}  // namespace pictavo

// Construction and assignment.

CString::CString(LPCSTR psz) {
  AssignPointer(psz);
}

CString::CString(LPCSTR pch, int nLength) {
  // The length is in bytes and no terminating zero is needed; zeros inside the range are kept. A
  // null pointer or a length of 0 or less leaves the string empty.
  if (pch != nullptr && nLength > 0) m_str.assign(pch, static_cast<size_t>(nLength));
}

CString::CString(const unsigned char* psz) : CString(reinterpret_cast<LPCSTR>(psz)) {}

CString::CString(LPCWSTR pwsz) {
  if (pwsz != nullptr) m_str = pictavo::utf8::FromWide(pwsz);
}

CString::CString(LPCWSTR pwch, int nLength) {
  // nLength counts wide characters, and the stored text may be longer in bytes: a single é becomes
  // two.
  if (pwch != nullptr && nLength > 0)
    m_str = pictavo::utf8::FromWide(std::wstring_view(pwch, static_cast<size_t>(nLength)));
}

CString::CString(char ch, int nRepeat) {
  if (nRepeat > 0) m_str.assign(static_cast<size_t>(nRepeat), ch);
}

void CString::AssignPointer(LPCSTR psz) {
  // Pointers below 64K are resource ids (MAKEINTRESOURCE), never text.
  const auto value = reinterpret_cast<uintptr_t>(psz);
  if (value == 0) {
    m_str.clear();
  } else if (value <= 0xFFFF) {
    // Cleared first because LoadString leaves the string alone when it fails; otherwise an unknown
    // id would keep the old text.
    m_str.clear();
    LoadString(static_cast<UINT>(value));
  } else {
    m_str.assign(psz);
  }
}

CString& CString::operator=(LPCSTR psz) {
  AssignPointer(psz);  // std::string::assign copes with text from this string
  return *this;
}

CString& CString::operator=(const unsigned char* psz) {
  return *this = reinterpret_cast<LPCSTR>(psz);
}

CString& CString::operator=(LPCWSTR pwsz) {
  m_str = pwsz != nullptr ? pictavo::utf8::FromWide(pwsz) : std::string();
  return *this;
}

CString& CString::operator=(char ch) {
  m_str.assign(1, ch);
  return *this;
}

CString& CString::operator+=(const CString& text) {
  m_str += text.m_str;
  return *this;
}

CString& CString::operator+=(LPCSTR psz) {
  if (psz != nullptr) m_str.append(psz);  // append copes with text from this string
  return *this;
}

CString& CString::operator+=(char ch) {
  m_str.push_back(ch);
  return *this;
}

CString operator+(const CString& a, const CString& b) {
  CString r;
  // Reserving the sum lets both parts be appended with at most one allocation.
  r.m_str.reserve(a.m_str.size() + b.m_str.size());
  r.m_str.append(a.m_str).append(b.m_str);
  return r;
}
CString operator+(const CString& a, LPCTSTR b) {
  const std::string_view bv = ViewOf(b);
  CString r;
  r.m_str.reserve(a.m_str.size() + bv.size());
  r.m_str.append(a.m_str).append(bv);
  return r;
}
CString operator+(LPCTSTR a, const CString& b) {
  const std::string_view av = ViewOf(a);
  CString r;
  r.m_str.reserve(av.size() + b.m_str.size());
  r.m_str.append(av).append(b.m_str);
  return r;
}
CString operator+(const CString& a, char b) {
  CString r(a);
  r.m_str.push_back(b);
  return r;
}
CString operator+(char a, const CString& b) {
  CString r;
  r.m_str.reserve(b.m_str.size() + 1);
  r.m_str.push_back(a);
  r.m_str.append(b.m_str);
  return r;
}
// Reuses the left operand's buffer, so in a + b + c the temporary from a + b takes c directly
// instead of being copied.
CString operator+(CString&& a, const CString& b) {
  a.m_str.append(b.m_str);
  return std::move(a);
}
CString operator+(CString&& a, LPCTSTR b) {
  a.m_str.append(ViewOf(b));
  return std::move(a);
}
CString operator+(CString&& a, char b) {
  a.m_str.push_back(b);
  return std::move(a);
}

// Access.

void CString::Empty() {
  m_str.clear();
  // Clearing alone would keep the capacity; this asks for the memory back.
  m_str.shrink_to_fit();
}

char CString::GetAt(int nIndex) const {
  // An index outside the text, including the length itself, reads as a zero character instead of
  // failing.
  if (nIndex < 0 || nIndex >= GetLength()) return '\0';
  return m_str[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch) {
  // An index outside the text is ignored; the string never grows here.
  if (nIndex >= 0 && nIndex < GetLength()) m_str[static_cast<size_t>(nIndex)] = ch;
}

// Comparison.

int CString::Compare(LPCTSTR psz) const {
  const int r = std::string_view(m_str).compare(ViewOf(psz));
  // Reduces the result to -1, 0 or 1. Bytes compare as unsigned values, so valid UTF-8 sorts by
  // code point.
  return (r > 0) - (r < 0);
}

int CString::CompareNoCase(LPCTSTR psz) const {
  const std::string_view other = ViewOf(psz);
  const size_t n = std::min(m_str.size(), other.size());
  for (size_t i = 0; i < n; ++i) {
    // The unsigned cast keeps bytes above 7F after ASCII even where char is signed, in line with
    // Compare.
    const auto a = static_cast<unsigned char>(FoldAscii(m_str[i]));
    const auto b = static_cast<unsigned char>(FoldAscii(other[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  if (m_str.size() == other.size()) return 0;
  return m_str.size() < other.size() ? -1 : 1;
}

int CString::Collate(LPCTSTR psz) const {
  // Uses the collation order of the current C locale and stops at the first zero byte.
  const int r = std::strcoll(m_str.c_str(), psz != nullptr ? psz : "");
  return (r > 0) - (r < 0);
}

int CString::CollateNoCase(LPCTSTR psz) const {
  // Lowers copies, so both originals stay as they were; letters outside ASCII keep their case.
  CString a(*this), b(psz);
  return a.MakeLower().Collate(b.MakeLower());
}

// Extraction.

CString CString::Mid(int nFirst) const {
  return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const {
  const int length = GetLength();
  // A negative start moves to 0 without shortening the count: on "hello", Mid(-2, 3) gives "hel"
  // and Mid(3, 10) gives "lo". The cut is by bytes and can fall inside a multibyte character.
  nFirst = std::clamp(nFirst, 0, length);
  nCount = std::clamp(nCount, 0, length - nFirst);
  return CString(std::string_view(m_str).substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const {
  return Mid(0, nCount);
}

CString CString::Right(int nCount) const {
  // Clamped before the subtraction, so a count beyond the length yields the whole string rather
  // than a negative start.
  nCount = std::clamp(nCount, 0, GetLength());
  return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(LPCTSTR pszCharSet) const {
  return CString(std::string_view(m_str).substr(0, SpanOf(m_str, ViewOf(pszCharSet), true)));
}

CString CString::SpanExcluding(LPCTSTR pszCharSet) const {
  return CString(std::string_view(m_str).substr(0, SpanOf(m_str, ViewOf(pszCharSet), false)));
}

// iStart carries the position from call to call, starting at 0, and -1 reports the end. With
// "a,,b" and ",", the calls return "a" with iStart 2, then "b" with iStart past the end, then an
// empty string with -1. Runs of delimiters therefore yield no empty tokens.
CString CString::Tokenize(LPCTSTR pszTokens, int& iStart) const {
  if (iStart < 0 || iStart >= GetLength()) {
    iStart = -1;
    return CString();
  }
  const std::string_view rest = std::string_view(m_str).substr(static_cast<size_t>(iStart));
  const std::string_view tokens = ViewOf(pszTokens);
  if (tokens.empty()) {
    // Without delimiters the rest is one token, and the next call reports the end.
    iStart = GetLength();
    return CString(rest);
  }
  const size_t skip = SpanOf(rest, tokens, true);
  // Only delimiters are left, so the end is reported at once instead of an empty token.
  if (skip == rest.size()) {
    iStart = -1;
    return CString();
  }
  const size_t length = SpanOf(rest.substr(skip), tokens, false);
  const size_t tokenEnd = static_cast<size_t>(iStart) + skip + length;
  // Step over the delimiter that ended the token (a whole multibyte character).
  const size_t delimiter = pictavo::utf8::CharLength(std::string_view(m_str).substr(tokenEnd));
  // At the end of the text there is no delimiter to step over; the minimum of 1 still puts iStart
  // past the end.
  iStart = static_cast<int>(tokenEnd + std::max<size_t>(delimiter, 1));
  return CString(rest.substr(skip, length));
}

// Changes in place.

CString& CString::MakeUpper() {
  for (char& c : m_str)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_str) c = FoldAscii(c);
  return *this;
}

CString& CString::MakeReverse() {
  // Reverse the characters, keeping each multibyte sequence in its order.
  std::string reversed(m_str.size(), '\0');
  size_t at = 0;
  size_t out = m_str.size();
  while (at < m_str.size()) {
    const size_t len = pictavo::utf8::CharLength(std::string_view(m_str).substr(at));
    // Fills the result from its end: "aé" (61 C3 A9) puts 61 at offset 2 and then C3 A9 at offset
    // 0.
    out -= len;
    std::memcpy(reversed.data() + out, m_str.data() + at, len);
    at += len;
  }
  m_str.swap(reversed);
  return *this;
}

int CString::Replace(char chOld, char chNew) {
  int count = 0;
  for (char& c : m_str) {
    if (c == chOld) {
      c = chNew;
      ++count;
    }
  }
  return count;
}

int CString::Replace(LPCTSTR pszOld, LPCTSTR pszNew) {
  const std::string_view from = ViewOf(pszOld);
  // An empty search text would match at the same position for ever in the loop below.
  if (from.empty()) return 0;
  const std::string to(ViewOf(pszNew));  // copied: it may point into this string
  std::string result;
  int count = 0;
  size_t at = 0;
  // The search goes on in the original text after each match, so inserted text is not searched
  // again: replacing "a" with "aa" in "aba" gives "aabaa" and a count of 2.
  for (size_t hit; (hit = m_str.find(from, at)) != std::string::npos; at = hit + from.size()) {
    if (count == 0) result.reserve(m_str.size());
    result.append(m_str, at, hit - at).append(to);
    ++count;
  }
  if (count == 0) return 0;
  result.append(m_str, at, std::string::npos);
  m_str.swap(result);
  return count;
}

int CString::Remove(char ch) {
  const auto end = std::remove(m_str.begin(), m_str.end(), ch);
  // std::remove only moves the kept bytes forward; the leftover tail gives the count and is then
  // cut off.
  const int count = static_cast<int>(m_str.end() - end);
  m_str.erase(end, m_str.end());
  return count;
}

int CString::Insert(int nIndex, char ch) {
  // A negative index inserts at the front and one beyond the length at the end.
  nIndex = std::clamp(nIndex, 0, GetLength());
  m_str.insert(static_cast<size_t>(nIndex), 1, ch);
  return GetLength();
}

int CString::Insert(int nIndex, LPCTSTR psz) {
  nIndex = std::clamp(nIndex, 0, GetLength());
  // Copied because psz may point into this string, whose bytes move during the insertion.
  const std::string text(ViewOf(psz));
  m_str.insert(static_cast<size_t>(nIndex), text);
  return GetLength();
}

int CString::Delete(int nIndex, int nCount) {
  nIndex = std::max(nIndex, 0);
  if (nCount > 0 && nIndex < GetLength())
    m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(std::min(nCount, GetLength() - nIndex)));
  return GetLength();
}

CString& CString::Trim() {
  // The right end goes first, leaving fewer bytes for TrimLeft to shift down.
  return TrimRight().TrimLeft();
}
CString& CString::Trim(char chTarget) {
  return TrimRight(chTarget).TrimLeft(chTarget);
}
CString& CString::Trim(LPCTSTR pszTargets) {
  return TrimRight(pszTargets).TrimLeft(pszTargets);
}

CString& CString::TrimLeft() {
  // If only white space is found, the search gives npos, and the minimum turns that into the full
  // length, so everything is erased.
  m_str.erase(0, std::min(m_str.find_first_not_of(kWhitespace), m_str.size()));
  return *this;
}

CString& CString::TrimLeft(char chTarget) {
  m_str.erase(0, std::min(m_str.find_first_not_of(chTarget), m_str.size()));
  return *this;
}

CString& CString::TrimLeft(LPCTSTR pszTargets) {
  m_str.erase(0, SpanOf(m_str, ViewOf(pszTargets), true));
  return *this;
}

CString& CString::TrimRight() {
  const size_t last = m_str.find_last_not_of(kWhitespace);
  m_str.erase(last == std::string::npos ? 0 : last + 1);
  return *this;
}

CString& CString::TrimRight(char chTarget) {
  const size_t last = m_str.find_last_not_of(chTarget);
  m_str.erase(last == std::string::npos ? 0 : last + 1);
  return *this;
}

CString& CString::TrimRight(LPCTSTR pszTargets) {
  // Goes by whole characters, unlike the two versions above, since the caller's set may hold
  // multibyte ones.
  m_str.erase(m_str.size() - TrailingSpanOf(m_str, ViewOf(pszTargets)));
  return *this;
}

// Searching.

int CString::Find(char ch, int nStart) const {
  if (nStart < 0) nStart = 0;
  if (nStart >= GetLength()) return -1;
  const size_t hit = m_str.find(ch, static_cast<size_t>(nStart));
  return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::Find(LPCTSTR pszSub, int nStart) const {
  if (nStart < 0) nStart = 0;
  // A start equal to the length is allowed, unlike in the search for a character, because empty
  // text matches there: finding "" from 5 in "hello" gives 5.
  if (nStart > GetLength()) return -1;
  const size_t hit = m_str.find(ViewOf(pszSub), static_cast<size_t>(nStart));
  return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::ReverseFind(char ch) const {
  const size_t hit = m_str.rfind(ch);
  return hit == std::string::npos ? -1 : static_cast<int>(hit);
}

int CString::FindOneOf(LPCTSTR pszCharSet) const {
  // The span of characters outside the set ends at the first one inside it; a span over the whole
  // text means there is none.
  const size_t at = SpanOf(m_str, ViewOf(pszCharSet), false);
  return at == m_str.size() ? -1 : static_cast<int>(at);
}

// Formatting.

void CString::FormatValues(CFormatText format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::Format(UINT nFormatID, ...) {
  const CCheckedFormat format = CCheckedFormat::FromStringTable(nFormatID);
  // An empty format from the string table leaves the present text unchanged.
  if (format.IsEmpty()) return;
  va_list args;
  va_start(args, nFormatID);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(CFormatText format, va_list args) {
  std::string result;  // formatted aside: arguments may point into this string
  pictavo::AppendFormatV(result, format.GetText(), args);
  m_str.swap(result);
}

void CString::AppendFormatValues(CFormatText format, ...) {
  va_list args;
  va_start(args, format);
  AppendFormatV(format, args);
  va_end(args);
}

void CString::AppendFormatV(CFormatText format, va_list args) {
  // Built aside because arguments may point into this string, which may move as it grows.
  std::string result;
  pictavo::AppendFormatV(result, format.GetText(), args);
  m_str += result;
}

// Buffer access.

LPTSTR CString::GetBuffer() {
  return m_str.data();
}

LPTSTR CString::GetBuffer(int nMinBufLength) {
  // The added bytes are zeros and count towards GetLength until ReleaseBuffer cuts the text. The
  // pointer holds only until the string is next changed.
  if (nMinBufLength > GetLength()) m_str.resize(static_cast<size_t>(nMinBufLength));
  return m_str.data();
}

LPTSTR CString::GetBufferSetLength(int nNewLength) {
  // Sets the exact length, cutting longer text; a negative length counts as 0.
  m_str.resize(static_cast<size_t>(std::max(nNewLength, 0)));
  return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength) {
  // A negative length cuts at the first zero byte: after GetBuffer(260) and writing "abc" with its
  // zero, the length becomes 3. The search is bounded, so a buffer filled without a zero keeps its
  // full length. An explicit length can only shorten.
  if (nNewLength < 0)
    m_str.resize(strnlen(m_str.c_str(), m_str.size()));
  else
    m_str.resize(std::min(static_cast<size_t>(nNewLength), m_str.size()));
}

BOOL CString::LoadString(UINT nID) {
  // Read once, so the null test and the call use the same loader even if another thread replaces
  // it meanwhile.
  const pictavo::StringResourceLoader loader = g_stringLoader.load();
  std::string text;
  // The loader fills a local string, so a failed lookup leaves the current text untouched.
  if (loader == nullptr || !loader(nID, text)) return FALSE;
  m_str = std::move(text);
  return TRUE;
}
