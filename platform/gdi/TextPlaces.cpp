#include "platform/gdi/TextPlaces.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/TextRender.h"

namespace pictavo::gdi {

std::vector<CharPlace> CharPlaces(HDC hdc, std::string_view utf8) {
  std::vector<CharPlace> places;
  DcLock dc(hdc);
  if (!dc) return places;
  std::shared_ptr<RealizedFont> font = FontOf(*dc);
  if (!font) return places;
  std::vector<size_t> offsets;
  std::u32string chars = DecodeUtf8(utf8.data(), utf8.size(), &offsets);
  const ParagraphDirection direction = DirectionOfText(dc->state, chars, false);
  const TextRun run = LayoutRun(*font, std::move(chars), dc->state.charExtra, nullptr, direction);
  places.resize(run.chars.size());
  for (size_t i = 0; i < places.size(); ++i) places[i].offset = offsets[i];
  if (run.clusters.empty()) {
    int x = 0;
    for (size_t i = 0; i < places.size(); ++i) {
      places[i].left = x;
      x += run.advances[i];
      places[i].right = x;
    }
    return places;
  }
  // The shaper gives each cluster's place and direction; its code points share it in reading
  // order, so a caret between a letter and its mark stands inside the cluster, not outside it.
  for (const Cluster& cluster : run.clusters) {
    int width = 0;
    for (size_t i = cluster.first; i < cluster.first + cluster.count; ++i) width += run.advances[i];
    const int n = static_cast<int>(cluster.count);
    for (int k = 0; k < n; ++k) {
      const int from = width * k / n, to = width * (k + 1) / n;
      CharPlace& place = places[cluster.first + static_cast<size_t>(k)];
      place.rtl = cluster.rtl;
      place.left = cluster.rtl ? cluster.left + width - to : cluster.left + from;
      place.right = cluster.rtl ? cluster.left + width - from : cluster.left + to;
    }
  }
  return places;
}

}  // namespace pictavo::gdi

namespace pictavo::gdi {

void SetParagraphDirection(HDC hdc, std::optional<ParagraphDirection> direction) {
  DcLock dc(hdc);
  if (dc) dc->state.paragraph = direction;
}

}  // namespace pictavo::gdi
