// What a PC keyboard (US layout) reports for each key and modifier, and the code page 437
// character set, shared by every back end and by the key script.
#include "platform/input/keymap.h"

#include <array>
#include <cctype>
#include <string>

namespace {

// One key's reports: a character code 1..255, EXT + scan for code 0 plus a scan code, or
// NONE where the PC keyboard reports nothing for that combination.
constexpr int NONE = -1;
constexpr int EXT = 0x100;
constexpr int BREAK = 0x200;

struct Reports {
    int normal, shift, ctrl, alt;
};

constexpr std::array<std::uint8_t, 26> LETTER_SCANS = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
constexpr char SHIFTED_DIGITS[] = ")!@#$%^&*(";

Reports letterReports(int i) {
    return {'a' + i, 'A' + i, 1 + i, EXT + LETTER_SCANS[static_cast<std::size_t>(i)]};
}

Reports digitReports(int i) {
    // Only Ctrl+2 (code 0, scan 3) and Ctrl+6 (code 30) give anything with Ctrl.
    int ctrl = i == 2 ? EXT + 3 : i == 6 ? 30 : NONE;
    int alt = EXT + (i == 0 ? 129 : 119 + i);
    return {'0' + i, SHIFTED_DIGITS[i], ctrl, alt};
}

// Keys from PcKey::minus on, in the order of the enumeration.
constexpr Reports OTHER_KEYS[] = {
    {'-', '_', 31, EXT + 130},                   // minus
    {'=', '+', NONE, EXT + 131},                 // equals
    {'[', '{', 27, EXT + 26},                    // leftBracket
    {']', '}', 29, EXT + 27},                    // rightBracket
    {'\\', '|', 28, EXT + 43},                   // backslash
    {';', ':', NONE, EXT + 39},                  // semicolon
    {'\'', '"', NONE, EXT + 40},                 // apostrophe
    {'`', '~', NONE, EXT + 41},                  // grave
    {',', '<', NONE, EXT + 51},                  // comma
    {'.', '>', NONE, EXT + 52},                  // period
    {'/', '?', NONE, EXT + 53},                  // slash
    {13, 13, 10, EXT + 28},                      // enter
    {27, 27, 27, EXT + 1},                       // escape
    {8, 8, 127, EXT + 14},                       // backspace
    {9, EXT + 15, EXT + 148, EXT + 165},         // tab
    {32, 32, 32, 32},                            // space
    {EXT + 72, EXT + 72, EXT + 141, EXT + 152},  // up
    {EXT + 80, EXT + 80, EXT + 145, EXT + 160},  // down
    {EXT + 75, EXT + 75, EXT + 115, EXT + 155},  // left
    {EXT + 77, EXT + 77, EXT + 116, EXT + 157},  // right
    {EXT + 71, EXT + 71, EXT + 119, EXT + 151},  // home
    {EXT + 79, EXT + 79, EXT + 117, EXT + 159},  // end
    {EXT + 73, EXT + 73, EXT + 132, EXT + 153},  // pageUp
    {EXT + 81, EXT + 81, EXT + 118, EXT + 161},  // pageDown
    {EXT + 82, EXT + 82, EXT + 146, EXT + 162},  // insert
    {EXT + 83, EXT + 83, EXT + 147, EXT + 163},  // del
    {EXT + 76, EXT + 76, EXT + 143, NONE},       // keypad5
};

Reports functionKeyReports(int i) {  // i = 0 for F1 .. 11 for F12
    if (i < 10) return {EXT + 59 + i, EXT + 84 + i, EXT + 94 + i, EXT + 104 + i};
    int j = i - 10;
    return {EXT + 133 + j, EXT + 135 + j, EXT + 137 + j, EXT + 139 + j};
}

Reports reportsOf(PcKey key) {
    int k = static_cast<int>(key);
    if (key <= PcKey::z) return letterReports(k - static_cast<int>(PcKey::a));
    if (key <= PcKey::digit9) return digitReports(k - static_cast<int>(PcKey::digit0));
    if (key <= PcKey::keypad5) return OTHER_KEYS[k - static_cast<int>(PcKey::minus)];
    if (key <= PcKey::f12) return functionKeyReports(k - static_cast<int>(PcKey::f1));
    // Print Screen alone goes to the print-screen routine, never to the game; Ctrl+PrtSc is
    // a key of its own. Pause alone suspends the machine; Ctrl+Pause is Ctrl+Break.
    if (key == PcKey::printScreen) return {NONE, NONE, EXT + 114, NONE};
    return {NONE, NONE, BREAK, NONE};
}

constexpr std::array<char32_t, 256> CP437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, ' ',    '!',    '"',    '#',    '$',    '%',    '&',
    '\'',   '(',    ')',    '*',    '+',    ',',    '-',    '.',    '/',    '0',    '1',    '2',    '3',
    '4',    '5',    '6',    '7',    '8',    '9',    ':',    ';',    '<',    '=',    '>',    '?',    '@',
    'A',    'B',    'C',    'D',    'E',    'F',    'G',    'H',    'I',    'J',    'K',    'L',    'M',
    'N',    'O',    'P',    'Q',    'R',    'S',    'T',    'U',    'V',    'W',    'X',    'Y',    'Z',
    '[',    '\\',   ']',    '^',    '_',    '`',    'a',    'b',    'c',    'd',    'e',    'f',    'g',
    'h',    'i',    'j',    'k',    'l',    'm',    'n',    'o',    'p',    'q',    'r',    's',    't',
    'u',    'v',    'w',    'x',    'y',    'z',    '{',    '|',    '}',    '~',    0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

struct Name {
    const char* text;
    PcKey key;
};

constexpr Name KEY_NAMES[] = {
    {"enter", PcKey::enter},   {"esc", PcKey::escape},  {"backspace", PcKey::backspace},
    {"tab", PcKey::tab},       {"space", PcKey::space}, {"up", PcKey::up},
    {"down", PcKey::down},     {"left", PcKey::left},   {"right", PcKey::right},
    {"home", PcKey::home},     {"end", PcKey::end},     {"pgup", PcKey::pageUp},
    {"pgdn", PcKey::pageDown}, {"ins", PcKey::insert},  {"del", PcKey::del},
};

// The punctuation keys by the character they type unshifted.
constexpr char PUNCTUATION[] = "-=[]\\;'`,./";

std::optional<PcKey> singleCharacterKey(char c) {
    unsigned char u = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
    if (u >= 'a' && u <= 'z') return static_cast<PcKey>(static_cast<int>(PcKey::a) + (u - 'a'));
    if (u >= '0' && u <= '9') return static_cast<PcKey>(static_cast<int>(PcKey::digit0) + (u - '0'));
    for (int i = 0; PUNCTUATION[i]; ++i)
        if (PUNCTUATION[i] == c) return static_cast<PcKey>(static_cast<int>(PcKey::minus) + i);
    return std::nullopt;
}

}  // namespace

std::optional<KeyEvent> keyEventFor(PcKey key, Modifiers mods) {
    Reports r = reportsOf(key);
    int report = mods.alt ? r.alt : mods.ctrl ? r.ctrl : mods.shift ? r.shift : r.normal;
    if (report == NONE) return std::nullopt;
    if (report == BREAK) return KeyEvent::breakKey();
    if (report >= EXT) return KeyEvent::extended(static_cast<std::uint8_t>(report - EXT));
    return KeyEvent::character(static_cast<std::uint8_t>(report));
}

std::optional<PcKey> pcKeyNamed(std::string_view name) {
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower.size() == 1) return singleCharacterKey(name[0]);
    for (const Name& n : KEY_NAMES)
        if (lower == n.text) return n.key;
    if (lower.size() >= 2 && lower[0] == 'f') {
        std::string digits = lower.substr(1);
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2) {
            int n = std::stoi(digits);
            if (n >= 1 && n <= 12 && digits[0] != '0')
                return static_cast<PcKey>(static_cast<int>(PcKey::f1) + n - 1);
        }
    }
    return std::nullopt;
}

std::optional<std::uint8_t> cp437FromUnicode(char32_t character) {
    if (character < 0x20 || character == 0x7F) return std::nullopt;  // controls are keys
    if (character < 0x7F) return static_cast<std::uint8_t>(character);
    // Look-alikes that keyboards type for two of the Greek letters of the set.
    if (character == 0x03B2) return 0xE1;  // beta for sharp s
    if (character == 0x03BC) return 0xE6;  // mu for micro
    for (std::size_t code = 1; code < CP437.size(); ++code)
        if (CP437[code] == character) return static_cast<std::uint8_t>(code);
    return std::nullopt;
}

char32_t unicodeOfCp437(std::uint8_t code) { return CP437[code]; }
