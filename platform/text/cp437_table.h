// The glyph table of code page 437 as the PC shows it. Byte 0 is shown as a
// blank (the PC shows nothing there); 0x01-0x1F and 0x7F are the PC's symbols,
// not control characters: every cell goes to the terminal as a glyph. A
// constant of the header, so that a glyph literal (U'┌'_cp) becomes its byte
// at compile time.
#pragma once

inline constexpr char32_t kCp437Glyph[256] = {
    U'\x20', U'\x263A', U'\x263B', U'\x2665', U'\x2666', U'\x2663', U'\x2660', U'\x2022',  // 00
    U'\x25D8', U'\x25CB', U'\x25D9', U'\x2642', U'\x2640', U'\x266A', U'\x266B', U'\x263C',  // 08
    U'\x25BA', U'\x25C4', U'\x2195', U'\x203C', U'\x00B6', U'\x00A7', U'\x25AC', U'\x21A8',  // 10
    U'\x2191', U'\x2193', U'\x2192', U'\x2190', U'\x221F', U'\x2194', U'\x25B2', U'\x25BC',  // 18
    U'\x20', U'\x21', U'\x22', U'\x23', U'\x24', U'\x25', U'\x26', U'\x27',  // 20
    U'\x28', U'\x29', U'\x2A', U'\x2B', U'\x2C', U'\x2D', U'\x2E', U'\x2F',  // 28
    U'\x30', U'\x31', U'\x32', U'\x33', U'\x34', U'\x35', U'\x36', U'\x37',  // 30
    U'\x38', U'\x39', U'\x3A', U'\x3B', U'\x3C', U'\x3D', U'\x3E', U'\x3F',  // 38
    U'\x40', U'\x41', U'\x42', U'\x43', U'\x44', U'\x45', U'\x46', U'\x47',  // 40
    U'\x48', U'\x49', U'\x4A', U'\x4B', U'\x4C', U'\x4D', U'\x4E', U'\x4F',  // 48
    U'\x50', U'\x51', U'\x52', U'\x53', U'\x54', U'\x55', U'\x56', U'\x57',  // 50
    U'\x58', U'\x59', U'\x5A', U'\x5B', U'\x5C', U'\x5D', U'\x5E', U'\x5F',  // 58
    U'\x60', U'\x61', U'\x62', U'\x63', U'\x64', U'\x65', U'\x66', U'\x67',  // 60
    U'\x68', U'\x69', U'\x6A', U'\x6B', U'\x6C', U'\x6D', U'\x6E', U'\x6F',  // 68
    U'\x70', U'\x71', U'\x72', U'\x73', U'\x74', U'\x75', U'\x76', U'\x77',  // 70
    U'\x78', U'\x79', U'\x7A', U'\x7B', U'\x7C', U'\x7D', U'\x7E', U'\x2302',  // 78
    U'\x00C7', U'\x00FC', U'\x00E9', U'\x00E2', U'\x00E4', U'\x00E0', U'\x00E5', U'\x00E7',  // 80
    U'\x00EA', U'\x00EB', U'\x00E8', U'\x00EF', U'\x00EE', U'\x00EC', U'\x00C4', U'\x00C5',  // 88
    U'\x00C9', U'\x00E6', U'\x00C6', U'\x00F4', U'\x00F6', U'\x00F2', U'\x00FB', U'\x00F9',  // 90
    U'\x00FF', U'\x00D6', U'\x00DC', U'\x00A2', U'\x00A3', U'\x00A5', U'\x20A7', U'\x0192',  // 98
    U'\x00E1', U'\x00ED', U'\x00F3', U'\x00FA', U'\x00F1', U'\x00D1', U'\x00AA', U'\x00BA',  // A0
    U'\x00BF', U'\x2310', U'\x00AC', U'\x00BD', U'\x00BC', U'\x00A1', U'\x00AB', U'\x00BB',  // A8
    U'\x2591', U'\x2592', U'\x2593', U'\x2502', U'\x2524', U'\x2561', U'\x2562', U'\x2556',  // B0
    U'\x2555', U'\x2563', U'\x2551', U'\x2557', U'\x255D', U'\x255C', U'\x255B', U'\x2510',  // B8
    U'\x2514', U'\x2534', U'\x252C', U'\x251C', U'\x2500', U'\x253C', U'\x255E', U'\x255F',  // C0
    U'\x255A', U'\x2554', U'\x2569', U'\x2566', U'\x2560', U'\x2550', U'\x256C', U'\x2567',  // C8
    U'\x2568', U'\x2564', U'\x2565', U'\x2559', U'\x2558', U'\x2552', U'\x2553', U'\x256B',  // D0
    U'\x256A', U'\x2518', U'\x250C', U'\x2588', U'\x2584', U'\x258C', U'\x2590', U'\x2580',  // D8
    U'\x03B1', U'\x00DF', U'\x0393', U'\x03C0', U'\x03A3', U'\x03C3', U'\x00B5', U'\x03C4',  // E0
    U'\x03A6', U'\x0398', U'\x03A9', U'\x03B4', U'\x221E', U'\x03C6', U'\x03B5', U'\x2229',  // E8
    U'\x2261', U'\x00B1', U'\x2265', U'\x2264', U'\x2320', U'\x2321', U'\x00F7', U'\x2248',  // F0
    U'\x00B0', U'\x2219', U'\x00B7', U'\x221A', U'\x207F', U'\x00B2', U'\x25A0', U'\x00A0',  // F8
};
