/*
 * Weighs a project's estimated size and album count against what a disc holds, and words the
 * refusal, the question or the figure shown. The caller fills a Facts, taking its capacity from
 * one of the two capacity functions, and passes it to the text functions. An empty text from the
 * title or capacity check means there is no objection. No state is kept, so the calls can come in
 * any order.
 */
#include "disc/pages/DiscFit.h"

#include <algorithm>

#include "disc/engines/ImageFailureText.h"
#include "disc/pages/VcdDiscLayout.h"
#include "modules/data/DVDProject.h"

namespace disc_fit {

namespace {

constexpr uint64_t kDvdSector = 2048;
constexpr uint64_t kCdRawSector = 2352;

bool IsCd(int outputType) {
  return outputType == DVD_OUTPUT_VCD || outputType == DVD_OUTPUT_SVCD;
}

const char* DiscName(int outputType) {
  switch (outputType) {
    case DVD_OUTPUT_VCD:
      return "Video CD";
    case DVD_OUTPUT_SVCD:
      return "Super Video CD";
    default:
      return "DVD";
  }
}

// What holds the disc, as the sentence names it.
std::string Holder(const Facts& facts) {
  if (facts.medium) return "the disc in the recorder holds";
  return IsCd(facts.outputType) ? "a 74-minute CD holds" : "a single-layer DVD holds";
}

}  // namespace

uint64_t NominalCapacityBytes(int outputType) {
  // For a DVD this is 2,295,104 x 2,048 = 4,700,372,992 bytes, or 4,482.6 MB of 1,048,576 bytes,
  // shown as 4,482 MB once rounded down.
  if (outputType == DVD_OUTPUT_DVD) return kDvdSectors * kDvdSector;
  if (IsCd(outputType)) return uint64_t{kImageOnlyCapacity} * kCdRawSector;
  return 0;
}

uint64_t MediumCapacityBytes(int outputType, uint64_t sectors) {
  // Free sectors must be turned into bytes with the same sector size as the estimate; a CD counted
  // at 2,048 bytes would seem about 13 percent too small.
  return sectors * (IsCd(outputType) ? kCdRawSector : kDvdSector);
}

std::string TitleLimitText(const Facts& facts) {
  // Exactly 99 albums pass and 100 are refused; CD outputs are never refused here.
  if (facts.outputType != DVD_OUTPUT_DVD || facts.titles <= kDvdTitleLimit) return {};
  return "This project has " + std::to_string(facts.titles) + " albums, and a DVD holds at most " +
         std::to_string(kDvdTitleLimit) +
         " titles, one an album.\n\nMove some albums into another project, or join small albums, and "
         "make the DVD again. Nothing was encoded.";
}

bool CapacitySurelyShort(const Facts& facts) {
  // A least size of 0 means none is known, so the full estimate is used. The min keeps the least
  // from exceeding the estimate when the two figures disagree.
  const uint64_t least =
      facts.leastBytes > 0 ? std::min(facts.leastBytes, facts.neededBytes) : facts.neededBytes;
  return least > facts.capacityBytes;
}

std::string CapacityQuestion(const Facts& facts) {
  // A capacity of 0 counts as unknown and raises no question. This test must come before
  // CapacitySurelyShort, which would call any non-empty project too big for 0 bytes. An exact fit
  // passes.
  if (facts.capacityBytes == 0 || facts.neededBytes <= facts.capacityBytes) return {};
  const bool sure = CapacitySurelyShort(facts);
  const uint64_t least =
      facts.leastBytes > 0 ? std::min(facts.leastBytes, facts.neededBytes) : facts.neededBytes;
  // What is needed is rounded up, the least it can be and what the disc holds down.
  const std::string most = DiscSizeText(facts.neededBytes, SizeRounding::kUp);
  const std::string fewest = DiscSizeText(least, SizeRounding::kDown);
  std::string text = std::string("This ") + DiscName(facts.outputType);
  // The range wording is kept for the unsure case with two different figures. With an estimate of
  // 5,000 MB, a least of 4,400 MB and a capacity of 4,482 MB, the text says "between"; with a
  // least of 4,600 MB it says "about 5,000 MB, at least 4,600 MB".
  if (sure || fewest == most)
    text += " needs about " + most + " by the estimate" + (fewest == most ? "" : ", at least " + fewest);
  else
    text += " needs between " + fewest + " and " + most + " by the estimate";
  text += ", and " + Holder(facts) + " " + DiscSizeText(facts.capacityBytes, SizeRounding::kDown) + ".\n\n";
  if (sure)
    text += facts.medium ? "The burn would fail once everything is encoded. "
                         : "The image file can be made, but it will not fit on such a disc. ";
  else
    text += facts.medium ? "It may not fit: the burn would then fail once everything is encoded. "
                         : "The image file can be made, but it may not fit on such a disc. ";
  text += sure ? "Remove some albums or photos to make it fit."
               : "Remove some albums or photos to be sure it fits.";
  text += "\n\nGo on all the same?";
  return text;
}

// Neither the capacity nor the medium is read, so the figure can be shown before a disc is known.
// The note goes in after a semicolon and the full stop is added here, so it should come without
// one.
std::string FigureText(const Facts& facts, const std::string& note) {
  const uint64_t least =
      facts.leastBytes > 0 ? std::min(facts.leastBytes, facts.neededBytes) : facts.neededBytes;
  const std::string most = DiscSizeText(facts.neededBytes, SizeRounding::kUp);
  const std::string fewest = DiscSizeText(least, SizeRounding::kDown);
  return std::string("This ") + DiscName(facts.outputType) + " needs about " + most + " by the estimate" +
         (fewest == most ? "" : ", at least " + fewest) + (note.empty() ? "" : "; " + note) + ".";
}

}  // namespace disc_fit
