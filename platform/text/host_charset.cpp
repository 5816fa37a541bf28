// The locale's charset, asked once of the C library; the program itself
// stays in the C locale, so that nothing else it does changes with the
// user's settings. Owns the remembered answer.
#include "platform/text/host_charset.h"

#include <langinfo.h>

#include <clocale>
#include <cstring>

namespace {

std::string hc_Ask() {
  // The answer for "" is the environment's; the C locale is put back at once.
  std::setlocale(LC_CTYPE, "");
  const char* set = nl_langinfo(CODESET);
  std::string name = set != nullptr ? set : "";
  std::setlocale(LC_CTYPE, "C");
  return name;
}

}  // namespace

const std::string& HostCodeset() {
  static const std::string codeset = hc_Ask();
  return codeset;
}

CharsetKind HostCharsetKind() { return CharsetKindOf(HostCodeset()); }

CharsetKind CharsetKindOf(std::string_view codeset) {
  if (codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8") return CharsetKind::kUtf8;
  // ISO 8859-1 ... -16 keep the C1 controls at 80h-9Fh and characters
  // above; glibc names them "ISO-8859-15".
  if (codeset.starts_with("ISO-8859-") || codeset.starts_with("ISO8859-")) return CharsetKind::kEightBit;
  return CharsetKind::kAscii;
}
