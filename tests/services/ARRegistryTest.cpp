/*
 * Pins down the registry wrapper CARRegistry from both sides: what its typed readers give back,
 * and the raw bytes and value type that its writers leave in the registry. Writer() and Reader()
 * open "General" through two separate fixture holders, one writable and one read-only. The usual
 * path is to write, close the writing object, then compare raw bytes through Stored() or read the
 * values back through the second object. Damaged or foreign values are planted raw, past the
 * wrapper, to check what a failed read leaves in its output.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/Archive.h"
#include "services/ARRegistry.h"
#include "tests/shell/ShellTestSupport.h"

using namespace shelltest;

namespace {

// A small persistent class for the object values.
class CTestMark : public CObject {
  // Supplies the runtime class that ReadObjectPtr and ReadObList need to create the object from
  // the name in the archive.
  DECLARE_SERIAL(CTestMark)

 public:
  // Creating an object from an archive needs a constructor without arguments; Serialize then fills
  // in the value.
  CTestMark() = default;
  explicit CTestMark(WORD value) : m_value(value) {}
  // Writes the two bytes of m_value and nothing else, so 0xBEEF is stored as EF BE wherever the
  // tests expect an object's contents.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_value;
    else
      ar >> m_value;
  }
  WORD m_value = 0;
};
// Schema 1 and the nine-letter class name end up in the stored bytes, so changing either one
// breaks objectHeader in the container test.
IMPLEMENT_SERIAL(CTestMark, CObject, 1)

const std::string kGeneral = kAppKey + "\\General";

// Gives the tests a writing and a reading object on the same key, each in its own holder. A holder
// keeps its first object and that object's flags, so one holder could not serve for both.
class ARRegistryTest : public RegistryFixture {
 protected:
  // A writable object with "General" open.
  CARRegistry* Writer() {
    // The first argument asks for admin mode and the second for read-only, as
    // SecondCreateReturnsTheFirstObject shows.
    CARRegistry* registry = m_writer.Create(FALSE, FALSE);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns a pointer.
    EXPECT_TRUE(registry->CreateKey("General"));
    return registry;
  }
  CARRegistry* Reader() {
    CARRegistry* registry = m_reader.Create(FALSE, TRUE);
    EXPECT_TRUE(registry->Open("General"));
    return registry;
  }
  // Fetches a value past CARRegistry, so that a mistake made alike in writing and reading still
  // shows up. The type is checked too; containers, points, rectangles and objects are all expected
  // as REG_BINARY.
  Bytes Stored(const char* name, DWORD expectedType = REG_BINARY) {
    DWORD type = 0;
    Bytes data;
    EXPECT_TRUE(QueryRaw(kGeneral, name, type, data)) << name;
    EXPECT_EQ(type, expectedType) << name;
    return data;
  }

  // Members rather than locals, so that a test can still close the writer through m_pRegistry
  // after Writer() has returned.
  CARRegistrySP m_writer;
  CARRegistrySP m_reader;
};

}  // namespace

TEST_F(ARRegistryTest, RelativePathsResolveBelowTheApplicationKey) {
  struct Case {
    const char* registryKey;
    const char* path;
    BOOL absolute;
    const char* resolved;
  };
  // Exactly one trailing backslash is dropped: a path ending in two keeps one. A registry key such
  // as "Maker" goes between Software and the application name. An absolute path gets no prefix but
  // loses its trailing backslash as well.
  const Case cases[] = {
      {"", "Transition", FALSE, "Software\\Talvane Pictavo\\Transition"},
      {"", "General\\", FALSE, "Software\\Talvane Pictavo\\General"},
      {"", "General\\\\", FALSE, "Software\\Talvane Pictavo\\General\\"},
      {"Maker", "Settings", FALSE, "Software\\Maker\\Talvane Pictavo\\Settings"},
      {"", "Software\\Other\\Key\\", TRUE, "Software\\Other\\Key"},
  };
  for (const Case& c : cases) {
    SetRegistryApplication(c.registryKey, "Talvane Pictavo");
    CARRegistrySP creator(c.absolute);
    EXPECT_EQ(creator.Create(FALSE, TRUE)->ResolvePath(c.path), CString(c.resolved)) << c.path;
  }
  // The application name is set by a free function, outside any object, so a case added at the end
  // with another registry key could carry over into later tests.
  SetRegistryApplication("", "Talvane Pictavo");
}

TEST_F(ARRegistryTest, OpenWithTrailingBackslashOpensTheSameKey) {
  Writer()->WriteInt("Probe", 7);
  // The pointer from Writer() was not kept, so the object is closed through its holder before
  // another one opens the key.
  m_writer.m_pRegistry->Close();
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, TRUE);
  ASSERT_TRUE(registry->Open("General\\"));
  int value = 0;
  EXPECT_TRUE(registry->ReadInt("Probe", value));
  EXPECT_EQ(value, 7);
}

TEST_F(ARRegistryTest, FailedOpenLeavesTheRootCurrent) {
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, TRUE);
  EXPECT_FALSE(registry->Open("Missing"));
  // A failed Open leaves the root as the current key, neither null nor the application key.
  EXPECT_EQ(registry->GetCurrentKey(), HKEY_CURRENT_USER);
  // Open must not create the key it fails to find; that is left to CreateKey.
  EXPECT_FALSE(KeyExists(kAppKey + "\\Missing"));
}

TEST_F(ARRegistryTest, SecondCreateReturnsTheFirstObject) {
  CARRegistrySP creator;
  CARRegistry* first = creator.Create(FALSE, TRUE);
  // Asks for the opposite of the first call in both flags. The arguments are ignored because the
  // object exists already, so it stays read-only and without admin mode.
  CARRegistry* second = creator.Create(TRUE, FALSE);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(second->m_bReadOnly);
  EXPECT_FALSE(second->m_bAdmin);
  EXPECT_EQ(second->GetCurrentKey(), HKEY_CURRENT_USER);
}

TEST_F(ARRegistryTest, PlainValuesKeepTheirStoredForms) {
  CARRegistry* registry = Writer();
  ASSERT_TRUE(registry->WriteString("Text", "Rome"));
  ASSERT_TRUE(registry->WriteString("Empty", ""));
  ASSERT_TRUE(registry->WriteDword("Colour", 0x00C0FFEE));
  ASSERT_TRUE(registry->WriteInt("Negative", -2));
  const BYTE raw[] = {0, 1, 0xFF};
  ASSERT_TRUE(registry->WriteBinary("Raw", raw, sizeof raw));
  registry->Close();

  // The explicit length 5 brings the terminating NUL into the comparison; a view made from the
  // literal alone would stop before it. An empty string is therefore one byte, not none.
  EXPECT_EQ(Stored("Text", REG_SZ), B(std::string_view("Rome\0", 5)));
  EXPECT_EQ(Stored("Empty", REG_SZ), B(std::string_view("\0", 1)));
  // Numbers are stored lowest byte first: 0x00C0FFEE becomes EE FF C0 00, and -2, which is
  // 0xFFFFFFFE, becomes FE FF FF FF.
  EXPECT_EQ(Stored("Colour", REG_DWORD), (Bytes{0xEE, 0xFF, 0xC0, 0x00}));
  EXPECT_EQ(Stored("Negative", REG_DWORD), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Stored("Raw"), (Bytes{0, 1, 0xFF}));

  CARRegistry* reader = Reader();
  CString text("x");
  EXPECT_TRUE(reader->ReadString("Text", text));
  EXPECT_EQ(text, "Rome");
  // text still holds "Rome" here, so this also shows that an empty stored string replaces the old
  // contents.
  EXPECT_TRUE(reader->ReadString("Empty", text));
  EXPECT_EQ(text, "");
  int negative = 0;
  EXPECT_TRUE(reader->ReadInt("Negative", negative));
  EXPECT_EQ(negative, -2);
}

TEST_F(ARRegistryTest, ContainersAreArchivesByteForByte) {
  CARRegistry* registry = Writer();
  CStringArray strings;
  strings.Add("ab");
  strings.Add("");
  ASSERT_TRUE(registry->WriteStringArray("Strings", strings));
  CStringList list;
  list.AddTail("x");
  ASSERT_TRUE(registry->WriteStringList("List", list));
  CByteArray bytes;
  bytes.Add(7);
  bytes.Add(9);
  ASSERT_TRUE(registry->WriteByteArray("Bytes", bytes));
  CDWordArray dwords;
  dwords.Add(0x01020304);
  ASSERT_TRUE(registry->WriteDWordArray("Dwords", dwords));
  CWordArray words;
  words.Add(0x0102);
  words.Add(0xFFFF);
  ASSERT_TRUE(registry->WriteWordArray("Words", words));
  POINT point{-1, 2};
  ASSERT_TRUE(registry->WritePoint("Point", &point));
  RECT rect{1, 2, 300, -4};
  ASSERT_TRUE(registry->WriteRect("Rect", &rect));
  CTestMark mark(0xBEEF);
  // WriteObject stores only what Serialize writes, while WriteObjectPtr puts the class header in
  // front. That is why ReadObject needs an existing object of the right class and ReadObjectPtr
  // can make one.
  ASSERT_TRUE(registry->WriteObject("Object", mark));
  ASSERT_TRUE(registry->WriteObjectPtr("ObjectPtr", &mark));
  CObList objects;
  objects.AddTail(&mark);
  // The same pointer goes in twice to force a back reference in the archive.
  objects.AddTail(&mark);
  ASSERT_TRUE(registry->WriteObList("Objects", objects));
  // mark lives on the stack, so the pointers are only dropped and the object is not deleted.
  objects.RemoveAll();
  registry->Close();

  struct Case {
    const char* name;
    Bytes bytes;
  };
  // Counts are 16 bits, strings a length byte and their characters; objects carry their class
  // (0xFFFF, schema, name length, name) the first time, then its tag (0x8001), then the object
  // itself is referenced by index (2).
  const Bytes objectHeader = {0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00, 'C', 'T',
                              'e',  's',  't',  'M',  'a',  'r',  'k'};
  Bytes objectPtr = objectHeader;
  objectPtr.insert(objectPtr.end(), {0xEF, 0xBE});
  // Count 2, then the class header and EF BE for the first entry. The class takes index 1 and the
  // object index 2, so the second entry is just 02 00. The class tag 0x8001 would appear only for
  // a second, different object.
  Bytes objectList = {0x02, 0x00};
  objectList.insert(objectList.end(), objectHeader.begin(), objectHeader.end());
  objectList.insert(objectList.end(), {0xEF, 0xBE, 0x02, 0x00});
  // A point is a count of five and five DWORDs: x, y and three zeros, 22 bytes in all. A rectangle
  // has no count, just left, top, right and bottom in 16 bytes: 300 is 0x12C and gives 2C 01 00
  // 00, and -4 gives FC FF FF FF.
  const Case cases[] = {
      {"Strings", {0x02, 0x00, 0x02, 'a', 'b', 0x00}},
      {"List", {0x01, 0x00, 0x01, 'x'}},
      {"Bytes", {0x02, 0x00, 0x07, 0x09}},
      {"Dwords", {0x01, 0x00, 0x04, 0x03, 0x02, 0x01}},
      {"Words", {0x02, 0x00, 0x00, 0x00, 0x02, 0x01, 0xFF, 0xFF}},
      {"Point", {0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"Rect", {1, 0, 0, 0, 2, 0, 0, 0, 0x2C, 0x01, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF}},
      {"Object", {0xEF, 0xBE}},
      {"ObjectPtr", objectPtr},
      {"Objects", objectList},
  };
  for (const Case& c : cases) EXPECT_EQ(Stored(c.name), c.bytes) << c.name;

  CARRegistry* reader = Reader();
  CStringArray readStrings;
  // Filled beforehand to show that the read replaces the contents instead of appending; the list
  // below does the same.
  readStrings.Add("old");
  ASSERT_TRUE(reader->ReadStringArray("Strings", readStrings));
  ASSERT_EQ(readStrings.GetSize(), 2);
  EXPECT_EQ(readStrings[0], "ab");
  EXPECT_EQ(readStrings[1], "");
  CStringList readList;
  readList.AddTail("old");
  ASSERT_TRUE(reader->ReadStringList("List", readList));
  ASSERT_EQ(readList.GetCount(), 1);
  EXPECT_EQ(readList.GetHead(), "x");
  CWordArray readWords;
  ASSERT_TRUE(reader->ReadWordArray("Words", readWords));
  ASSERT_EQ(readWords.GetSize(), 2);
  EXPECT_EQ(readWords[1], 0xFFFF);
  POINT readPoint{};
  ASSERT_TRUE(reader->ReadPoint("Point", &readPoint));
  EXPECT_EQ(readPoint.x, -1);
  EXPECT_EQ(readPoint.y, 2);
  RECT readRect{};
  ASSERT_TRUE(reader->ReadRect("Rect", &readRect));
  EXPECT_EQ(readRect.right, 300);
  EXPECT_EQ(readRect.bottom, -4);
  CTestMark readMark;
  ASSERT_TRUE(reader->ReadObject("Object", readMark));
  EXPECT_EQ(readMark.m_value, 0xBEEF);
  CObject* created = nullptr;
  ASSERT_TRUE(reader->ReadObjectPtr("ObjectPtr", created));
  ASSERT_NE(created, nullptr);
  ASSERT_TRUE(created->IsKindOf(RUNTIME_CLASS(CTestMark)));
  EXPECT_EQ(static_cast<CTestMark*>(created)->m_value, 0xBEEF);
  // ReadObjectPtr creates the object and leaves it to the caller to delete.
  delete created;
  CObList readObjects;
  readObjects.AddTail(new CTestMark(1));  // deleted by the read
  ASSERT_TRUE(reader->ReadObList("Objects", readObjects));
  ASSERT_EQ(readObjects.GetCount(), 2);
  EXPECT_EQ(readObjects.GetHead(), readObjects.GetTail());  // one object, referenced twice
  // Both entries are the same pointer, so it is deleted once; deleting per entry would free it
  // twice. RemoveAll then drops the dangling pointers.
  delete readObjects.GetHead();
  readObjects.RemoveAll();
}

TEST_F(ARRegistryTest, LongStringArraysUseSixteenBitLengths) {
  CStringArray strings;
  // 300 strings of 300 characters push both the count and each length past one byte. The letter
  // changes with i, so neighbouring strings differ and a misplaced one is noticed.
  for (int i = 0; i < 300; ++i) strings.Add(CString(static_cast<char>('a' + i % 26), 300));
  ASSERT_TRUE(Writer()->WriteStringArray("Long", strings));
  m_writer.m_pRegistry->Close();

  const Bytes stored = Stored("Long");
  // Two bytes of count, then for each string three bytes of length and 300 characters: 2 + 300 *
  // 303 = 90902 bytes.
  ASSERT_EQ(stored.size(), 2u + 300u * (3u + 300u));
  // 2C 01 is the count 300. FF in place of a length byte announces a 16-bit length, which is again
  // 2C 01.
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 5), (Bytes{0x2C, 0x01, 0xFF, 0x2C, 0x01}));

  CStringArray back;
  ASSERT_TRUE(Reader()->ReadStringArray("Long", back));
  ASSERT_EQ(back.GetSize(), 300);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(back[i], strings[i]) << i;
}

TEST_F(ARRegistryTest, ReadersWithDefaults) {
  SetString(kGeneral, "Short", "ab");   // 3 bytes with the NUL
  SetString(kGeneral, "Long", "abcd");  // 5 bytes: too long for a DWORD
  SetRaw(kGeneral, "Text", REG_SZ, B("no terminator"));
  // The length is given so that the NUL in the middle and the text after it are stored; the reader
  // must stop at that NUL.
  SetRaw(kGeneral, "Cut", REG_SZ, B(std::string_view("one\0two", 7)));
  SetString(kGeneral, "NotAPoint", "1,2");
  CARRegistry* reader = Reader();

  DWORD dword = 5;
  // The Or readers return FALSE for a fallback and still set the output. The 5 put in beforehand
  // tells 42 apart from a variable left alone.
  EXPECT_FALSE(reader->ReadDwordOr("Missing", dword, 42));
  EXPECT_EQ(dword, 42u);
  // A number is exactly four bytes: a shorter value is not one either.
  dword = 5;
  EXPECT_FALSE(reader->ReadDwordOr("Short", dword, 42));
  EXPECT_EQ(dword, 42u);
  dword = 5;
  EXPECT_FALSE(reader->ReadDwordOr("Long", dword, 42));
  EXPECT_EQ(dword, 42u);
  int number = 5;
  EXPECT_FALSE(reader->ReadInt("Missing", number));
  EXPECT_EQ(number, 5);  // the plain reader leaves it

  CString text("keep");
  EXPECT_TRUE(reader->ReadString("Text", text));
  EXPECT_EQ(text, "no terminator");
  EXPECT_TRUE(reader->ReadString("Cut", text));
  EXPECT_EQ(text, "one");
  // Unlike ReadInt, which leaves the number alone, ReadString empties the text when the value is
  // missing.
  EXPECT_FALSE(reader->ReadString("Missing", text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(reader->ReadStringOr("Missing", text, "fallback"));
  EXPECT_EQ(text, "fallback");

  POINT point{3, 4};
  const POINT fallback{9, 9};
  EXPECT_FALSE(reader->ReadPointOr("NotAPoint", &point, &fallback));
  EXPECT_EQ(point.x, 9);
  RECT rect{};
  const RECT fallbackRect{1, 1, 2, 2};
  EXPECT_FALSE(reader->ReadRectOr("Missing", &rect, &fallbackRect));
  EXPECT_EQ(rect.right, 2);
}

TEST_F(ARRegistryTest, DamagedArchivesReadAsFailures) {
  SetRaw(kGeneral, "Truncated", REG_BINARY, {0x03, 0x00, 0x02, 'a'});  // three strings promised
  // A count of 0xFFFF says that the real one follows in four bytes, here 0x00017FFF or 98303. No
  // elements come after it, so the read must fail and leave the array empty.
  SetRaw(kGeneral, "HugeCount", REG_BINARY, {0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00});
  SetRaw(kGeneral, "ShortRect", REG_BINARY, {1, 0, 0, 0});
  SetRaw(kGeneral, "Empty", REG_BINARY, {});
  CARRegistry* reader = Reader();

  CStringArray strings;
  EXPECT_FALSE(reader->ReadStringArray("Truncated", strings));
  CWordArray words;
  EXPECT_FALSE(reader->ReadWordArray("HugeCount", words));
  EXPECT_EQ(words.GetSize(), 0);
  RECT rect{5, 5, 5, 5};
  EXPECT_FALSE(reader->ReadRect("ShortRect", &rect));
  // The four stored bytes would have been enough for left = 1; a failed read must not fill the
  // rectangle in part.
  EXPECT_EQ(rect.left, 5);
  // A pointer that is not null, and never followed, to show that an empty value sets it to null
  // and the size to 0 while still counting as a success.
  BYTE* data = reinterpret_cast<BYTE*>(1);
  UINT size = 9;
  EXPECT_TRUE(reader->ReadBinary("Empty", data, size));
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
  // An empty value is valid as plain binary but not as an archive, which needs at least its count.
  EXPECT_FALSE(reader->ReadStringArray("Empty", strings));
  CObject* object = nullptr;
  // Read as an object, the leading 03 00 refers to index 3, and nothing has been loaded under that
  // index.
  EXPECT_FALSE(reader->ReadObjectPtr("Truncated", object));
  EXPECT_EQ(object, nullptr);
}

TEST_F(ARRegistryTest, ReadOnlyObjectsRefuseEveryChange) {
  Writer()->WriteInt("Value", 1);
  m_writer.m_pRegistry->Close();
  CARRegistry* reader = Reader();
  CStringArray strings;
  POINT point{};
  EXPECT_FALSE(reader->WriteInt("Value", 2));
  EXPECT_FALSE(reader->WriteString("Text", "x"));
  EXPECT_FALSE(reader->WriteStringArray("Strings", strings));
  EXPECT_FALSE(reader->WritePoint("Point", &point));
  EXPECT_FALSE(reader->CreateKey("Other"));
  EXPECT_FALSE(reader->DeleteKey("General", FALSE));
  EXPECT_FALSE(reader->DeleteValue("Value"));  // the key is open for reading only
  int value = 0;
  // The refused calls must leave the object usable, with "General" still open and the first value
  // in place.
  EXPECT_TRUE(reader->ReadInt("Value", value));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(KeyExists(kAppKey + "\\Other"));
}

TEST_F(ARRegistryTest, DeleteKeyRemovesTheWholeTree) {
  for (const char* key : {"Tree\\A\\A1", "Tree\\A\\A2\\Deep", "Tree\\B"})
    SetDword(kAppKey + "\\" + key, "v", 1);
  // Shares its first letters with "Tree" but is a sibling, so a deletion that matched by prefix
  // would take it too.
  SetDword(kAppKey + "\\Treeline", "v", 1);
  CARRegistrySP creator;
  CARRegistry* registry = creator.Create(FALSE, FALSE);
  EXPECT_TRUE(registry->DeleteKey("Tree", FALSE));
  EXPECT_FALSE(KeyExists(kAppKey + "\\Tree"));
  EXPECT_TRUE(KeyExists(kAppKey + "\\Treeline"));
  // The tree is gone by now, and deleting a missing key reports FALSE.
  EXPECT_FALSE(registry->DeleteKey("Tree", FALSE));
}

TEST_F(ARRegistryTest, EnumerationsAndVerification) {
  CARRegistry* registry = Writer();
  CStringArray names;
  // FALSE from an enumeration can simply mean that there is nothing to list, as in this freshly
  // created key.
  EXPECT_FALSE(registry->EnumValueNames(names));
  EXPECT_FALSE(registry->EnumSubKeyNames(names));
  EXPECT_FALSE(registry->VerifyValue("Second"));
  registry->WriteInt("Second", 2);
  registry->WriteInt("First", 1);
  EXPECT_TRUE(registry->VerifyValue("Second"));
  ASSERT_TRUE(registry->EnumValueNames(names));
  ASSERT_EQ(names.GetSize(), 2);
  // Names come in the order they were written, not sorted. The single-writer test of the settings
  // relies on this.
  EXPECT_EQ(names[0], "Second");
  EXPECT_EQ(names[1], "First");
  SetDword(kGeneral + "\\Sub", "v", 1);
  names.RemoveAll();
  ASSERT_TRUE(registry->EnumSubKeyNames(names));
  ASSERT_EQ(names.GetSize(), 1);
  EXPECT_EQ(names[0], "Sub");

  // The path starts at the application key, not at the open "General", so it has to name "General"
  // again.
  EXPECT_TRUE(registry->VerifyKey("General\\Sub"));
  EXPECT_EQ(registry->GetCurrentKey(), HKEY_CURRENT_USER);  // VerifyKey closed "General"
  EXPECT_FALSE(registry->VerifyKey("General\\Nothing"));
}
