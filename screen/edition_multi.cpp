// The edition record of E-WIRLO, the multi-issue reader.
#include "screen/edition.h"

const Edition kMultiEdition{"E-WIRLO", "e-wirlo", "2.0", true, 65000, 4001};
