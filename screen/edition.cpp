// Owns g_edition, the edition the running program is. main installs its own
// record first; tests switch between the two.
#include "screen/edition.h"

const Edition* g_edition = &kMultiEdition;
