/*
 * Reduces the typed exchanges to the few primitives a concrete store implements, and drives a
 * record through open, exchange and close. Save and Load open the store, run the record's
 * Exchange, which hands the values back to the store by name, and close it again. A nested record
 * or an array element takes the same path through a child from CreateSubStore. Arrays keep state
 * between calls: a begin call puts the array's child store in m_pArrayStore, item calls take their
 * own children from it, and the end call closes and releases it, so a store has one array open at
 * a time.
 */
#include "services/SettingsStore.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The typed wrappers: the primitive works on a temporary, and only a successful read reaches the
// caller's variable.
template <class Primitive, class Value, class Exchange>
bool ThroughPrimitive(Value& value, bool bWrite, Exchange exchange) {
  Primitive temporary = static_cast<Primitive>(value);
  if (!exchange(temporary)) return false;
  // Only a read assigns back, so a primitive that alters its temporary during a write cannot
  // change the caller's variable.
  if (!bWrite) value = static_cast<Value>(temporary);
  return true;
}

// The first read offers this many bytes; a longer value is read again at its size.
constexpr DWORD kFirstStringBuffer = 128;

}  // namespace

CSettingsStore::CSettingsStore() {
  std::memset(m_szItemName, 0, sizeof m_szItemName);
}

CSettingsStore::~CSettingsStore() = default;

// The open and close steps succeed by default, for a medium that needs neither. Load and Save
// count a false from them as failure of the whole record.
bool CSettingsStore::OpenForWrite() {
  return true;
}
bool CSettingsStore::CloseAfterWrite() {
  return true;
}
bool CSettingsStore::OpenForRead() {
  return true;
}
bool CSettingsStore::CloseAfterRead() {
  return true;
}

bool CSettingsStore::ExchangeString(LPCTSTR lpszName, CString& value, bool bWrite) {
  if (bWrite) {
    // The characters without their terminator.
    DWORD nBytes = static_cast<DWORD>(value.GetLength());
    return ExchangeRawString(lpszName, const_cast<LPTSTR>(value.GetString()), nBytes, true);
  }
  // A value of 300 bytes fails here with nBytes set to 300, which is above 128, so the buffer
  // grows to 300 and the second read fetches it. If the value has grown again by then, that read
  // fails and the caller's string stays as it was.
  std::vector<char> buffer(kFirstStringBuffer);
  DWORD nBytes = kFirstStringBuffer;
  if (!ExchangeRawString(lpszName, buffer.data(), nBytes, false)) {
    // Only a buffer that was too small is worth a second try; the size needed came back.
    if (nBytes <= kFirstStringBuffer) return false;
    buffer.assign(nBytes, '\0');
    if (!ExchangeRawString(lpszName, buffer.data(), nBytes, false)) return false;
  }
  // The value may be stored with or without a terminator: the text ends at the first NUL, or at
  // the last byte read when there is none. The minimum keeps the search inside the buffer, and a
  // value of 0 bytes gives an empty string.
  const size_t available = std::min<size_t>(nBytes, buffer.size());
  const void* nul = std::memchr(buffer.data(), '\0', available);
  const size_t length = nul != nullptr ? static_cast<const char*>(nul) - buffer.data() : available;
  value = CString(buffer.data(), static_cast<int>(length));
  return true;
}

// The child is not opened here, because the record's own Save or Load opens and closes it. It is
// freed on return, so a record must not keep a pointer to it.
bool CSettingsStore::ExchangeRecord(LPCTSTR lpszName, CSettingsRecord& record, bool bWrite) {
  std::unique_ptr<CSettingsStore> child(CreateSubStore(lpszName));
  if (!child) return false;
  return bWrite ? record.Save(*child) : record.Load(*child);
}

bool CSettingsStore::ExchangeFloat(LPCTSTR lpszName, float& value, bool bWrite) {
  return ThroughPrimitive<double>(value, bWrite,
                                  [&](double& v) { return ExchangeDouble(lpszName, v, bWrite); });
}

// The 64-bit values have no primitive of their own and travel as 8 raw bytes in the machine's byte
// order. The read fills the temporary, so a partly filled buffer never reaches the caller.
bool CSettingsStore::ExchangeInt64(LPCTSTR lpszName, int64_t& value, bool bWrite) {
  return ThroughPrimitive<int64_t>(
      value, bWrite, [&](int64_t& v) { return ExchangeBinary(lpszName, &v, sizeof v, bWrite); });
}

bool CSettingsStore::ExchangeUInt64(LPCTSTR lpszName, uint64_t& value, bool bWrite) {
  return ThroughPrimitive<uint64_t>(
      value, bWrite, [&](uint64_t& v) { return ExchangeBinary(lpszName, &v, sizeof v, bWrite); });
}

bool CSettingsStore::ExchangeUChar(LPCTSTR lpszName, unsigned char& value, bool bWrite) {
  return ThroughPrimitive<DWORD>(value, bWrite, [&](DWORD& v) { return ExchangeDword(lpszName, v, bWrite); });
}

// The detour gives one stored form whether plain char is signed or not: the byte 0xFF is written
// as -1, never as 255.
bool CSettingsStore::ExchangeChar(LPCTSTR lpszName, char& value, bool bWrite) {
  // Sign-extended: the char goes through a signed char first.
  signed char narrow = static_cast<signed char>(value);
  const bool ok =
      ThroughPrimitive<LONG>(narrow, bWrite, [&](LONG& v) { return ExchangeLong(lpszName, v, bWrite); });
  if (ok && !bWrite) value = static_cast<char>(narrow);
  return ok;
}

bool CSettingsStore::ExchangeUShort(LPCTSTR lpszName, unsigned short& value, bool bWrite) {
  return ThroughPrimitive<DWORD>(value, bWrite, [&](DWORD& v) { return ExchangeDword(lpszName, v, bWrite); });
}

bool CSettingsStore::ExchangeShort(LPCTSTR lpszName, short& value, bool bWrite) {
  return ThroughPrimitive<LONG>(value, bWrite, [&](LONG& v) { return ExchangeLong(lpszName, v, bWrite); });
}

bool CSettingsStore::ExchangeUInt(LPCTSTR lpszName, unsigned int& value, bool bWrite) {
  return ThroughPrimitive<DWORD>(value, bWrite, [&](DWORD& v) { return ExchangeDword(lpszName, v, bWrite); });
}

bool CSettingsStore::ExchangeInt(LPCTSTR lpszName, int& value, bool bWrite) {
  return ThroughPrimitive<LONG>(value, bWrite, [&](LONG& v) { return ExchangeLong(lpszName, v, bWrite); });
}

// The array store stays in place when this returns false after creating it, for instance when the
// count cannot be read, and EndArray then closes and releases it. An nCount of -1 is refused
// before the store is opened, also on a read, so the caller must set the variable beforehand.
bool CSettingsStore::BeginArray(LPCTSTR lpszName, int& nCount, bool bWrite) {
  m_pArrayStore.reset(CreateSubStore(lpszName));
  if (!m_pArrayStore || nCount == -1) return false;
  if (bWrite)
    m_pArrayStore->OpenForWrite();
  else
    m_pArrayStore->OpenForRead();
  unsigned int count = static_cast<unsigned int>(nCount);
  if (!m_pArrayStore->ExchangeUInt("Count", count, bWrite)) return false;
  nCount = static_cast<int>(count);
  return true;
}

bool CSettingsStore::ExchangeArrayItem(int nIndex, CSettingsRecord& record, bool bWrite) {
  if (!m_pArrayStore) return false;
  char name[16];
  std::snprintf(name, sizeof name, "%d", nIndex);
  std::unique_ptr<CSettingsStore> child(m_pArrayStore->CreateSubStore(name));
  if (!child) return false;
  return bWrite ? record.Save(*child) : record.Load(*child);
}

// Reports only whether an array was begun; the result of closing is not passed on. EndArrayChecked
// returns that result instead.
bool CSettingsStore::EndArray(bool bWrite) {
  if (!m_pArrayStore) return false;
  if (bWrite)
    m_pArrayStore->CloseAfterWrite();
  else
    m_pArrayStore->CloseAfterRead();
  m_pArrayStore.reset();
  return true;
}

// Unlike BeginArray, this closes and releases the array store itself when the count fails. When
// only the open step reported failure, it returns false with nCount exchanged and the store kept
// for EndArrayChecked.
bool CSettingsStore::BeginArrayChecked(LPCTSTR lpszName, int& nCount, bool bWrite) {
  m_pArrayStore.reset(CreateSubStore(lpszName));
  if (!m_pArrayStore) return false;
  const bool opened = bWrite ? m_pArrayStore->OpenForWrite() : m_pArrayStore->OpenForRead();
  unsigned int count = static_cast<unsigned int>(nCount);
  if (!m_pArrayStore->ExchangeUInt("Count", count, bWrite)) {
    if (bWrite)
      m_pArrayStore->CloseAfterWrite();
    else
      m_pArrayStore->CloseAfterRead();
    m_pArrayStore.reset();
    return false;
  }
  nCount = static_cast<int>(count);
  return opened;
}

bool CSettingsStore::GetArrayItemName(int nIndex, int nUnused, LPCTSTR& lpszName) {
  // "Item.2147483647" is 15 characters, so with its terminator the largest index exactly fills the
  // 16 bytes.
  std::snprintf(m_szItemName, sizeof m_szItemName, "Item.%i", nIndex);
  lpszName = m_szItemName;
  return true;
}

bool CSettingsStore::EndArrayChecked(bool bWrite) {
  if (!m_pArrayStore) return false;
  const bool closed = bWrite ? m_pArrayStore->CloseAfterWrite() : m_pArrayStore->CloseAfterRead();
  m_pArrayStore.reset();
  return closed;
}

// OnBeginLoad and OnEndLoad run even when the store did not open, so a record can rely on the
// pair. Exchange is skipped then, but the close call is still made. It stands on its own line
// because joined with && it would be skipped after a failed exchange.
bool CSettingsRecord::Load(CSettingsStore& store) {
  const bool opened = store.OpenForRead();
  OnBeginLoad(opened);
  const bool ok = opened && Exchange(store.ContinueOnFailure(), store, false, false);
  const bool closed = store.CloseAfterRead();
  const bool result = ok && closed;
  OnEndLoad(result);
  return result;
}

bool CSettingsRecord::Save(CSettingsStore& store) {
  const bool opened = store.OpenForWrite();
  OnBeginSave(opened);
  const bool ok = opened && Exchange(store.ContinueOnFailure(), store, true, false);
  const bool closed = store.CloseAfterWrite();
  const bool result = ok && closed;
  OnEndSave(result);
  return result;
}
