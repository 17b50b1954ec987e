/*
 * Turns English words into the user's language through one swappable function pointer, held
 * atomically because workers may read it.
 */
#include "modules/data/DataWords.h"

#include <atomic>

namespace pictavo::data {
namespace {

std::atomic<WordTranslator> g_translator{nullptr};

}  // namespace

void SetWordTranslator(WordTranslator translator) {
  g_translator.store(translator);
}

CString DataWords(LPCTSTR english) {
  const WordTranslator translator = g_translator.load();
  return translator != nullptr ? translator(english) : CString(english);
}

CCheckedFormat DataFormat(CFormatText english) {
  // Fitted gets the English format too, as the pattern for its values.
  return CCheckedFormat::Fitted(DataWords(english.GetText()), english);
}

}  // namespace pictavo::data
