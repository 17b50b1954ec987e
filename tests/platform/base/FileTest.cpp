/*
 * Tests CFile against real files and CMemFile against memory blocks. Each FileTest case works in a
 * temporary folder of its own: it sets files up with WriteText, acts through CFile, then checks
 * the outcome with ReadText, std::filesystem or a second CFile. Failures are checked in two forms,
 * as a FALSE result with a filled-in CFileException and as a thrown one, which FileErrorOf turns
 * into a cause. The CMemFile tests use no fixture and are mostly about who owns the block and when
 * it may grow.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/ErrorCodes.h"
#include "platform/base/File.h"
#include "platform/base/LastError.h"
#include "platform/base/MemFile.h"
#include "tests/platform/base/TestSupport.h"

namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp needs the six X at the end and writes the real name over them, so the pattern has to
    // be a modifiable string and afterwards holds the folder's path.
    std::string pattern = (fs::temp_directory_path() / "pictavo-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // A `\` in the name stays an ordinary character on Linux, which the backslash test relies on; a
  // `/` leads into a subfolder.
  std::string PathOf(const char* name) const { return (m_dir / name).string(); }
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // test goes on.
  void WriteText(const char* name, const std::string& text) const { std::ofstream(PathOf(name)) << text; }
  // A missing file also reads as an empty string; check that it exists where the difference
  // matters.
  std::string ReadText(const char* name) const {
    std::ifstream in(PathOf(name));
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path m_dir;
};

// Runs `action`, which must throw a CFileException, and returns its cause.
template <class F>
int FileErrorOf(F action) {
  try {
    action();
  } catch (CFileException* e) {
    // Read before Delete, which may free the exception.
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  // Stands for "nothing was thrown". Exceptions of other types are not caught here and fail the
  // test.
  return -1;
}

TEST_F(FileTest, WriteThenReadBack) {
  const std::string path = PathOf("data.bin");
  CFile out;
  ASSERT_TRUE(out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
  out.Write("hello world", 11);
  EXPECT_EQ(out.GetLength(), 11u);
  EXPECT_EQ(out.GetPosition(), 11u);
  out.Close();
  EXPECT_FALSE(out.IsOpen());

  // The constructor has no result to return, so it throws where Open would return FALSE.
  CFile in(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
  // Zeroed, so the five bytes read below are already terminated for the string comparison.
  char buffer[32] = {};
  EXPECT_EQ(in.Read(buffer, 5), 5u);
  EXPECT_STREQ(buffer, "hello");
  // Five back from the end of 11 bytes is position 6, the "w" of "world".
  EXPECT_EQ(in.Seek(-5, CFile::end), 6u);
  EXPECT_EQ(in.Read(buffer, sizeof buffer), 5u);  // fewer at the end of the file
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(in.Read(buffer, 4), 0u);
  in.SeekToBegin();
  EXPECT_EQ(in.GetPosition(), 0u);
  EXPECT_EQ(in.SeekToEnd(), 11u);
  // From position 11 this would lead to -9, before the start of the file.
  EXPECT_EQ(FileErrorOf([&] { in.Seek(-20, CFile::current); }), CFileException::badSeek);
}

TEST_F(FileTest, CreateTruncatesUnlessTold) {
  WriteText("keep.txt", "0123456789");
  {
    // modeNoTruncate keeps the ten bytes, and writing starts at position 0, so "ab" replaces only
    // "01". The block closes the file before it is read back.
    CFile f(PathOf("keep.txt").c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite);
    EXPECT_EQ(f.GetLength(), 10u);
    f.Write("ab", 2);
  }
  EXPECT_EQ(ReadText("keep.txt"), "ab23456789");
  { CFile f(PathOf("keep.txt").c_str(), CFile::modeCreate | CFile::modeWrite); }
  EXPECT_EQ(ReadText("keep.txt"), "");
}

TEST_F(FileTest, SetLengthMovesToTheNewEnd) {
  CFile f(PathOf("len.bin").c_str(), CFile::modeCreate | CFile::modeReadWrite);
  f.Write("abcdef", 6);
  // The position was 6 after the write and is pulled back to 3.
  f.SetLength(3);
  EXPECT_EQ(f.GetLength(), 3u);
  EXPECT_EQ(f.GetPosition(), 3u);
  // Growing from 3 to 5 fills the new bytes with zeros.
  f.SetLength(5);
  f.SeekToBegin();
  char buffer[5];
  ASSERT_EQ(f.Read(buffer, 5), 5u);
  // The explicit length keeps the comparison from stopping at the first zero.
  EXPECT_EQ(std::string(buffer, 5), std::string("abc\0\0", 5));
  f.Flush();
}

// A `\` is a separator only where the name does not exist as written but does so: a Linux file
// whose name holds one is that file (also when the other exists too), and a new name is made as
// given.
TEST_F(FileTest, ABackslashSeparatesOnlyWhereTheNameSaysSo) {
  fs::create_directory(m_dir / "sub");
  WriteText("sub/name.ext", "slashed");
  WriteText("only\\here.jpg", "written");
  WriteText("sub\\twice.txt", "written");
  WriteText("sub/twice.txt", "slashed");
  struct Case {
    const char* name;  // below the folder, `\` as written
    const char* text;  // what the open reads
    const char* path;  // the file's path as the file says, below the folder
  };
  const Case kCases[] = {
      {"sub\\name.ext", "slashed", "sub/name.ext"},
      {"only\\here.jpg", "written", "only\\here.jpg"},
      {"sub\\twice.txt", "written", "sub\\twice.txt"},
  };
  // Each name goes through both GetStatus and Open, which must settle on the same file. For
  // "sub\twice.txt" both files exist and the name as written wins; "sub\name.ext" exists only with
  // a slash, so that file is opened.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CFileStatus status{};
    ASSERT_TRUE(CFile::GetStatus(PathOf(c.name).c_str(), status));
    EXPECT_STREQ(status.m_szFullName, PathOf(c.path).c_str());
    CFile f;
    ASSERT_TRUE(f.Open(PathOf(c.name).c_str(), CFile::modeRead));
    char buffer[16] = {};
    // Read has run before the string is built, since its result is the length argument, so the
    // buffer is already filled.
    EXPECT_EQ(std::string(buffer, f.Read(buffer, sizeof buffer)), c.text);
    EXPECT_EQ(f.GetFilePath(), PathOf(c.path).c_str());
  }
  CFile made;
  // Neither reading of this name exists, so the `\` becomes part of the new file's name and no
  // folder is needed.
  ASSERT_TRUE(made.Open(PathOf("new\\name.txt").c_str(), CFile::modeCreate | CFile::modeWrite));
  EXPECT_TRUE(fs::is_regular_file(m_dir / "new\\name.txt"));
  CFile::Remove(PathOf("only\\here.jpg").c_str());
  EXPECT_FALSE(fs::exists(m_dir / "only\\here.jpg"));
}

TEST_F(FileTest, OpenFailuresAreReported) {
  fs::create_directory(m_dir / "folder");
  struct Case {
    std::string path;
    UINT flags;
    int cause;
    DWORD error;
  };
  const Case kCases[] = {
      {PathOf("missing.txt"), CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
      {PathOf("folder"), CFile::modeRead, CFileException::accessDenied, ERROR_ACCESS_DENIED},
      {PathOf("nope/file.txt"), CFile::modeCreate | CFile::modeWrite, CFileException::fileNotFound,
       ERROR_FILE_NOT_FOUND},
      {"", CFile::modeRead, CFileException::fileNotFound, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : kCases) {
    CFile f;
    CFileException error;
    // Cleared in each round, so the code checked below can't be left over from the case before.
    SetLastError(0);
    EXPECT_FALSE(f.Open(c.path.c_str(), c.flags, &error)) << c.path;
    EXPECT_EQ(error.m_cause, c.cause) << c.path;
    EXPECT_EQ(static_cast<DWORD>(error.m_lOsError), c.error) << c.path;
    EXPECT_EQ(GetLastError(), c.error) << c.path;
    EXPECT_FALSE(f.IsOpen());
  }
  EXPECT_EQ(FileErrorOf([&] { CFile f(PathOf("missing.txt").c_str(), CFile::modeRead); }),
            CFileException::fileNotFound);
  // The file is created, but the handle only allows reading, so the write has to throw. The cause
  // is left open.
  CFile readOnly(PathOf("ro.txt").c_str(), CFile::modeCreate | CFile::modeRead);
  EXPECT_NE(FileErrorOf([&] { readOnly.Write("x", 1); }), -1);
}

TEST_F(FileTest, RenameRefusesToReplace) {
  WriteText("a.txt", "A");
  WriteText("b.txt", "B");
  // An existing target is refused rather than replaced, unlike with plain POSIX rename.
  EXPECT_EQ(FileErrorOf([&] { CFile::Rename(PathOf("a.txt").c_str(), PathOf("b.txt").c_str()); }),
            CFileException::accessDenied);
  EXPECT_EQ(ReadText("b.txt"), "B");
  CFile::Rename(PathOf("a.txt").c_str(), PathOf("c.txt").c_str());
  EXPECT_EQ(ReadText("c.txt"), "A");
  EXPECT_FALSE(fs::exists(PathOf("a.txt")));
  // The rename above moved a.txt away, so now the source is missing.
  EXPECT_EQ(FileErrorOf([&] { CFile::Rename(PathOf("a.txt").c_str(), PathOf("d.txt").c_str()); }),
            CFileException::fileNotFound);
}

TEST_F(FileTest, RemoveTakesFilesOnly) {
  WriteText("gone.txt", "x");
  CFile::Remove(PathOf("gone.txt").c_str());
  EXPECT_FALSE(fs::exists(PathOf("gone.txt")));
  EXPECT_EQ(FileErrorOf([&] { CFile::Remove(PathOf("gone.txt").c_str()); }), CFileException::fileNotFound);
  fs::create_directory(m_dir / "dir");
  EXPECT_EQ(FileErrorOf([&] { CFile::Remove(PathOf("dir").c_str()); }), CFileException::accessDenied);
}

TEST_F(FileTest, StatusOfFilesAndFolders) {
  WriteText("s.txt", "12345");
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus(PathOf("s.txt").c_str(), status));
  EXPECT_EQ(status.m_size, 5u);
  EXPECT_EQ(status.m_attribute & CFile::directory, 0);
  EXPECT_STREQ(status.m_szFullName, PathOf("s.txt").c_str());
  EXPECT_GT(status.m_mtime.GetTime(), 0);

  ::chmod(PathOf("s.txt").c_str(), 0444);
  ASSERT_TRUE(CFile::GetStatus(PathOf("s.txt").c_str(), status));
  EXPECT_NE(status.m_attribute & CFile::readOnly, 0);

  ASSERT_TRUE(CFile::GetStatus(m_dir.string().c_str(), status));
  EXPECT_NE(status.m_attribute & CFile::directory, 0);
  EXPECT_FALSE(CFile::GetStatus(PathOf("none").c_str(), status));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  CFile open(PathOf("s.txt").c_str(), CFile::modeRead);
  // This overload asks the open file, the static one above a path.
  ASSERT_TRUE(open.GetStatus(status));
  EXPECT_EQ(status.m_size, 5u);
}

TEST(MemFile, GrowsAndDetaches) {
  // Grows in steps of 16 bytes, so the first write of 100 already needs several.
  CMemFile file(16);
  const std::string text(100, 'x');
  file.Write(text.data(), 100);
  file.Write("end", 3);
  EXPECT_EQ(file.GetLength(), 103u);
  file.Seek(110, CFile::begin);  // a write past the end leaves zeros between
  file.Write("!", 1);
  EXPECT_EQ(file.GetLength(), 111u);
  file.Seek(100, CFile::begin);
  char buffer[16];
  // Of the 16 bytes asked for, 11 remain from 100 to 111: "end", seven zeros at 103 to 109, and
  // "!" at 110.
  EXPECT_EQ(file.Read(buffer, sizeof buffer), 11u);
  EXPECT_EQ(std::string(buffer, 11), std::string("end\0\0\0\0\0\0\0!", 11));
  EXPECT_EQ(file.Read(buffer, 1), 0u);
  EXPECT_EQ(FileErrorOf([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);

  // Detach hands the block to the caller, who releases it with free, and leaves the file empty.
  BYTE* block = file.Detach();
  EXPECT_EQ(std::memcmp(block, text.data(), 100), 0);
  std::free(block);
  EXPECT_EQ(file.GetLength(), 0u);
  file.Write("again", 5);  // usable after detaching
  EXPECT_EQ(file.GetLength(), 5u);
}

TEST(MemFile, AttachedBlocks) {
  BYTE fixed[4] = {1, 2, 3, 4};
  // The file works directly on the caller's array, so the write below shows up in `fixed`.
  CMemFile view(fixed, sizeof fixed);
  EXPECT_EQ(view.GetLength(), 4u);
  view.Seek(2, CFile::begin);
  view.Write("\x09", 1);
  EXPECT_EQ(fixed[2], 9);
  view.Seek(0, CFile::end);
  bool refused = false;
  try {
    view.Write("x", 1);  // a block without growth cannot grow
  } catch (CMemoryException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
  EXPECT_EQ(view.GetLength(), 4u);

  // Comes from malloc because a growing file may reallocate the block, and the test releases it
  // with free.
  auto* growable = static_cast<BYTE*>(std::malloc(2));
  CMemFile grow;
  grow.Attach(growable, 2, 8);
  EXPECT_EQ(grow.GetLength(), 0u);  // room, not content
  grow.Write("0123456789", 10);
  // Ten bytes did not fit in the two attached, so the block may have moved. Only the pointer from
  // Detach may be used from here on, not `growable`.
  BYTE* result = grow.Detach();
  EXPECT_EQ(std::memcmp(result, "0123456789", 10), 0);
  std::free(result);
}

}  // namespace
