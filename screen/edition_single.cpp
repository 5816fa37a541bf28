// The edition record of EWIRLO, the single-issue reader.
#include "screen/edition.h"

const Edition kSingleEdition{"EWIRLO", "ewirlo", "2.7", false, 65535, 250};
