// The mkisofs flavour of the console programs: the command builder of a DVD image run and the
// readers of what mkisofs (Debian's genisoimage) prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "modules/encoders/CmdOpts.h"

// mkisofs: entries in the order they were added; the program is genisoimage unless the program
// part names another.
class CMkisoOpts : public CCmdOpts {
 protected:
  std::string DefaultProgram() const override { return "genisoimage"; }
};

namespace pictavo::encoders {

// True for a program path whose file is genisoimage or mkisofs (".exe" allowed).
bool IsMkisoProgram(std::string_view program);
// "-print-size" answers with the image's size in 2,048-byte sectors: alone on standard output,
// and as "Total extents scheduled to be written = N" on standard error.
std::optional<uint32_t> ParseMkisoPrintSize(std::string_view line);
// The text as Joliet can carry it: every character is one 16-bit unit there, so a character
// beyond them (an emoji) and a byte that starts no UTF-8 character become '_' (genisoimage would
// otherwise refuse the whole tree at the very end of a job). "Party 🎉" -> "Party _".
std::string TextForJoliet(std::string_view text);
// The volume label one image carries in every file system: Joliet's volume name holds 16 units
// (UCS-2 in 32 bytes), ISO 9660's and UDF's more, so with Joliet the label is the text Joliet can
// carry cut to 16 characters (never inside one) and every reader shows the same name; without
// Joliet it is cut to ISO 9660's 32 bytes. ("Anneanne Gül 80 y", joliet) -> "Anneanne Gül 80 ".
std::string VolumeLabelForImage(std::string_view label, bool joliet);
// A progress line of a writing run: " 12.34% done, estimate finish ..." gives 12.
std::optional<int> ParseMkisoPercent(std::string_view line);

}  // namespace pictavo::encoders
