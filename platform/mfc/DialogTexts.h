// Where the framework's dialogs take their texts in the user's language from.
#pragma once

#include "platform/base/WinTypes.h"

namespace pictavo::mfc {
// The texts of a dialog made from the template `nIDTemplate` in the user's language, set on its
// title and controls. CDialog::OnInitDialog applies it to every dialog made from a template by id,
// before the members go into the controls, so no dialog can be left in the template's English.
// Null keeps the template's texts. Set once at start, before any dialog is made.
using DialogTextSource = void (*)(HWND hWnd, UINT nIDTemplate);
void SetDialogTextSource(DialogTextSource source);
// The source set, null when none is.
DialogTextSource GetDialogTextSource();
}  // namespace pictavo::mfc
