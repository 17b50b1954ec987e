// A link checker for a written web site (a web album): every href and src of every HTML page in a
// folder must name a file that exists, relative to the page, after URL decoding. Links out of the
// site (a scheme, a "//" host) and anchors inside a page are not followed.
#pragma once

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace pictavo::test {

inline std::string UrlDecoded(const std::string& url) {
  std::string out;
  for (size_t i = 0; i < url.size(); ++i) {
    if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
      out += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += url[i];
    }
  }
  return out;
}

// The broken links of the site in `folder`, each as "page: link"; `pages` counts the HTML pages.
inline std::vector<std::string> BrokenLinks(const std::filesystem::path& folder, int* pages = nullptr) {
  namespace fs = std::filesystem;
  static const std::regex kLink(R"re((?:href|src)\s*=\s*(?:"([^"]*)"|'([^']*)'))re", std::regex::icase);
  static const std::regex kOutside(R"(^([a-zA-Z][a-zA-Z0-9+.-]*:|//))");
  std::vector<std::string> broken;
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".html") continue;
    ++count;
    std::ifstream in(entry.path());
    const std::string page(std::istreambuf_iterator<char>(in), {});
    for (std::sregex_iterator it(page.begin(), page.end(), kLink), end; it != end; ++it) {
      std::string link = (*it)[1].matched ? (*it)[1].str() : (*it)[2].str();
      if (std::regex_search(link, kOutside) || (!link.empty() && link[0] == '#')) continue;
      const std::string target = UrlDecoded(link.substr(0, link.find_first_of("?#")));
      if (target.empty() || !fs::is_regular_file(entry.path().parent_path() / target))
        broken.push_back(fs::relative(entry.path(), folder).string() + ": \"" + link + "\"");
    }
  }
  if (pages != nullptr) *pages = count;
  return broken;
}

}  // namespace pictavo::test
