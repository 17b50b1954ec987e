// Fixtures of the DVD image tests: a small DVD-Video folder authored by ffmpeg and dvdauthor (the
// image runs read its IFO files), the disc job's events, and a project scope that restores the
// global project's options, albums and extra files.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "disc/engines/DiscJobState.h"
#include "modules/data/DVDProject.h"
#include "platform/kernel/Event.h"
#include "platform/kernel/Wait.h"
#include "tests/support/Programs.h"
#include "tests/support/ScratchDir.h"

namespace dvdtest {

// A one-second PAL title as VIDEO_TS/AUDIO_TS under `folder`; with `menus`, the disc's menu
// (VIDEO_TS.VOB) and the title set's menu (VTS_01_0.VOB) too. False when a tool failed.
inline bool MakeAuthoredDvd(const std::string& folder, bool menus = false) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  const std::string mpeg = folder + ".mpg";
  bool ok = pictavo::test::Run({"ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i",
                                "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
                                "anullsrc=r=48000:cl=stereo", "-t", "1", "-target", "pal-dvd", "-y", mpeg});
  if (ok && menus) {
    const std::string xml = folder + ".xml";
    std::ofstream(xml)
        << "<dvdauthor dest=\"" << folder << "\"><vmgm><menus><pgc><vob file=\"" << mpeg
        << "\"/><post>jump title 1;</post></pgc></menus></vmgm><titleset><menus><pgc><vob file=\"" << mpeg
        << "\"/></pgc></menus><titles><pgc><vob file=\"" << mpeg
        << "\"/></pgc></titles></titleset></dvdauthor>\n";
    ok = pictavo::test::Run({"env", "VIDEO_FORMAT=PAL", "dvdauthor", "-x", xml});
    std::error_code ec;
    fs::remove(xml, ec);
  } else if (ok) {
    ok = pictavo::test::Run({"dvdauthor", "-o", folder, "-t", "-v", "pal", mpeg}) &&
         pictavo::test::Run({"env", "VIDEO_FORMAT=PAL", "dvdauthor", "-o", folder, "-T"});
  }
  std::error_code ec;
  fs::remove(mpeg, ec);
  return ok && fs::is_regular_file(folder + "/VIDEO_TS/VIDEO_TS.IFO");
}

// One authored DVD folder shared by the tests of a process (made on first use, removed at exit);
// empty when it could not be made.
inline const std::string& SharedAuthoredDvd() {
  static pictavo::test::ScratchDir scratch;
  static const std::string folder = MakeAuthoredDvd(scratch / "DVD_Folder") ? scratch / "DVD_Folder" : "";
  return folder;
}

// As SharedAuthoredDvd, with the disc's and the title set's menus.
inline const std::string& SharedAuthoredDvdWithMenus() {
  static pictavo::test::ScratchDir scratch;
  static const std::string folder = MakeAuthoredDvd(scratch / "DVD_Menus", true) ? scratch / "DVD_Menus" : "";
  return folder;
}

// The encode job's cancel and done events, as the encode dialog makes them.
struct JobEvents {
  JobEvents() {
    g_bEncodeCancelled = 0;
    g_hEncodeCancelEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    for (HANDLE& e : g_hEncodeDoneEvents) e = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  }
  ~JobEvents() {
    CloseHandle(g_hEncodeCancelEvent);
    g_hEncodeCancelEvent = nullptr;
    for (HANDLE& e : g_hEncodeDoneEvents) {
      CloseHandle(e);
      e = nullptr;
    }
    g_bEncodeCancelled = 0;
    g_hEncodeNotifyWnd = nullptr;
  }
  JobEvents(const JobEvents&) = delete;
  JobEvents& operator=(const JobEvents&) = delete;
};

struct ProjectScope {
  ProjectScope() : project(GetProject()), saved(*project->GetOptionsData()) {}
  ~ProjectScope() {
    *project->GetOptionsData() = saved;
    project->GetExtraFilesArray()->RemoveAll();
    project->GetDiscMenuBackgroundMusic()->RemoveAll();
    while (project->GetAlbumCount() > 0) project->DeleteAlbum(project->GetAlbum(0));
  }
  ProjectScope(const ProjectScope&) = delete;
  ProjectScope& operator=(const ProjectScope&) = delete;
  CDVDProject* project;
  _PROJECT_OPTIONS_DATA saved;
};

}  // namespace dvdtest
