/*
 * Moves three language values between one process-wide record and a settings store, with a single
 * function serving load, save and reset. The constructor fills in the defaults, so the getters
 * return usable values even before the first load.
 */
#include "services/LanguageSettings.h"

CLanguageSettings g_languageSettings;

namespace {
constexpr char kDefaultLanguage[] = "auto";
constexpr char kDefaultLangIniFile[] = "lang_eng.ini";
constexpr int kDefaultLanguageAuto = 1;
}  // namespace

void CLanguageSettings::SetDefaults() {
  language = kDefaultLanguage;
  LangIniFile = kDefaultLangIniFile;
  LanguageAuto = kDefaultLanguageAuto;
}

bool CLanguageSettings::Exchange(bool bContinueOnFailure, CSettingsStore& store, bool bWrite, bool bReset) {
  // Reset wins over bWrite and returns before the store is touched.
  if (bReset) {
    SetDefaults();
    return true;
  }
  bool result = true;
  // Each value in order; `fallback` puts that field's default back after a failed read.
  const auto step = [&](bool ok, auto fallback) {
    if (ok) return true;
    // Stops at the first failure: fields already exchanged stay as they are and later ones are not
    // attempted.
    if (!bContinueOnFailure) return false;
    // A failed write leaves the value in memory alone; only a failed read needs the default.
    if (bWrite)
      result = false;
    else
      fallback();
    return true;
  };
  if (!step(store.ExchangeString("language", language, bWrite), [&] { language = kDefaultLanguage; }))
    return false;
  if (!step(store.ExchangeString("LangIniFile", LangIniFile, bWrite),
            [&] { LangIniFile = kDefaultLangIniFile; }))
    return false;
  if (!step(store.ExchangeInt("LanguageAuto", LanguageAuto, bWrite),
            [&] { LanguageAuto = kDefaultLanguageAuto; }))
    return false;
  return result;
}

CString GetLangIniFile() {
  return g_languageSettings.LangIniFile;
}

int GetLanguageAuto() {
  return g_languageSettings.LanguageAuto;
}
