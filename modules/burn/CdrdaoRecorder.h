// A drive written through cdrdao: the image's sectors go unchanged to cdrdao's standard input
// (a pipe made before cdrdao starts), described by a TOC made from the raw cue sheet.
#pragma once

#include <string>
#include <vector>

#include "modules/burn/Recorder.h"
#include "modules/burn/ToolRun.h"

namespace pictavo::burn {

class CdrdaoRecorder final : public Recorder {
 public:
  CdrdaoRecorder(std::string program, std::string device);
  ~CdrdaoRecorder() override;

  std::string Name() const override { return m_device; }
  bool TakesRawSectors() const override { return false; }
  void SetWritingMode(int mode) override { m_mode = mode; }
  void SetCueSheet(std::span<const uint8_t> cueSheet) override;
  void SetWriteSetup(const CdWriteSetup& setup) override { m_setup = setup; }
  bool Prepare(std::string& error) override;
  bool Start(std::string& error) override;
  bool Write(uint32_t sectorsWritten, std::span<const uint8_t> data, std::string& error) override;
  void SetLeadoutStart(uint32_t sectors) override { m_leadout = sectors; }
  bool Finish(std::string& error) override;
  void Abort() override;
  bool WriteBegun() const override;
  bool LeadOutBegun() const override;
  std::optional<uint32_t> FailedSector(uint32_t handed) const override;
  uint32_t SectorsOnDisc(uint32_t handed) const override;
  void SetFinishWatch(std::function<void()> watch) override { m_finishWatch = std::move(watch); }
  bool SetLeadOutNotice(std::function<void()> begins) override {
    m_leadOutBegins = std::move(begins);
    return true;
  }
  void Interrupt() override { m_run.Stop(); }
  void SetStopCheck(std::function<bool()> stopped) override { m_run.SetStopCheck(std::move(stopped)); }

  // The TOC cdrdao is given for a raw cue sheet: one MODE2_RAW track per track entry read from
  // standard input, with its pregap as part of the data. Empty when the sheet has no lead-out.
  static std::string TocFromCueSheet(std::span<const uint8_t> cueSheet);
  // The arguments of `cdrdao write` for the TOC file `toc`: writing mode 2 asks for the raw
  // driver, a simulation for cdrdao's own --simulate, a speed for --speed.
  // The sector a failed write stopped at, from cdrdao's standard error: the information field of
  // the drive's sense ("Info fld=1234", which cdrdao prints bare only when the drive marks it
  // valid), else a sector its reason names ("Write error at sector 42"). None when neither did.
  static std::optional<uint32_t> SectorSaid(const std::string& errors);
  // The sectors of a stream of `total` the drive has written, from cdrdao's last "Wrote N of M
  // MB" on standard error (its own count of what the drive took); 0 before it said one.
  static uint32_t SectorsWrote(const std::string& errors, uint32_t total);
  static std::vector<std::string> WriteArgs(const std::string& program, const std::string& device, int mode,
                                            const CdWriteSetup& setup, const std::string& toc);

 private:
  void RemoveFolder();

  std::string m_program;
  std::string m_device;
  std::vector<uint8_t> m_cueSheet;
  std::string m_folder;  // holds the TOC while writing
  int m_mode = 1;
  CdWriteSetup m_setup;
  uint32_t m_leadout = 0;
  std::function<void()> m_leadOutBegins;  // for the next Finish only
  std::function<void()> m_finishWatch;    // likewise
  ToolRun m_run;
};

}  // namespace pictavo::burn
