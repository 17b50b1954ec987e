#!/bin/bash
# Draws the preview picture of every installed web style (data/web_template/<template>/
# preview-<style>.jpg): the sample project is written as a web album in each style through the
# burn page's demonstration host, and headless Chromium photographs its first index page.
# Needs a build (build/bin/burn_page_demo), the samples (samples/make-samples.sh), Chromium and ffmpeg.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
demo="$root/build/bin/burn_page_demo"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
printf '#!/bin/sh\n' > "$work/bin/xdg-open"  # the album opens nowhere
chmod +x "$work/bin/xdg-open"

index=0
for template in Dark Gallery Slideshow; do
  for css in "$root/data/web_template/$template/styles/"*.css; do
    style="$(basename "$css" .css)"
    out="$work/out$index"
    # The style list shows the styles in this order, one line of 13 pixels each.
    cat > "$work/script" <<SCRIPT
wait-window "Burn Page Demo"
click 1243
key W
key Enter
click 1021 20 $((6 + 13 * index))
click 1194
key Ctrl+A
type $out
click 1246
wait-window Pictavo
key Enter
wait-gone "Create Web Album"
SCRIPT
    HOME="$work" XDG_CONFIG_HOME="$work/config" PICTAVO_DISPLAY=headless PICTAVO_SCRIPT="$work/script" \
      PATH="$work/bin:$PATH" "$demo" --log "$work/log" --project "$root/samples/sample.r7m"
    page="$out/WebAlbum/Sample/index-frame.html"
    [ -f "$page" ] || page="$out/WebAlbum/Sample/index.html"
    chromium --headless --no-sandbox --disable-gpu --no-first-run --user-data-dir="$work/profile" \
      --window-size=1024,768 --screenshot="$work/shot.png" "file://$page" > /dev/null 2>&1
    ffmpeg -loglevel error -y -i "$work/shot.png" -vf scale=420:315:flags=lanczos -q:v 3 \
      "$root/data/web_template/$template/preview-$style.jpg"
    echo "preview-$style.jpg"
    index=$((index + 1))
  done
done
