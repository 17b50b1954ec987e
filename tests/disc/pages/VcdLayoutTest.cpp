// The playback-control lists the Video-CD and Super-Video-CD layout draws from the project: menu
// pages, album play lists and the photo chain of a Video CD.
#include <gtest/gtest.h>

#include <map>

#include "disc/engines/DiscAuthor.h"
#include "disc/engines/DiscJobState.h"
#include "disc/engines/PbcLists.h"
#include "disc/pages/VcdDiscLayout.h"
#include "modules/data/DVDAlbumImage.h"
#include "modules/data/DVDAlbumMovie.h"
#include "modules/data/DVDProject.h"

namespace {

struct ProjectScope {
  ProjectScope() { saved = *GetProject()->GetOptionsData(); }
  ~ProjectScope() {
    CDVDProject* project = GetProject();
    *project->GetOptionsData() = saved;
    while (project->GetAlbumCount() > 0) project->DeleteAlbum(project->GetAlbum(0));
  }
  _PROJECT_OPTIONS_DATA saved;
};

// Albums of `photos` photos each; 0 makes a video album.
void MakeAlbums(const std::vector<int>& photos) {
  CDVDProject* project = GetProject();
  for (int count : photos) {
    if (count == 0) {
      project->AddAlbum(new CDVDAlbumMovie(project));
      continue;
    }
    auto* album = new CDVDAlbumImage(project);
    album->Set_nOneDuration(-1, 2);
    album->Set_nTwoDuration(-1, 5);
    for (int k = 0; k < count; ++k) album->AddDVDImage(new CDVDImage(album));
    project->AddAlbum(album);
  }
}

struct Lists {
  _tagDiscAuthor* author;
  std::map<std::string, const _tagPbcItem*> byId;
  explicit Lists(bool svcd) : author(CreateDiscAuthor(svcd ? DiscTypeSvcd : DiscTypeVcd2)) {}
  ~Lists() { DestroyDiscAuthor(author); }
  void Index() {
    for (const _tagPbcItem* item : author->pbcItems) byId[item->id] = item;
  }
  const _tagPbcItem& operator[](const std::string& id) {
    EXPECT_TRUE(byId.count(id)) << id;
    static const _tagPbcItem none;
    return byId.count(id) ? *byId[id] : none;
  }
};

VideoCDJob Job(int albums, int perPage) {
  VideoCDJob job{};
  job.albumCount = albums;
  job.albumsPerMenuPage = perPage;
  return job;
}

}  // namespace

TEST(VcdLayout, ItemIds) {
  EXPECT_EQ(FormatItemId("segment-menu-%02d", 3), "segment-menu-03");
  EXPECT_EQ(FormatItemIdPair("segment-%03d-%03d", 2, 14), "segment-002-014");
  EXPECT_EQ(FormatItemIdPair("playlist-album-%03d-%03d", 12, 1), "playlist-album-012-001");
  struct Case {
    int albums, perPage, pages, pageOfLast;
  };
  for (const Case& c : {Case{5, 4, 2, 2}, Case{4, 4, 1, 1}, Case{1, 6, 1, 1}, Case{9, 4, 3, 3}}) {
    const VcdMenuShape shape{c.albums, c.perPage};
    EXPECT_EQ(shape.Pages(), c.pages) << c.albums;
    EXPECT_EQ(shape.PageOfAlbum(c.albums), c.pageOfLast) << c.albums;
  }
}

// 5 albums at 4 per page: two selection lists chained, the last with no next list; the albums
// play one after the other, then the first menu page (playback mode 1).
TEST(VcdLayout, SuperVideoCdMenuPagesAndAlbumLists) {
  ProjectScope scope;
  GetProject()->GetOptionsData()->nPlaybackMode = 1;
  MakeAlbums({1, 1, 1, 1, 1});
  VideoCDJob job = Job(5, 4);
  Lists lists(true);
  for (int p = 0; p < 2; ++p) EXPECT_EQ(AddSvcdMenuSelection(lists.author, p, &job), 1);
  for (int a = 0; a < 5; ++a) EXPECT_EQ(AddSvcdAlbumPlayList(lists.author, a, &job), 1);
  lists.Index();
  const _tagPbcItem& page1 = lists["Selection-menu-01"];
  EXPECT_EQ(page1.kind, uint32_t(PbcSelectionList));
  EXPECT_EQ(page1.selections, (std::vector<std::string>{"playlist-album-001", "playlist-album-002",
                                                        "playlist-album-003", "playlist-album-004"}));
  EXPECT_EQ(page1.previous, "Selection-menu-01");
  EXPECT_EQ(page1.next, "Selection-menu-02");
  EXPECT_EQ(page1.playItem, "segment-menu-01");
  EXPECT_EQ(page1.defaultId, "playlist-album-001");
  EXPECT_EQ(page1.timeoutId, "playlist-album-001");
  EXPECT_EQ(page1.timeout, 60);
  EXPECT_EQ(page1.baseNumber, 1);
  EXPECT_EQ(page1.loopCount, 1u);
  EXPECT_TRUE(page1.returnId.empty());
  const _tagPbcItem& page2 = lists["Selection-menu-02"];
  EXPECT_EQ(page2.selections, std::vector<std::string>{"playlist-album-005"});
  EXPECT_EQ(page2.previous, "Selection-menu-01");
  EXPECT_EQ(page2.next, "");
  EXPECT_EQ(page2.defaultId, "playlist-album-005");

  struct Case {
    const char *id, *previous, *next, *returnTo, *item;
  };
  const Case kCases[] = {
      {"playlist-album-001", "Selection-menu-01", "playlist-album-002", "Selection-menu-01",
       "Sequence-album-01"},
      {"playlist-album-004", "playlist-album-003", "playlist-album-005", "Selection-menu-01",
       "Sequence-album-04"},
      {"playlist-album-005", "playlist-album-004", "Selection-menu-01", "Selection-menu-02",
       "Sequence-album-05"},
  };
  for (const Case& c : kCases) {
    const _tagPbcItem& list = lists[c.id];
    EXPECT_EQ(list.kind, uint32_t(PbcPlayList)) << c.id;
    EXPECT_EQ(list.previous, c.previous) << c.id;
    EXPECT_EQ(list.next, c.next) << c.id;
    EXPECT_EQ(list.returnId, c.returnTo) << c.id;
    EXPECT_EQ(list.items, std::vector<std::string>{c.item}) << c.id;
  }
}

TEST(VcdLayout, OnePageMenuIsItsOwnPrevious) {
  ProjectScope scope;
  MakeAlbums({2, 3});
  VideoCDJob job = Job(2, 6);
  Lists lists(false);
  AddVcdMenuSelection(lists.author, 0, &job);
  lists.Index();
  const _tagPbcItem& page = lists["Selection-menu-01"];
  EXPECT_EQ(page.previous, "Selection-menu-01");
  EXPECT_EQ(page.next, "");
  EXPECT_EQ(page.selections, (std::vector<std::string>{"playlist-album-001-001", "playlist-album-002-001"}));
}

// Three photo albums: the photos chain through the albums and end on the first menu page
// (playback mode 1).
TEST(VcdLayout, VideoCdPhotoChain) {
  ProjectScope scope;
  GetProject()->GetOptionsData()->nPlaybackMode = 1;
  MakeAlbums({2, 2, 2});
  VideoCDJob job = Job(3, 2);
  Lists lists(false);
  for (int a = 0; a < 3; ++a) EXPECT_EQ(AddVcdSlidePlayLists(lists.author, a, &job), 1);
  lists.Index();
  EXPECT_EQ(lists.author->pbcItems.size(), 6u);
  struct Case {
    const char *id, *previous, *next, *returnTo, *item;
  };
  const Case kCases[] = {
      {"playlist-album-001-001", "Selection-menu-01", "playlist-album-001-002", "Selection-menu-01",
       "segment-001-001"},
      {"playlist-album-002-002", "playlist-album-002-001", "playlist-album-003-001", "Selection-menu-01",
       "segment-002-002"},
      {"playlist-album-003-001", "Selection-menu-02", "playlist-album-003-002", "Selection-menu-02",
       "segment-003-001"},
      {"playlist-album-003-002", "playlist-album-003-001", "Selection-menu-01", "Selection-menu-02",
       "segment-003-002"},
  };
  for (const Case& c : kCases) {
    const _tagPbcItem& list = lists[c.id];
    EXPECT_EQ(list.previous, c.previous) << c.id;
    EXPECT_EQ(list.next, c.next) << c.id;
    EXPECT_EQ(list.returnId, c.returnTo) << c.id;
    EXPECT_EQ(list.items, std::vector<std::string>{c.item}) << c.id;
    EXPECT_EQ(list.playItemWait, 7) << c.id;  // display 5 s + transition 2 s
  }
}

// Every playback mode of the menu page gives both formats the order the DVD of the project has:
// what follows the end of the first and of the last album (3 albums, 2 per menu page).
TEST(VcdLayout, PlaybackModesGiveTheDvdOrder) {
  struct Case {
    int mode;
    const char *afterFirst, *afterLast;  // a menu page, or the album whose list comes next
  };
  const Case kCases[] = {
      {0, "Selection-menu-01", "Selection-menu-02"},  // back to the album's menu page
      {1, "album 2", "Selection-menu-01"},            // the next album; after the last the menu
      {2, "album 2", "album 1"},                      // the next album, round and round
      {3, "album 1", "album 3"},                      // the album again
  };
  for (bool svcd : {false, true})
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(svcd ? "Super Video CD" : "Video CD") + ", mode " + std::to_string(c.mode));
      ProjectScope scope;
      GetProject()->GetOptionsData()->nPlaybackMode = c.mode;
      MakeAlbums({2, 2, 2});
      VideoCDJob job = Job(3, 2);
      Lists lists(svcd);
      for (int a = 0; a < 3; ++a)
        EXPECT_EQ(
            svcd ? AddSvcdAlbumPlayList(lists.author, a, &job) : AddVcdSlidePlayLists(lists.author, a, &job),
            1);
      lists.Index();
      const auto listOf = [&](std::string what) {
        if (what.rfind("album ", 0) != 0) return what;
        const int n = std::stoi(what.substr(6));
        return svcd ? FormatItemId("playlist-album-%03d", n)
                    : FormatItemIdPair("playlist-album-%03d-%03d", n, 1);
      };
      const std::string endOfFirst = svcd ? "playlist-album-001" : "playlist-album-001-002";
      const std::string endOfLast = svcd ? "playlist-album-003" : "playlist-album-003-002";
      EXPECT_EQ(lists[endOfFirst].next, listOf(c.afterFirst));
      EXPECT_EQ(lists[endOfLast].next, listOf(c.afterLast));
      if (!svcd) EXPECT_EQ(lists["playlist-album-001-001"].next, "playlist-album-001-002");  // photo to photo
    }
}

// A video album between photo albums is not on a Video CD: the disc's albums are the photo albums,
// numbered in their order, and the first leads to the second.
TEST(VcdLayout, VideoCdHoldsThePhotoAlbumsOnly) {
  ProjectScope scope;
  GetProject()->GetOptionsData()->nPlaybackMode = 1;
  MakeAlbums({1, 0, 1});
  EXPECT_EQ(DiscAlbumIndices(true), (std::vector<int>{0, 2}));
  EXPECT_EQ(DiscAlbumIndices(false), (std::vector<int>{0, 1, 2}));
  VideoCDJob job = Job(2, 4);
  Lists lists(false);
  EXPECT_EQ(AddVcdMenuSelection(lists.author, 0, &job), 1);
  EXPECT_EQ(AddVcdSlidePlayLists(lists.author, 0, &job), 1);
  EXPECT_EQ(AddVcdSlidePlayLists(lists.author, 1, &job), 0);
  EXPECT_EQ(AddVcdSlidePlayLists(lists.author, 2, &job), 1);
  lists.Index();
  EXPECT_EQ(lists["Selection-menu-01"].selections,
            (std::vector<std::string>{"playlist-album-001-001", "playlist-album-002-001"}));
  EXPECT_EQ(lists["playlist-album-001-001"].next, "playlist-album-002-001");
  EXPECT_EQ(lists["playlist-album-002-001"].items, std::vector<std::string>{"segment-002-001"});
  EXPECT_EQ(lists["playlist-album-002-001"].next, "Selection-menu-01");
}
