// The output-profile manager and the reader of the group files (format in README.md).
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "modules/data/DVDProject.h"
#include "modules/data/OutputProfile.h"
#include "modules/encoders/EncoderSizes.h"
#include "modules/xml/ValueNotation.h"
#include "platform/base/PlainFile.h"
#include "platform/base/UserHome.h"
#include "platform/kernel/Path.h"
#include "platform/shellapi/UserFolders.h"

// Loads the output profiles from a folder of XML group files and keeps track of the active group.
// SetProfileFolder has to name the folder before InitProfileManager, which empties the manager,
// passes each .xml file to CProfileGroupLoader and orders the groups that load. A file that fails
// adds a line to m_arrLoadErrors and no group, so the others still load. The manager owns its
// groups and each group its profiles; the active pointers only refer into them, so another
// InitProfileManager ends the life of the groups and profiles handed out earlier.
IMPLEMENT_DYNAMIC(CAVOutputProfileManager, CObject)

namespace fs = std::filesystem;
namespace path = pictavo::path;

namespace {

// The highest group-file format accepted. A file without the attribute counts as 0 and passes; 2
// is refused.
constexpr int kProfileFormat = 1;

// The option elements' ids, in the order of the option block.
constexpr const char* kOptionIds[AVOPT_COUNT] = {"video_codec",      "video_size",    "video_bitrate",
                                                 "video_framerate",  "audio_codec",   "audio_bitrate",
                                                 "audio_samplerate", "audio_channels"};

bool IsFolder(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The fallback serves a missing attribute as well as a malformed one: pugixml gives an absent
// attribute the value "", which goes through ParseInt like any other text.
int IntOf(const pugi::xml_attribute& attribute, int fallback) {
  const auto value = pictavo::xml::ParseInt(attribute.value());
  return value ? *value : fallback;
}

// What is wrong with a profile, "" when nothing is.
std::string CheckProfile(CAVOutputProfile& profile) {
  if (profile.Get_strOutputFileExtName().IsEmpty() || profile.Get_strOutputFormat().IsEmpty())
    return "it names no file extension or container";
  if (profile.Get_strVideoCodenc().IsEmpty() || profile.Get_strAudioCodenc().IsEmpty())
    return "it names no codec";
  // The parsed width and height are written out again and compared with the option's text, so a
  // size that the getters changed or could not read is refused. "720x480" passes only if they
  // return 720 and 480; "720X480" passes too, as case is ignored.
  const CString size = profile.GetOption(AVOPT_VIDEO_SIZE)->strValue;
  const int w = profile.Get_nVideoWidth();
  const int h = profile.Get_nVideoHeight();
  CString written;
  written.Format("%dx%d", w, h);
  if (w <= 0 || h <= 0 || written.CompareNoCase(size) != 0)
    return "its frame size must be a width that is a multiple of 4 and an even height";
  // Asked last of the size checks, so the encoder's rules see only positive dimensions that agree
  // with the text.
  if (const std::string refused =
          pictavo::encoders::EncoderSizeProblem(profile.Get_strVideoCodenc().View(), w, h);
      !refused.empty())
    return "its frame size " + std::string(written.GetString()) + " cannot be encoded: " + refused;
  if (profile.Get_dblVideoFrameRate() <= 0) return "its frame rate is not a number";
  if (profile.Get_nAudioSampleRate() <= 0 || profile.Get_nAudioChannel() <= 0 ||
      profile.Get_strVideoBitRate().IsEmpty() || profile.Get_strAudioBitRate().IsEmpty())
    return "its bit rates, sample rate or channels are not numbers";
  return {};
}

}  // namespace

// Reads one group file.
class CProfileGroupLoader {
 public:
  // Returns the complete group, or null with the reason in `error`. One bad profile rejects its
  // whole group. `order` is written only once the root element has been accepted.
  static std::unique_ptr<CAVOutputProfileGroup> Load(const std::string& file, int& order,
                                                     std::string& error) {
    pugi::xml_document doc;
    std::string bytes;
    pictavo::PlainFileRefusal refusal;
    if (!pictavo::ReadPlainFile(file, bytes, refusal)) {
      error = "it cannot be read (" + (refusal.why.empty() ? std::string("missing") : refusal.why) + ")";
      return nullptr;
    }
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
      error = std::string("it is not well-formed XML (") + parsed.description() + ")";
      return nullptr;
    }
    const pugi::xml_node root = doc.child("profile_group");
    if (!root) {
      error = "it holds no profile_group";
      return nullptr;
    }
    if (IntOf(root.attribute("format"), 0) > kProfileFormat) {
      error = "it was written for a newer version of the program";
      return nullptr;
    }
    auto group = std::make_unique<CAVOutputProfileGroup>();
    group->m_strGroupDesc = root.attribute("desc").value();
    group->m_strGroupFolderName = root.attribute("folder").value();
    group->m_strSourceFile = file.c_str();
    // A group without an order gets 1000000, which puts it after groups with smaller numbers.
    order = IntOf(root.attribute("order"), 1000000);
    if (group->m_strGroupDesc.IsEmpty() || group->m_strGroupFolderName.IsEmpty()) {
      error = "the group has no description or folder name";
      return nullptr;
    }
    for (const pugi::xml_node& node : root.children("profile")) {
      CAVOutputProfile::Definition definition;
      definition.name = node.attribute("name").value();
      definition.descLong = node.attribute("desc").value();
      definition.extension = node.attribute("ext").value();
      definition.format = node.attribute("format").value();
      bool complete = true;
      // Options are found by id, so their order in the file is free, but each id must be present.
      // Index i also selects the slot in definition.options, so kOptionIds has to stay in step
      // with the AVOPT_ values.
      for (int i = 0; i < AVOPT_COUNT; ++i) {
        const pugi::xml_node option = node.find_child_by_attribute("option", "id", kOptionIds[i]);
        if (!option) {
          complete = false;
          error = "profile \"" + std::string(definition.name.View()) + "\" lacks the option " + kOptionIds[i];
          break;
        }
        CAVOutputProfile::OptionDefinition& o = definition.options[i];
        o.flags = static_cast<DWORD>(IntOf(option.attribute("flags"), AVOPT_SHOWN));
        o.name = option.attribute("name").value();
        o.value = option.attribute("value").value();
        o.editMask = option.attribute("mask").value();
        o.editTemplate = option.attribute("template").value();
        o.validChars = option.attribute("valid").value();
        o.maxLength = std::max(0, IntOf(option.attribute("max"), 0));
        for (const pugi::xml_node& choice : option.children("choice"))
          o.choices.emplace_back(choice.text().get());
      }
      if (!complete) return nullptr;
      auto profile = std::make_unique<CAVOutputProfile>();
      // The profile is given the group's plain address. That address stays valid when Load
      // returns, as moving the unique_ptr does not move the group.
      profile->Define(group.get(), definition);
      // Checked after Define because CheckProfile judges the values the profile's getters return,
      // not the raw attributes.
      if (const std::string wrong = CheckProfile(*profile); !wrong.empty()) {
        error = "profile \"" + std::string(definition.name.View()) + "\": " + wrong;
        return nullptr;
      }
      const bool active = IntOf(node.attribute("active"), 0) != 0;
      group->m_profiles.push_back(std::move(profile));
      // The first profile is taken provisionally and any later one marked active replaces it, so
      // the last marked one wins. With three profiles and only the second marked, the choice goes
      // first, second, second. The pointer survives growth of the vector, which moves the
      // unique_ptrs and not the profiles.
      if (active || group->m_pActiveProfile == nullptr)
        group->m_pActiveProfile = group->m_profiles.back().get();
    }
    if (group->m_profiles.empty()) {
      error = "the group has no profile";
      return nullptr;
    }
    return group;
  }
};

CAVOutputProfileManager::CAVOutputProfileManager() {
  UseDefaultOutputPath();
}

void CAVOutputProfileManager::UseDefaultOutputPath() {
  // The user's videos folder, found from the account when HOME is not set; never a shared folder
  // such as /tmp, where other accounts could take the folder or the video.
  m_strOutputPath =
      pictavo::UserHome().empty()
          ? CString()
          : CString(pictavo::shell::UserFolderPath(pictavo::shell::UserFolder::kVideos).c_str());
  m_bOutputPathChosen = FALSE;
}

CAVOutputProfileManager::~CAVOutputProfileManager() = default;

// Only stores the name; the groups already loaded stay until the next InitProfileManager.
void CAVOutputProfileManager::SetProfileFolder(LPCTSTR folder) {
  m_strProfileFolder = folder;
}

// The arguments are ignored. Everything is reset before the first return, so a failed reload
// leaves no groups and no dangling active pointer. TRUE means at least one group loaded;
// m_arrLoadErrors may still hold entries for other files.
BOOL CAVOutputProfileManager::InitProfileManager(int, LPCTSTR, LPCTSTR) {
  m_groups.clear();
  m_nGroupCount = 0;
  m_pActiveGroup = nullptr;
  m_arrLoadErrors.RemoveAll();
  std::string folder = path::ToNative(m_strProfileFolder.View());
  // A name is a folder beside the program.
  if (path::IsRelative(folder)) folder = path::Join(CDVDProject::GetExeFilePath().View(), folder);
  folder = path::ResolveNoCase(folder);
  if (!IsFolder(folder)) {
    m_arrLoadErrors.Add(CString(("the profile folder " + folder + " does not exist").c_str()));
    return FALSE;
  }
  std::vector<std::string> files;
  std::error_code ec;
  // The error_code overloads keep a folder that cannot be opened from throwing; no files are then
  // found and the call ends in FALSE.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (std::error_code type; it->is_regular_file(type) && path::MatchesWildcard(name, "*.xml"))
      files.push_back(it->path().string());
  }
  // Directory iteration has no specified order, so sorting by path makes the result repeatable.
  std::sort(files.begin(), files.end());
  std::vector<std::pair<int, std::unique_ptr<CAVOutputProfileGroup>>> loaded;
  for (const std::string& file : files) {
    int order = 0;
    std::string error;
    auto group = CProfileGroupLoader::Load(file, order, error);
    if (group)
      loaded.emplace_back(order, std::move(group));
    else
      m_arrLoadErrors.Add(CString((file + ": " + error).c_str()));
  }
  // Stable, so groups of equal order stay sorted by path: a.xml with 20, b.xml with 10 and c.xml
  // with 10 end up as b, c, a with the IDs 0, 1, 2.
  std::stable_sort(loaded.begin(), loaded.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [order, group] : loaded) {
    group->m_nGroupID = static_cast<int>(m_groups.size());
    m_groups.push_back(std::move(group));
  }
  m_nGroupCount = static_cast<int>(m_groups.size());
  if (m_groups.empty()) return FALSE;
  // With too few groups for the default index, the last one becomes active. m_groups is not empty
  // here, so the index cannot be negative.
  m_pActiveGroup = m_groups[static_cast<size_t>(std::min(kDefaultActiveGroup, m_nGroupCount - 1))].get();
  return TRUE;
}

CAVOutputProfileGroup* CAVOutputProfileManager::Get_pProfileGroupArray(int index) const {
  return index >= 0 && index < m_nGroupCount ? m_groups[static_cast<size_t>(index)].get() : nullptr;
}

// Null clears the choice. A pointer that is not one of the manager's own groups is compared but
// never dereferenced, and leaves the active group as it was.
void CAVOutputProfileManager::Set_pActiveProfileGroup(CAVOutputProfileGroup* group) {
  if (group == nullptr) {
    m_pActiveGroup = nullptr;
    return;
  }
  for (const auto& own : m_groups)
    if (own.get() == group) m_pActiveGroup = group;
}

CAVOutputProfile* CAVOutputProfileManager::Get_pActiveAVOutputProfile() const {
  return m_pActiveGroup != nullptr ? m_pActiveGroup->Get_pActiveAVOutputProfile() : nullptr;
}
