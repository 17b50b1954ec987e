// The update check's version file ("ver_pictavo.ini"), as the worker judges it once downloaded:
// the verdict follows from the two numbers, and a file without both says nothing at all.
#include "controls/UpdateCheck.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = pictavo::fuzz::WriteInput(VERSION_FILE_NAME, {data, size});
  const VersionFacts facts = JudgeVersionFile(path.c_str());
  if (facts.verdict == VersionVerdict::kUnknown) {
    pictavo::fuzz::Check(facts.nVersion == 0 && facts.nBuild == 0, "an unreadable file gives numbers");
    return 0;
  }
  pictavo::fuzz::Check(facts.nVersion >= 0 && facts.nBuild >= 0, "a negative version or build");
  const bool newer = facts.nVersion > kProgramVersion || facts.nBuild > kProgramBuild;
  pictavo::fuzz::Check(newer == (facts.verdict == VersionVerdict::kNewer),
                       "a verdict its numbers do not give");
  return 0;
}
