// Owns g_chain. The walks themselves come with the chain navigation.
#include "browse/chains.h"

ChainState g_chain{};
