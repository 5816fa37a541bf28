// Placeholder until the issue file reader lands.
#include "issue/dbf.h"

int DbfReadHeader(DosFile&, DbfHeader* h) {
  *h = DbfHeader{};
  return kDosDiskReadError;
}
uint32_t DbfRecordCount(uint32_t, const DbfHeader&) { return 0; }
uint16_t FieldNumber(std::string_view) { return 0; }
void DbfParseRecord(const uint8_t*, uint32_t, PostHeader* out) { *out = BlankPostHeader(); }
void DbfParseContributor(const uint8_t*, uint32_t, ContributorFields* out) { *out = ContributorFields{}; }
int DbtReadNextFree(DosFile&, uint32_t* n) {
  *n = 0;
  return kDosOk;
}
int DbtReadBlock(DosFile&, uint32_t, uint8_t*, uint32_t* got) {
  *got = 0;
  return kDosOk;
}
