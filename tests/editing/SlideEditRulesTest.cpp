// The arithmetic and texts the slide dialogs share.
#include <gtest/gtest.h>

#include "editing/SlideEditRules.h"

using namespace slideedit;

TEST(SlideEditRules, DurationsShownAndStored) {
  struct Case {
    int one, two;
    bool album;
    DurationChoice shown;
    DurationChoice storedAsShown;  // OK with nothing changed
  };
  const Case cases[] = {
      {-1, -1, true, {kAlbum, 2, 5}, {kAlbum, -1, -1}},
      {-1, -1, false, {kAlbum, 2, 3}, {kCustom, 2, 3}},  // no album: the shown values are stored
      // One duration of its own: the other box shows the album's value the slide uses, never -1.
      {3, -1, true, {kCustom, 3, 5}, {kCustom, 3, 5}},
      {-1, 4, true, {kCustom, 2, 4}, {kCustom, 2, 4}},
      {3, -1, false, {kCustom, 3, 3}, {kCustom, 3, 3}},
      {0, 0, true, {kCustom, 0, 0}, {kCustom, 0, 0}},
  };
  for (const Case& c : cases) {
    const DurationChoice shown = LoadDurations(c.one, c.two, c.album, 2, 5);
    EXPECT_EQ(shown, c.shown) << c.one << "/" << c.two << " album " << c.album;
    EXPECT_EQ(StoredDurations(shown, c.album), c.storedAsShown) << c.one << "/" << c.two;
  }
}

// A duration taken from the album stays the album's unless another value is stored for it.
TEST(SlideEditRules, AlbumDurationsKeptWhileUnchanged) {
  struct Case {
    DurationChoice stored;
    int storedOne, storedTwo;
    DurationChoice kept;
  };
  const Case cases[] = {
      {{kCustom, 3, 5}, 3, -1, {kCustom, 3, -1}},  // closed unchanged
      {{kCustom, 3, 6}, 3, -1, {kCustom, 3, 6}},   // a value of its own typed
      {{kCustom, 2, 4}, -1, 4, {kCustom, -1, 4}},
      {{kCustom, 2, 5}, -1, -1, {kCustom, 2, 5}},  // Custom chosen for a slide that had none
      {{kAlbum, -1, -1}, 3, -1, {kAlbum, -1, -1}},
      {{kCustom, 4, 5}, 3, 7, {kCustom, 4, 5}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeepAlbumDurations(c.stored, c.storedOne, c.storedTwo, 2, 5), c.kept)
        << c.storedOne << "/" << c.storedTwo << " -> " << c.stored.one << "/" << c.stored.two;
}

TEST(SlideEditRules, ZeroDurationsAndSoundLength) {
  struct Zero {
    int one, two, two_after;
    bool changed;
  };
  for (const Zero& z : {Zero{0, 0, 1, true}, Zero{0, 4, 4, false}, Zero{2, 0, 0, false}}) {
    int two = z.two;
    EXPECT_EQ(FixZeroDurations(z.one, two), z.changed);
    EXPECT_EQ(two, z.two_after);
  }
  struct Sound {
    int sound, transition, photo;
  };
  for (const Sound& s : {Sound{12, 2, 10}, Sound{3, 5, 1}, Sound{2, 2, 0}})
    EXPECT_EQ(PhotoDurationForSound(s.sound, s.transition), s.photo) << s.sound << " less " << s.transition;
}

TEST(SlideEditRules, Lengths) {
  struct Length {
    long long ms;
    const char* text;
  };
  for (const Length& l : {Length{0, "0:00:00"}, Length{12000, "0:00:12"}, Length{3725000, "1:02:05"},
                          Length{-5, "0:00:00"}, Length{999, "0:00:00"}})
    EXPECT_STREQ(FormatSoundLength(l.ms), l.text) << l.ms;
}
