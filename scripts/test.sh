#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. PICTAVO_WERROR=ON (set by CI) makes compiler
# warnings errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICTAVO_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/samples/make-samples.sh"
"$root/scripts/build.sh"
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600
# Users run the program under their desktop's locale: the tests that meet its words and numbers
# (the common dialogs, number boxes, size columns, message boxes) run again under a German one.
desktop='^(CommonDialogsTest|FileDialogTest|ColorDialogTest|FolderBrowseTest|FolderTreesTest|ColorPickerTest'
desktop+='|SpinDialogTest|MessageBoxTest|OptionsDlgTest|ExploreBarRules|PhotoListRowsTest|VideoClipRules'
desktop+='|EncodeProgressText|PanZoomPagesTest|PlxColorDialog)'
LC_ALL=de_DE.UTF-8 ctest --output-on-failure -j "$(nproc)" --timeout 600 -R "$desktop"
