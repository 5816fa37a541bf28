// The keys of the post list: each key code and what it does, as one table
// (browse/post_list_keys.cpp).
#pragma once
#include <cstdint>

enum class ListStep : uint8_t { kStay, kLeave };

// Does what the key with this code does in the list; kLeave when the list is
// to end. Codes the table does not name are ignored.
ListStep RunListKey(uint8_t code);
