#!/usr/bin/env bash
# Installs every Debian package Pictavo needs to build, test and run.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  # compiler and build tools
  g++ cmake ninja-build ccache pkg-config git
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # images
  libjpeg62-turbo-dev libpng-dev libtiff-dev zlib1g-dev
  # text and drawing
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra fonts-liberation libcairo2-dev
  # a face for the scripts DejaVu lacks (Japanese), reached through fontconfig's fallback; colour
  # management for photos with an embedded profile
  fonts-ipafont-gothic liblcms2-dev
  # Korean, Chinese and Japanese in one family of faces (Hangul above all, which no other face
  # here has); characters no installed face has (emoji newer than the emoji face) are told to the
  # user where they typed them
  fonts-noto-cjk
  # a symbol face as desktops install it, whose few blank glyphs are sound, not a damaged file
  fonts-font-awesome
  # a printer's CMYK profile (ghostscript's default_cmyk.icc): the tests' CMYK photos embed it
  libgs-common
  # window text in every script: bidi (FriBidi) and shaping (HarfBuzz); faces for Arabic,
  # Devanagari, Thai and colour emoji; HarfBuzz's own hb-shape and hb-view judge the text tests
  libharfbuzz-dev libfribidi-dev fonts-noto-core fonts-noto-color-emoji libharfbuzz-bin
  # text shaped by its script (joining, reordering, marks, both directions) for what cairo draws;
  # the layout library's own drawer (pango-view), which the script tests compare our text with
  libpango1.0-dev pango1.0-tools
  # windows, sound, XML
  libsdl2-dev libpugixml-dev
  # audio and video
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev libyuv-dev ffmpeg
  # HDR clips are brought to SDR by zscale (zimg) and tonemap, run in-process
  libavfilter-dev libzimg-dev
  # network
  libcurl4-openssl-dev
  # a real display for the sdl tests (X headers for its own X calls, a small window manager to
  # run them under), a real browser for the web-album test
  libx11-dev libxext-dev xvfb xauth openbox chromium
  # the X server's monitors (RandR 1.5) the sdl display asks; xrandr makes the tests' monitors
  libxrandr-dev x11-xserver-utils
  # xwd: the sdl tests read the X server's screen through it, as a user's screenshot tool does
  x11-apps
  # xdotool: keys typed through the X server's test extension, as a real keyboard delivers them
  xdotool
  # an input method (IBus with its Japanese engine) the sdl tests compose through
  ibus ibus-anthy
  # Xephyr: an X screen in a window that can be resized while the program runs, the screen
  # change the sdl display must follow (Xvfb's screen keeps its first size)
  xserver-xephyr
  # general CD and ISO 9660 readers that judge the images; the recorder back ends (cdrdao: raw
  # Video CD; xorriso: data writing and blanking; genisoimage: the StarBurn library's trees)
  libcdio-utils genisoimage xorriso cdrdao
  # vcd-info: reads a Video CD's play lists and items as a player sees them
  vcdimager
  # the DVD subtitle multiplexer (spumux)
  dvdauthor
  # the DVD readers the disc tests walk discs and check their IFO addresses with (dvdauthor also
  # compiles the DVD folder)
  libdvdnav-dev libdvdread-dev
  # a reader of texts in pictures: the disc tests read the menu's and the subtitles' words back
  # from the made disc (French for its accents, Japanese and Russian for texts in other scripts)
  tesseract-ocr tesseract-ocr-fra tesseract-ocr-jpn tesseract-ocr-rus
  # audio CDs: the table of contents and CD-DA sectors of drives and CUE/BIN images
  libcdio-dev libcdio-paranoia-dev
  # comma-decimal locales (de_DE.UTF-8, fr_FR.UTF-8) for the tests of numbers as people write them
  locales
  # the named time zones (Europe/Berlin) the tests of file times in both seasons set
  tzdata
  # a Wayland desktop (its X11 back end on Xvfb) the program is started on, and the X server's
  # keyboard layouts (setxkbmap) the German and French typing tests set
  weston x11-xkb-utils
  # the X server weston starts for X programs on a Wayland desktop (--xwayland): the program is
  # measured there as an X client of a compositor
  xwayland
  # the Wayland client library: the sdl display asks a compositor for its seat before SDL's
  # Wayland driver, which dies without one, starts there; the seat's keyboard layout is read with
  # the X keyboard library, to tell AltGr and a compose key from an Alt there
  libwayland-dev libxkbcommon-dev
  # a tiling Wayland desktop (sway, nested on Xvfb) that sizes the program's windows itself and
  # floats its dialogs; jq reads the window tree it tells (swaymsg); setpriv (util-linux) runs it
  # as another account, as it refuses to run as root
  sway jq util-linux
  # a stacking Wayland desktop (kwin, nested on Xvfb) that maximizes the main window to its screen
  # and places dialogs over their owner itself
  kwin-wayland
  # a file system of the tests' own through FUSE (libfuse3; fusermount3 from fuse3 to unmount it)
  # that acts as a Windows share's client: it refuses to rename an open file and loses the target
  libfuse3-dev fuse3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The locales the number tests read and type numbers in: German ("1,5", "1.000") and French, whose
# thousands are grouped with a narrow no-break space; Arabic and Hebrew, written right to left, for
# the tests of titles and pages in those scripts. Each generated once.
for locale in de_DE fr_FR ar_EG he_IL; do
  if ! locale -a 2>/dev/null | grep -qix "${locale}.utf8"; then
    echo "Generating the ${locale}.UTF-8 locale"
    $SUDO sed -i "s/^# *\(${locale}.UTF-8 UTF-8\)/\1/" /etc/locale.gen
    grep -q "^${locale}.UTF-8 UTF-8" /etc/locale.gen || echo "${locale}.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen >/dev/null
  fi
done
