/*
 * Tests the XML writer by comparing its buffer with exact text, reading documents back with
 * CXMLParse and saving them to files. InitBuffer starts a document; a node's Flush writes its
 * start tag, and its destruction closes it, so the C++ scopes give the nesting. The buffer belongs
 * to the calling thread and stays after a write, which lets one document go to several targets.
 * Mistakes made while building are kept until the document is written and make that write fail.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "modules/xml/XMLNodeWrite.h"
#include "modules/xml/XMLParse.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/FileFaults.h"
#include "platform/base/LastError.h"
#include "platform/kernel/FileHandle.h"
#include "platform/kernel/Wait.h"
#include "tests/modules/xml/XmlFixtures.h"

namespace {

// Copies the text, so the result outlives the next InitBuffer. It has no newline at the end; the
// file writers add one.
std::string Buffer() {
  return std::string(CWyxXMLNodeWrite::GetBufferText().View());
}

// The slide list of a web album, written as the generator writes it.
void WriteSlides(const std::vector<std::pair<std::string, std::string>>& slides) {
  CWyxXMLNodeWrite::InitBuffer();
  CWyxXMLNodeWrite::FillXMLFileHeader();
  auto root = std::make_unique<CWyxXMLNodeWrite>(0, "Slides", nullptr);
  // The root has to be flushed before the children are made, so that its start tag stands ahead of
  // theirs.
  root->Flush();
  for (const auto& [name, label] : slides) {
    // Each node is destroyed at the end of its turn, which closes it before the next sibling
    // starts.
    CWyxXMLNodeWrite node(1, "slideNode", 0);
    node.AddAttribute("jpegURL", ("thumbs/" + name + ".jpg").c_str());
    node.AddAttribute("xthumb", 120);
    node.AddAttribute("comm", "");
    node.SetValue(label.c_str());
    node.Flush();
  }
  root.reset();
}

TEST(XMLNodeWrite, WritesNestedNodesWithAttributesInOrder) {
  // The percent sign must pass through unchanged, and the empty label must give a self-closed
  // element that still keeps its empty comm attribute.
  WriteSlides({{"a", "First"}, {"b%25c", ""}});
  EXPECT_EQ(Buffer(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Slides>\n"
            "  <slideNode jpegURL=\"thumbs/a.jpg\" xthumb=\"120\" comm=\"\">First</slideNode>\n"
            "  <slideNode jpegURL=\"thumbs/b%25c.jpg\" xthumb=\"120\" comm=\"\"/>\n"
            "</Slides>");

  // Starting over drops the slides document. Without FillXMLFileHeader the new one begins directly
  // at its root.
  CWyxXMLNodeWrite::InitBuffer();
  {
    CWyxXMLNodeWrite root(0, "root", nullptr);
    root.Flush();
    { CWyxXMLNodeWrite empty(1, "Empty", nullptr); }  // never flushed: written whole when destroyed
    { CWyxXMLNodeWrite valued(1, "Valued", "v"); }
  }
  EXPECT_EQ(Buffer(), "<root>\n  <Empty/>\n  <Valued>v</Valued>\n</root>");
}

// What a reader gets back for each value, as attribute and as text.
TEST(XMLNodeWrite, EscapingRoundTripsThroughTheReader) {
  struct Case {
    std::string given;
    std::string readBack;
  };
  // A parser turns a raw CR LF into LF, and line breaks or tabs in attributes into spaces, so
  // these survive only if written as character references. "&amp;" must have its ampersand escaped
  // again to come back literally. Each byte that is not valid UTF-8 comes back as U+FFFD, three
  // bytes long: two for \xff\xfe and one for the cut-off \xc3. The control characters sit in split
  // literals because "\x01" followed by an e would be read as one longer hex escape.
  const Case cases[] = {
      {"plain", "plain"},
      {"a & b < c > d", "a & b < c > d"},
      {"say \"hi\" 'there'", "say \"hi\" 'there'"},
      {"]]> and <![CDATA[", "]]> and <![CDATA["},
      {"line1\nline2\r\nline3\ttab", "line1\nline2\r\nline3\ttab"},
      {"  spaced  ", "  spaced  "},
      {" ", " "},
      {"Fotos 2024 — Zürich 日本 🎉", "Fotos 2024 — Zürich 日本 🎉"},
      {"&amp; stays literal", "&amp; stays literal"},
      {std::string("bell\x07"
                   "nul\x01"
                   "esc\x1b"),
       "bellnulesc"},  // no XML 1.0 form: left out
      {std::string("bad \xff\xfe utf8 \xc3"), "bad \xEF\xBF\xBD\xEF\xBF\xBD utf8 \xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    CWyxXMLNodeWrite::InitBuffer();
    CWyxXMLNodeWrite::FillXMLFileHeader();
    {
      CWyxXMLNodeWrite node(0, "item", nullptr);
      // The same value goes in as attribute and as text, since XML treats white space and quotes
      // differently in the two places.
      node.AddAttribute("value", c.given.c_str());
      node.SetValue(c.given.c_str());
      node.Flush();
    }
    CXMLParse xml;
    ASSERT_TRUE(xml.InitXMLParseFromText(CWyxXMLNodeWrite::GetBufferText())) << Buffer();
    CString attribute, text;
    EXPECT_TRUE(xml.GetElementAttribute("//item", "value", attribute));
    EXPECT_TRUE(xml.GetElementText("//item", text));
    EXPECT_EQ(std::string(attribute.View()), c.readBack) << Buffer();
    EXPECT_EQ(std::string(text.View()), c.readBack) << Buffer();
  }
}

TEST(XMLNodeWrite, DeepNestingRoundTrips) {
  CWyxXMLNodeWrite::InitBuffer();
  CWyxXMLNodeWrite::FillXMLFileHeader();
  {
    CWyxXMLNodeWrite project(0, "project", nullptr);
    project.AddAttribute("version", 3);
    project.Flush();
    for (int a = 0; a < 2; ++a) {
      CWyxXMLNodeWrite album(1, "album", nullptr);
      album.AddAttribute("id", a);
      album.Flush();
      for (int s = 0; s < 3; ++s) {
        CWyxXMLNodeWrite slide(2, "slide", nullptr);
        slide.AddAttribute("id", s);
        // The durations differ for every album and slide (0 to 2 and 10 to 12), so reading 12 for
        // album 1, slide 2 proves that both conditions of the path were applied.
        slide.AddAttribute("duration", a * 10 + s);
        slide.SetValue(("photo" + std::to_string(s) + ".jpg").c_str());
        slide.Flush();
      }
    }
  }
  CXMLParse xml;
  ASSERT_TRUE(xml.InitXMLParseFromText(CWyxXMLNodeWrite::GetBufferText()));
  int version = 0, duration = 0;
  CString file;
  EXPECT_TRUE(xml.GetElementAttribute("//project", "version", version));
  EXPECT_TRUE(xml.GetElementAttribute("//project/album[@id=\"1\"]/slide[@id=\"2\"]", "duration", duration));
  EXPECT_TRUE(xml.GetElementText("//album[@id=\"1\"]/slide[@id=\"1\"]", file));
  EXPECT_EQ(version, 3);
  EXPECT_EQ(duration, 12);
  EXPECT_EQ(file, "photo1.jpg");
}

// Mistakes that would make a file no reader accepts make the write fail instead.
TEST(XMLNodeWrite, MisuseFailsTheWriteWithAReason) {
  // With a working target in place, a failed write below can be blamed on the document and not on
  // having nowhere to write.
  std::unique_ptr<FILE, int (*)(FILE*)> sink(std::tmpfile(), &std::fclose);
  ASSERT_TRUE(sink);
  CWyxXMLNodeWrite::m_pXMLWriteFile = sink.get();

  struct Case {
    const char* what;
    void (*build)();
    DWORD error;
  };
  // Each build function makes one mistake and destroys its nodes on return, so an element left
  // open is not what makes the write fail.
  const Case cases[] = {
      {"element name with a space", [] { CWyxXMLNodeWrite node(0, "bad name", nullptr); },
       ERROR_INVALID_NAME},
      {"element name starting with a digit", [] { CWyxXMLNodeWrite node(0, "1st", nullptr); },
       ERROR_INVALID_NAME},
      {"attribute name with a quote",
       [] {
         CWyxXMLNodeWrite node(0, "ok", nullptr);
         EXPECT_FALSE(node.AddAttribute("a\"b", "v"));
       },
       ERROR_INVALID_NAME},
      {"attribute given twice",
       [] {
         CWyxXMLNodeWrite node(0, "ok", nullptr);
         EXPECT_TRUE(node.AddAttribute("a", "1"));
         EXPECT_FALSE(node.AddAttribute("a", "2"));
       },
       ERROR_INVALID_NAME},
      {"two root elements",
       [] {
         { CWyxXMLNodeWrite first(0, "first", nullptr); }
         { CWyxXMLNodeWrite second(0, "second", nullptr); }
       },
       ERROR_INVALID_DATA},
      {"parent closed before its child",
       [] {
         auto parent = std::make_unique<CWyxXMLNodeWrite>(0, "parent", nullptr);
         parent->Flush();
         CWyxXMLNodeWrite child(1, "child", nullptr);
         child.Flush();
         parent.reset();
       },
       ERROR_INVALID_DATA},
  };
  for (const auto& c : cases) {
    // Starting a new document also clears the mistake of the case before.
    CWyxXMLNodeWrite::InitBuffer();
    c.build();
    // The error is cleared after the build, so the code checked below must be set by
    // WriteHandleFile itself, from the mistake it kept.
    SetLastError(0);
    EXPECT_FALSE(CWyxXMLNodeWrite::WriteHandleFile()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }

  // Writing while an element is open fails; once it is closed the same document writes.
  CWyxXMLNodeWrite::InitBuffer();
  {
    CWyxXMLNodeWrite open(0, "open", nullptr);
    open.Flush();
    // After Flush the start tag is already written, so further changes are refused. Unlike the
    // mistakes above, these refusals do not spoil the document: it writes once the element is
    // closed.
    EXPECT_FALSE(open.AddAttribute("late", "x"));
    EXPECT_FALSE(open.SetValue("late"));
    EXPECT_FALSE(open.Flush());
    EXPECT_FALSE(CWyxXMLNodeWrite::WriteHandleFile());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  }
  EXPECT_TRUE(CWyxXMLNodeWrite::WriteHandleFile());
  // The target is a static member, so it is reset before sink closes the stream and later tests
  // find no dangling pointer.
  CWyxXMLNodeWrite::m_pXMLWriteFile = nullptr;
}

TEST(XMLNodeWrite, WritesToAHandleOrAStream) {
  WriteSlides({{"x", "X"}});
  const std::string expected = Buffer() + "\n";

  const std::string handlePath = (xmltest::TempFolder() / "slides-handle.xml").string();
  HANDLE file = CreateFile(handlePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CWyxXMLNodeWrite::m_hanldeXMLWriteFile = file;
  // The stream is set to null so that the handle is the only target.
  CWyxXMLNodeWrite::m_pXMLWriteFile = nullptr;
  EXPECT_TRUE(CWyxXMLNodeWrite::WriteHandleFile());
  CWyxXMLNodeWrite::m_hanldeXMLWriteFile = nullptr;
  CloseHandle(file);
  EXPECT_EQ(xmltest::ReadWholeFile(handlePath), expected);

  const std::string streamPath = (xmltest::TempFolder() / "slides-stream.xml").string();
  FILE* stream = std::fopen(streamPath.c_str(), "wb");
  ASSERT_TRUE(stream);
  CWyxXMLNodeWrite::m_pXMLWriteFile = stream;
  // The same buffer is written a second time, which shows that writing to the handle did not use
  // it up.
  EXPECT_TRUE(CWyxXMLNodeWrite::WriteHandleFile());
  CWyxXMLNodeWrite::m_pXMLWriteFile = nullptr;
  std::fclose(stream);
  EXPECT_EQ(xmltest::ReadWholeFile(streamPath), expected);

  // Both targets are null by now, and that must be reported as an invalid handle instead of
  // passing as a write of nothing.
  SetLastError(0);
  EXPECT_FALSE(CWyxXMLNodeWrite::WriteHandleFile());  // nowhere to write
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(XMLNodeWrite, SavesAtomicallyAndKeepsTheOldFileOnFailure) {
  const auto folder = xmltest::TempFolder() / "atomic";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "project.r7m").string();

  WriteSlides({{"old", "Old"}});
  ASSERT_TRUE(CWyxXMLNodeWrite::WriteBufferToFile(path.c_str()));
  const std::string old = xmltest::ReadWholeFile(path);
  EXPECT_EQ(old, Buffer() + "\n");

  WriteSlides({{"new", "New"}});
  std::string windowsStyle = path;
  // Only the last separator becomes a backslash, and the save must still land on the same file,
  // replacing the old slides with the new ones.
  windowsStyle.replace(windowsStyle.rfind('/'), 1, "\\");
  ASSERT_TRUE(CWyxXMLNodeWrite::WriteBufferToFile(windowsStyle.c_str()));
  EXPECT_EQ(xmltest::ReadWholeFile(path), Buffer() + "\n");

  // Missing folders are not created for the caller, and an empty name is an error.
  EXPECT_FALSE(CWyxXMLNodeWrite::WriteBufferToFile((folder / "no/such/folder/p.r7m").string().c_str()));
  EXPECT_FALSE(CWyxXMLNodeWrite::WriteBufferToFile(""));

  // A failure at any step leaves the file as it was and no temporary beside it: a read-only
  // folder where permissions bind, and injected faults everywhere (the superuser included).
  using pictavo::faults::FileStep;
  struct Failure {
    const char* what;
    bool readOnly;
    FileStep step;
    int error;
  };
  std::vector<Failure> failures = {{"write", false, FileStep::kWrite, ENOSPC},
                                   {"flush", false, FileStep::kFlush, EIO},
                                   {"rename", false, FileStep::kRename, EACCES}};
  // The superuser may write to a read-only folder, so for that user the save would succeed and the
  // case is left out.
  if (geteuid() != 0) failures.push_back({"read-only folder", true, FileStep::kWrite, 0});
  const std::string current = xmltest::ReadWholeFile(path);
  // The buffer now differs from the file on disk, so a save that got through in part or whole
  // would show in the comparison with current.
  WriteSlides({{"newer", "Newer"}});
  for (const Failure& f : failures) {
    SetLastError(0);
    if (f.readOnly) {
      // Without write permission on the folder no entry can be created or renamed in it, while the
      // execute bit still lets the existing file be reached.
      std::filesystem::permissions(folder,
                                   std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
      EXPECT_FALSE(CWyxXMLNodeWrite::WriteBufferToFile(path.c_str())) << f.what;
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    } else {
      // The fault lasts for this block only, so reading the file back below is not affected.
      pictavo::faults::ScopedFileFault fault(f.step, 1, f.error);
      EXPECT_FALSE(CWyxXMLNodeWrite::WriteBufferToFile(path.c_str())) << f.what;
    }
    EXPECT_NE(GetLastError(), 0u) << f.what;
    EXPECT_EQ(xmltest::ReadWholeFile(path), current) << f.what;
    // project.r7m must be the single entry, which also shows that the failed save to
    // no/such/folder left nothing behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1)
        << f.what;  // no temporary left
  }
}

// Each thread writes its own document (the web-album worker and the project save may overlap).
TEST(XMLNodeWrite, ThreadsWriteSeparateDocuments) {
  constexpr int kThreads = 4, kNodes = 200;
  // The vector has its full size before the threads start and each thread writes only its own
  // element, so no lock is needed.
  std::vector<std::string> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &results] {
      // The document must be started on the thread that fills it and read there too, since another
      // thread's Buffer would show that thread's own text.
      CWyxXMLNodeWrite::InitBuffer();
      {
        CWyxXMLNodeWrite root(0, "root", nullptr);
        root.Flush();
        for (int i = 0; i < kNodes; ++i) {
          CWyxXMLNodeWrite node(1, "n", nullptr);
          node.AddAttribute("t", t);
          node.Flush();
        }
      }
      results[t] = Buffer();
    });
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    const std::string mine = "<n t=\"" + std::to_string(t) + "\"/>";
    size_t count = 0;
    for (size_t at = results[t].find(mine); at != std::string::npos; at = results[t].find(mine, at + 1))
      ++count;
    EXPECT_EQ(count, static_cast<size_t>(kNodes)) << t;
    // The exact length is 6 for <root>, a newline and two spaces before each node, and 8 for the
    // newline and </root>. With nodes of 10 characters that is 6 + 200 * 13 + 8 = 2614, so any
    // foreign text would show even if the count is right.
    EXPECT_EQ(results[t].size(), 6 + kNodes * (mine.size() + 3) + 8) << t;  // nothing from the others
  }
}

}  // namespace
