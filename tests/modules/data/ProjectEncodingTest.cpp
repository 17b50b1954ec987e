// Project files from other systems' text encodings, and saves over a project file that someone
// else wrote since this project read it.
#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDImage.h"
#include "modules/data/DVDProject.h"
#include "modules/data/ProjectText.h"
#include "platform/base/ErrorCodes.h"
#include "platform/base/LastError.h"
#include "platform/kernel/Unicode.h"
#include "tests/modules/data/DataFixtures.h"

using namespace datatest;
namespace pf = pictavo::data::projectfile;

namespace {

// Builds project files byte by byte in several text encodings and checks that they read as the
// same UTF-8 text, first through the decoding functions alone and then through opening and saving
// a whole project. Utf16 and Windows turn the UTF-8 literals of this source into the bytes another
// system would write. The last test turns to saving: it changes the file behind an open project's
// back and checks that SaveToFile compares contents with what was last read or written here before
// replacing them.
std::string Utf16(std::string_view utf8, bool bigEndian, bool mark) {
  std::string out = mark ? (bigEndian ? "\xFE\xFF" : "\xFF\xFE") : "";
  for (const wchar_t c : pictavo::utf8::ToWide(utf8)) {
    // Splits one 16-bit unit into two bytes in the order asked for. The string is built from a
    // list of characters because one byte is often zero, as in 'A' (00 41), and a C string would
    // end there.
    const auto unit = [&](char16_t u) {
      const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
      out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    // A wchar_t holds a whole code point here, but UTF-16 needs two units above 0xFFFF. For
    // U+1F600 the rest after subtracting 0x10000 is 0xF600: its upper bits give 0xD83D and its
    // lower ten bits 0xDE00.
    if (c > 0xFFFF) {
      unit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      unit(static_cast<char16_t>(c));
    }
  }
  return out;
}

// value() throws when a character has no place in the code page, so only texts that windows-1252
// can hold may be passed.
std::string Windows(std::string_view utf8) {
  return pf::Utf8ToCp1252(utf8).value();
}

}  // namespace

TEST(ProjectText, EachEncodingAProjectComesInIsReadAsUtf8) {
  const std::string doc = "<p a=\"Grüße aus Köln – 5 €\">Café 😀</p>";
  // The same text without the emoji, which windows-1252 cannot express.
  const std::string western = "<p a=\"Grüße aus Köln – 5 €\">Café</p>";
  struct Case {
    const char* what;
    std::string bytes;
    std::string utf8;  // what the document reads as
    // The encoding the bytes were converted from, or empty when they were passed on unconverted.
    const char* readAs;
    // The declared encoding in lower case when it is not read, otherwise empty.
    const char* unreadable;
  };
  // A declaration stays in the text as written even after the conversion. ISO-8859-1 is read as
  // windows-1252 because the dash and the euro sign are bytes 0x96 and 0x80 there, which
  // ISO-8859-1 keeps for control codes. In ISO-8859-15 the bytes A4 and BD are the euro sign and
  // œ.
  const Case kCases[] = {
      {"UTF-8", doc, doc, "", ""},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + doc, doc, "", ""},
      {"UTF-16 little-endian with its mark", Utf16(doc, false, true), doc, "UTF-16LE", ""},
      {"UTF-16 big-endian with its mark", Utf16(doc, true, true), doc, "UTF-16BE", ""},
      {"UTF-16 without a mark", Utf16(doc, false, false), doc, "UTF-16LE", ""},
      {"undeclared Windows bytes: left to the values' repair", Windows(western), Windows(western), "", ""},
      {"declared windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + Windows(western),
       "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + western, "windows-1252", ""},
      {"declared ISO-8859-1, written on Windows",
       "<?xml version='1.0' encoding='ISO-8859-1'?>" + Windows(western),
       "<?xml version='1.0' encoding='ISO-8859-1'?>" + western, "windows-1252", ""},
      {"declared ISO-8859-15", "<?xml version=\"1.0\" encoding=\"iso-8859-15\"?><p a=\"\xA4 \xBD\"/>",
       "<?xml version=\"1.0\" encoding=\"iso-8859-15\"?><p a=\"€ œ\"/>", "ISO-8859-15", ""},
      {"declared UTF-16 in 8-bit bytes", "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + doc,
       "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + doc, "", ""},
      {"an encoding not read", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><p/>",
       "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><p/>", "", "shift_jis"},
  };
  for (const Case& c : kCases) {
    const pf::ProjectText text = pf::DecodeProjectText(c.bytes);
    EXPECT_EQ(text.utf8, c.utf8) << c.what;
    EXPECT_EQ(text.readAs, c.readAs) << c.what;
    EXPECT_EQ(text.unreadable, c.unreadable) << c.what;
    // Takes the raw bytes, so it has to see the tag behind a byte-order mark and in either UTF-16
    // order as well.
    EXPECT_TRUE(pf::BeginsWithTag(c.bytes)) << c.what;
  }
  // A tag further on is not enough: this text begins with a word.
  EXPECT_FALSE(pf::BeginsWithTag(Utf16("Hello <p/>", false, true)));
}

TEST(ProjectText, EveryWindowsByteComesBackAndEachValueIsJudgedAlone) {
  std::string all;
  // Byte 0 is left out. The range includes the five bytes to which windows-1252 assigns no
  // character, such as 0x81, and these must survive the way there and back too.
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = pf::Cp1252ToUtf8(all);
  EXPECT_TRUE(pictavo::unicode::IsValidUtf8(utf8));
  EXPECT_EQ(pf::Utf8ToCp1252(utf8), all);
  EXPECT_EQ(pf::Cp1252ToUtf8("\x80\x93\x9F\xE9"), "€“Ÿé");
  // One character outside the code page makes the whole conversion answer nothing, rather than a
  // text with a substitute in it.
  EXPECT_EQ(pf::Utf8ToCp1252("東京"), std::nullopt);

  struct Case {
    std::string value;
    std::string read;
    bool repaired;
  };
  const Case kCases[] = {
      {"Grüße", "Grüße", false},  // UTF-8 stays
      {Windows("Grüße aus Köln"), "Grüße aus Köln", true},
      {Windows("„Ein Gruß“"), "„Ein Gruß“", true},  // its bytes are no UTF-8
      {"plain", "plain", false},
  };
  for (const Case& c : kCases) {
    // Starts as false for each value, so a repair in one row cannot show up in the next.
    bool repaired = false;
    EXPECT_EQ(pf::RepairText(c.value, repaired), c.read) << c.read;
    EXPECT_EQ(repaired, c.repaired) << c.read;
  }
}

// An old project's album name, title, caption and photos, in each encoding such a file comes in;
// the photos on the disk under UTF-8 names or under the Windows bytes the project was written in.
TEST(ProjectFile, ProjectsInOtherEncodingsOpenWithTheirTextsAndFiles) {
  // The paths use a backslash, as a project from Windows does, while the photos lie in a folder
  // "Bilder" on this disk.
  const std::string body =
      "<pictavo_project format=\"1\"><album kind=\"photo\" name=\"Grüße aus Köln\">"
      "<title enabled=\"1\" duration=\"2\">Café am Meer</title>"
      "<slide path=\"Bilder\\Café.jpg\"><subtitle>„Ein Gruß“ – 5 €</subtitle></slide>"
      "<slide path=\"Bilder\\Straße.jpg\"/></album></pictavo_project>";
  const std::string declaration = "<?xml version=\"1.0\" encoding=\"%\"?>\n";
  // Copies the declaration before putting the name in place of its one %, so the pattern can be
  // used again.
  const auto declared = [&](const char* name) {
    std::string d = declaration;
    return d.replace(d.find('%'), 1, name);
  };
  struct Case {
    const char* what;
    std::string bytes;
    bool said;  // the user is told the texts were read in the Windows code page
  };
  // The user is told only where the code page had to be guessed: a declared encoding is converted
  // without a word. In the last row a single name is in Windows bytes. Its length is measured on
  // the UTF-8 string, where é takes two bytes, or the replacement would leave a byte behind.
  const Case kCases[] = {
      {"UTF-8", body, false},
      {"undeclared Windows bytes", Windows(body), true},
      {"declared windows-1252", declared("windows-1252") + Windows(body), false},
      {"declared ISO-8859-1", declared("ISO-8859-1") + Windows(body), false},
      {"UTF-16 with its mark", Utf16(body, false, true), false},
      {"ours, but for a name in Windows bytes",
       std::string(body).replace(body.find("Café.jpg"), std::string("Café.jpg").size(), Windows("Café.jpg")),
       true},
  };
  for (const bool windowsNames : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + (windowsNames ? ", photos named in Windows bytes" : ""));
      ScratchDir dir;
      // Only this photo's name changes its bytes; "Straße.jpg" is UTF-8 on the disk in both
      // rounds, so one folder can hold both kinds of name.
      const std::string cafe = windowsNames ? Windows("Café.jpg") : "Café.jpg";
      MakePhoto(dir, "Bilder/" + cafe);
      MakePhoto(dir, "Bilder/Straße.jpg");
      const std::string file = dir / "alt.r7m";
      WriteWholeFile(file, c.bytes);
      CDVDProject project;
      int count = -1;
      CStringArray missing;
      ASSERT_TRUE(project.OpenFromFile(file.c_str(), count, missing, 0, -1)) << project.GetLastFileError();
      EXPECT_EQ(missing.GetSize(), 0) << (missing.GetSize() > 0 ? missing[0].GetString() : "");
      EXPECT_EQ(project.WasTextReadAsCodePage() != FALSE, c.said);
      // Used for the project as opened and again after saving. An ASSERT in it leaves only the
      // lambda, not the test.
      const auto check = [&](CDVDProject& p) {
        ASSERT_EQ(p.GetAlbumCount(), 1);
        auto* album = static_cast<CDVDAlbumImage*>(p.GetAlbum(0));
        EXPECT_EQ(std::string(album->Get_strAlbumName()), "Grüße aus Köln");
        EXPECT_EQ(std::string(album->GetAlbumEffect()->GetTitleSettings()->szText), "Café am Meer");
        ASSERT_EQ(album->GetImageCount(), 2);
        EXPECT_EQ(std::string(album->GetImage(0)->m_strOrgSubtitle), "„Ein Gruß“ – 5 €");
        // The path must carry the bytes of the name on the disk, which in the second round are not
        // UTF-8, or the photo could not be opened.
        EXPECT_EQ(std::string(album->GetImage(0)->Get_strPathName()), dir / ("Bilder/" + cafe));
        EXPECT_EQ(std::string(album->GetImage(1)->Get_strPathName()), dir / "Bilder/Straße.jpg");
      };
      check(project);
      // Saved, it is UTF-8 throughout and opens as it did, without a word.
      ASSERT_TRUE(project.SaveToFile(file.c_str()));
      // Holds even when a photo's name on the disk is in Windows bytes; the second open must still
      // find that photo.
      EXPECT_TRUE(pictavo::unicode::IsValidUtf8(ReadWholeFile(file)));
      CDVDProject again;
      missing.RemoveAll();
      ASSERT_TRUE(again.OpenFromFile(file.c_str(), count, missing, 0, -1));
      EXPECT_EQ(missing.GetSize(), 0);
      EXPECT_FALSE(again.WasTextReadAsCodePage());
      check(again);
    }
  }
}

TEST(ProjectFile, AnEncodingThatIsNotReadIsRefusedInWords) {
  ScratchDir dir;
  const std::string file = dir / "jp.r7m";
  WriteWholeFile(file, "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><pictavo_project format=\"1\"/>");
  CDVDProject project;
  int count = 0;
  CStringArray missing;
  EXPECT_FALSE(project.OpenFromFile(file.c_str(), count, missing, 0, -1));
  // Read before other calls that might set the last error anew.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
  EXPECT_EQ(std::string(CDVDProject::GetLastFileError()),
            file +
                " is written in the text encoding \"shift_jis\", which this program does not read. The open "
                "project was left as it was.");
}

// Two copies (or two machines) on one project: a save never removes unseen what the other saved.
TEST(ProjectFile, ASaveOverAFileChangedSinceItWasReadAsksFirst) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table may capture nothing and get the file's
    // path as their argument.
    void (*meanwhile)(const std::string& file);
    BOOL replaceChanged;
    bool saved;
  };
  const Case kCases[] = {
      {"nobody wrote it", [](const std::string&) {}, FALSE, true},
      {"touched, the same bytes",
       [](const std::string& f) {
         const std::string same = ReadWholeFile(f);
         WriteWholeFile(f, same);
         // Moves the file's time while its bytes stay the same: a new time alone must not count as
         // a change.
         utimbuf later{2000000000, 2000000000};
         utime(f.c_str(), &later);
       },
       FALSE, true},
      {"another copy saved it",
       [](const std::string& f) {
         std::string other = ReadWholeFile(f);
         other.replace(other.find("Summer"), 6, "Winter");  // the same size, other bytes
         const std::string temporary = f + ".other";
         WriteWholeFile(temporary, other);
         // Renaming over the old file puts a different file under the name, as a save through a
         // temporary file does.
         fs::rename(temporary, f);
       },
       FALSE, false},
      {"another program rewrote it in place", [](const std::string& f) { WriteWholeFile(f, "theirs"); },
       FALSE, false},
      // What a network file system's attribute cache answers: the same file, size and time.
      {"rewritten in place, the same size, touched back to its time",
       [](const std::string& f) {
         struct stat old {};
         ASSERT_EQ(stat(f.c_str(), &old), 0);
         std::string other = ReadWholeFile(f);
         other.replace(other.find("Summer"), 6, "Winter");
         // Opened for reading and writing, the file is overwritten without being replaced or cut.
         // The stream is a temporary that closes at the end of this statement, so the bytes are
         // written before the times are put back; a later write would move the time again.
         std::fstream(f, std::ios::in | std::ios::out | std::ios::binary) << other;
         // Both times with their nanoseconds, taken before the write. Size and modification time
         // then match the old file, and only its contents give the change away.
         const timespec times[2] = {old.st_atim, old.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
       },
       FALSE, false},
      {"changed, and the user said replace it", [](const std::string& f) { WriteWholeFile(f, "theirs"); },
       TRUE, true},
      {"removed: nothing to lose", [](const std::string& f) { fs::remove(f); }, FALSE, true},
  };
  for (const Case& c : kCases) {
    // Each case runs twice, because both opening and saving must note what the file held.
    for (const bool opened : {false, true}) {  // the file as opened, or as last saved here
      SCOPED_TRACE(std::string(c.what) + (opened ? ", opened" : ", saved"));
      ScratchDir dir;
      const std::string file = dir / "trip.r7m";
      CDVDProject project;
      AddSlide(*AddPhotoAlbum(project, "Summer"), MakePhoto(dir, "a.jpg"));
      ASSERT_TRUE(project.SaveToFile(file.c_str()));
      if (opened) {
        int count = 0;
        CStringArray missing;
        ASSERT_TRUE(project.OpenFromFile(file.c_str(), count, missing, 0, -1));
      }
      c.meanwhile(file);
      // The case that removes the file leaves nothing to read.
      const std::string before = fs::exists(file) ? ReadWholeFile(file) : "";
      // The second argument is about replacing a read-only file and stays FALSE; the third carries
      // the user's agreement to replace a changed one.
      EXPECT_EQ(project.SaveToFile(file.c_str(), FALSE, c.replaceChanged) != FALSE, c.saved);
      if (c.saved) {
        EXPECT_NE(ReadWholeFile(file).find("name=\"Summer\""), std::string::npos);
        // What this save wrote is what the next one compares with.
        WriteWholeFile(file, "theirs again");
        // Refused even after a replacement the user agreed to: that agreement covers one save
        // only.
        EXPECT_FALSE(project.SaveToFile(file.c_str()));
      } else {
        EXPECT_EQ(GetLastError(), CDVDProject::kErrorFileChangedOnDisk);
        EXPECT_EQ(std::string(CDVDProject::GetLastFileError()),
                  file +
                      " was changed by another program or another copy since this project was opened or last "
                      "saved. The file there was left as it was.");
        EXPECT_EQ(ReadWholeFile(file), before);
        // Another name is no one else's file.
        EXPECT_TRUE(project.SaveToFile((dir / "mine.r7m").c_str()));
      }
    }
  }
}
