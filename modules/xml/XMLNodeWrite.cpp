/*
 * Builds an XML document in a buffer of the calling thread and writes it out only if it is well
 * nested. A node's start tag goes in at Flush and its end tag at destruction; in between the node
 * sits on the `open` stack, which shows whether nodes close in the right order. The count of
 * flushed nodes tells a destructor whether the node had children, and the generation number
 * whether the document it belongs to is still the current one. Mistakes do not stop the building:
 * they mark the document as spoiled, and CheckWritable refuses it at the end.
 */
#include "modules/xml/XMLNodeWrite.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "modules/xml/XmlEscape.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileIo.h"
#include "platform/kernel/FileSystem.h"

thread_local HANDLE CWyxXMLNodeWrite::m_hanldeXMLWriteFile = nullptr;
thread_local FILE* CWyxXMLNodeWrite::m_pXMLWriteFile = nullptr;

namespace {

struct WriterState {
  std::string buffer;
  DWORD spoiled = ERROR_SUCCESS;              // why the document can no longer be written
  bool tagOpen = false;                       // the last start tag still lacks its '>' (it may become "/>")
  size_t nodes = 0;                           // nodes flushed since InitBuffer
  bool hasRoot = false;                       // a top-level element was written
  std::vector<const CWyxXMLNodeWrite*> open;  // flushed nodes not yet closed, innermost last
};

thread_local WriterState t_writer;     // the calling thread's document
thread_local size_t t_generation = 0;  // counts InitBuffer calls: a node of an older document is ignored

bool IsNameStart(unsigned char c) {
  // Bytes from 0x80 up belong to multi-byte UTF-8 characters and are all let through. The
  // parameter must be unsigned, since a signed char would make them negative.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsValidName(std::string_view name) {
  if (name.empty() || !IsNameStart(static_cast<unsigned char>(name.front()))) return false;
  return std::all_of(name.begin(), name.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
  });
}

void AppendIndent(std::string& out, int level) {
  // The clamp keeps a negative level from turning into a huge size_t and caps the indent at 128
  // spaces.
  out.append(static_cast<size_t>(std::clamp(level, 0, 64)) * 2, ' ');
}

void CloseOpenTag() {
  if (t_writer.tagOpen) {
    t_writer.buffer += '>';
    t_writer.tagOpen = false;
  }
}

void Spoil(DWORD why) {
  // The first reason is kept, so the caller learns the original mistake and not one that followed
  // from it.
  if (t_writer.spoiled == ERROR_SUCCESS) t_writer.spoiled = why;
}

// A document with a bad name or with elements still open would not be well-formed.
bool CheckWritable() {
  DWORD why = t_writer.spoiled;
  // Open nodes are reported but not recorded as spoiling: the same document can be written once
  // they are destroyed.
  if (why == ERROR_SUCCESS && !t_writer.open.empty()) why = ERROR_INVALID_DATA;
  if (why == ERROR_SUCCESS) return true;
  SetLastError(why);
  return false;
}

}  // namespace

void CWyxXMLNodeWrite::InitBuffer() {
  t_writer = WriterState{};
  // The counter lives outside WriterState so that the reset does not rewind it. Nodes flushed
  // earlier now mismatch, and their destructors leave the new buffer alone.
  ++t_generation;
}

// XML allows the declaration only at the very start, so call this right after InitBuffer, before
// any node is flushed.
void CWyxXMLNodeWrite::FillXMLFileHeader() {
  CloseOpenTag();
  if (!t_writer.buffer.empty()) t_writer.buffer += '\n';
  t_writer.buffer += R"(<?xml version="1.0" encoding="UTF-8"?>)";
}

CString CWyxXMLNodeWrite::GetBufferText() {
  return CString(t_writer.buffer);
}

BOOL CWyxXMLNodeWrite::WriteHandleFile() {
  if (!CheckWritable()) return FALSE;
  // The last line feed goes into a copy, so the buffer can be written again with the same result.
  const std::string text = t_writer.buffer + '\n';
  if (m_hanldeXMLWriteFile && m_hanldeXMLWriteFile != INVALID_HANDLE_VALUE) {
    size_t done = 0;
    while (done < text.size()) {
      DWORD written = 0;
      // WriteFile takes a 32-bit count, so the text goes out in pieces of at most 1 GiB; `done`
      // also covers writes that take less than asked.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 30));
      if (!WriteFile(m_hanldeXMLWriteFile, text.data() + done, chunk, &written, nullptr)) return FALSE;
      // Without this check, a write that succeeds with zero bytes would loop forever.
      if (written == 0) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
      }
      done += written;
    }
    return TRUE;
  }
  if (m_pXMLWriteFile) {
    // The flush brings out errors that stdio buffering would otherwise hide until later.
    if (std::fwrite(text.data(), 1, text.size(), m_pXMLWriteFile) != text.size() ||
        std::fflush(m_pXMLWriteFile) != 0)
      return pictavo::FailWithErrno();
    return TRUE;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

BOOL CWyxXMLNodeWrite::WriteBufferToFile(LPCTSTR lpszPath) {
  if (!CheckWritable()) return FALSE;
  if (!lpszPath || !*lpszPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD error = pictavo::WriteFileAtomically(lpszPath, t_writer.buffer + '\n');
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

CWyxXMLNodeWrite::CWyxXMLNodeWrite(int nLevel, LPCTSTR lpszName, LPCTSTR lpszValue)
    : m_nLevel(nLevel), m_name(lpszName ? lpszName : ""), m_value(lpszValue ? lpszValue : "") {
  // A null name has become an empty one and spoils the document as well, already at construction.
  if (!IsValidName(m_name)) Spoil(ERROR_INVALID_NAME);
}

CWyxXMLNodeWrite::~CWyxXMLNodeWrite() {
  // A node never flushed is written whole here, so it lands where it is destroyed, not where it
  // was created.
  if (!m_flushed) Flush();
  if (m_generation != t_generation) return;
  if (t_writer.open.empty() || t_writer.open.back() != this) {
    // Closed before a node nested in it: the end tags would cross.
    Spoil(ERROR_INVALID_DATA);
    // The pointer must leave the stack even in this case, or it would dangle there.
    std::erase(t_writer.open, this);
    return;
  }
  t_writer.open.pop_back();
  std::string& out = t_writer.buffer;
  // Equal counts mean nothing was flushed after this node. With a root (1) and one child (2), the
  // child sees 2 == 2 and closes on its line; the root sees 2 against 1 and gets a line of its
  // own.
  if (t_writer.nodes == m_serial) {
    // No child since the start tag: close on the same line.
    if (t_writer.tagOpen) {
      out += "/>";
      t_writer.tagOpen = false;
    } else {
      out += "</" + m_name + ">";
    }
    return;
  }
  CloseOpenTag();
  out += '\n';
  AppendIndent(out, m_nLevel);
  out += "</" + m_name + ">";
}

BOOL CWyxXMLNodeWrite::AddAttribute(LPCTSTR lpszName, LPCTSTR lpszValue) {
  // A late call is only refused; a bad or repeated name below also spoils the document.
  if (m_flushed) return FALSE;
  std::string name = lpszName ? lpszName : "";
  const bool repeated = std::any_of(m_attributes.begin(), m_attributes.end(),
                                    [&name](const auto& attribute) { return attribute.first == name; });
  if (!IsValidName(name) || repeated) {
    Spoil(ERROR_INVALID_NAME);
    return FALSE;
  }
  m_attributes.emplace_back(std::move(name), lpszValue ? lpszValue : "");
  return TRUE;
}

BOOL CWyxXMLNodeWrite::AddAttribute(LPCTSTR lpszName, int nValue) {
  return AddAttribute(lpszName, std::to_string(nValue).c_str());
}

BOOL CWyxXMLNodeWrite::SetValue(LPCTSTR lpszValue) {
  if (m_flushed) return FALSE;
  m_value = lpszValue ? lpszValue : "";
  return TRUE;
}

BOOL CWyxXMLNodeWrite::Flush() {
  if (m_flushed) return FALSE;
  m_flushed = true;
  // With no node open this one is at top level, whatever its m_nLevel says; the level sets only
  // the indent.
  if (t_writer.open.empty()) {
    if (t_writer.hasRoot) Spoil(ERROR_INVALID_DATA);  // a second root element
    t_writer.hasRoot = true;
  }
  std::string& out = t_writer.buffer;
  // Completes the parent's start tag, which can no longer become "/>" now that it has a child.
  CloseOpenTag();
  if (!out.empty()) out += '\n';
  AppendIndent(out, m_nLevel);
  out += '<';
  out += m_name;
  for (const auto& [name, value] : m_attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    pictavo::xml::AppendEscaped(out, value, /*inAttribute=*/true);
    out += '"';
  }
  if (m_value.empty()) {
    // The '>' waits until a child, or the destructor, shows which ending fits.
    t_writer.tagOpen = true;
  } else {
    out += '>';
    pictavo::xml::AppendEscaped(out, m_value, /*inAttribute=*/false);
  }
  // The count is raised first, so the serial includes this node itself, as the comparison in the
  // destructor expects.
  m_serial = ++t_writer.nodes;
  m_generation = t_generation;
  t_writer.open.push_back(this);
  return TRUE;
}
