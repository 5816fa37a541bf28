// The settings a user makes in the environment that choose between named
// values (WIRLO_COLOURS=vga ...), checked before the terminal is touched.
// The code that acts on a setting reads the variable itself.
#pragma once
#include <string>

// True when every such variable is unset, empty or one of its values;
// otherwise false with a one-line reason naming the variable and its values.
bool SettingsValid(std::string& why);
