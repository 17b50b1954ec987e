// Whether the disc being made takes the project, said before anything is encoded: the estimated
// size against the disc's capacity (the medium in the recorder when burning, the format's nominal
// capacity when only an image is written) and the albums against a DVD's titles. The texts give
// both figures; the burn page asks with them (table-tested, apart from the page).
#pragma once

#include <cstdint>
#include <string>

namespace disc_fit {

// A DVD's title numbers run from 1 to 99; each album is a title.
constexpr int kDvdTitleLimit = 99;
// A single-layer DVD (4.7 GB): 2,295,104 sectors of 2,048 bytes.
constexpr uint64_t kDvdSectors = 2295104;

// The format's nominal capacity in bytes as the estimate counts the disc: 2,048-byte sectors of a
// DVD, 2,352-byte sectors of a Video CD's or Super Video CD's image (74 minutes, the capacity the
// Video-CD layout assumes when nothing is burned). 0 for outputs that are not discs.
uint64_t NominalCapacityBytes(int outputType);
// The capacity of `sectors` free sectors of a medium of that format, in bytes.
uint64_t MediumCapacityBytes(int outputType, uint64_t sectors);

struct Facts {
  int outputType = 0;
  uint64_t neededBytes = 0;    // the estimate: the figure shown, never below the image
  uint64_t leastBytes = 0;     // the least the image can be by the estimate (0: as neededBytes)
  uint64_t capacityBytes = 0;  // what the disc holds
  bool medium = false;         // the capacity is that of the medium in the recorder
  int titles = 0;              // albums on the disc
};

// The DVD holds at most 99 titles: "" when the albums fit, else the refusal with both numbers,
// e.g. "This project has 100 albums, and a DVD holds at most 99 titles, one an album. ...".
std::string TitleLimitText(const Facts& facts);
// "" when the estimate fits the capacity, else the question with the figures in megabytes of
// 1,048,576 bytes (DiscSizeText), as the disc's own space messages count them. When even the least
// the image can be is over the capacity it will not fit: "This DVD needs about 5,545 MB by the
// estimate, at least 4,620 MB, and a single-layer DVD holds 4,482 MB. ... it will not fit ... Go
// on all the same?"; when the capacity lies between the two it may not fit: "This DVD needs
// between 4,312 MB and 5,176 MB by the estimate, and ... holds 4,482 MB. ... it may not fit ...".
std::string CapacityQuestion(const Facts& facts);
// Whether the question says the disc will not fit (else that it may not).
bool CapacitySurelyShort(const Facts& facts);
// The figure as the burn page shows it, with how it was made when that is said ("" when not):
// "This DVD needs about 5,545 MB by the estimate, at least 3,327 MB; measured on 48 of its 100000
// photos, the others counted at their mean."
std::string FigureText(const Facts& facts, const std::string& note);
}  // namespace disc_fit
