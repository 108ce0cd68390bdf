/*
 * Turns the current terminfo entry into pairs of byte string and key, asking tigetstr first for a
 * fixed table of capability names and then for the numbered function keys. Names go through
 * AddCapability, which drops what the entry lacks, so the length of the list varies with the
 * terminal. Its order is the table's, then F1 to F12.
 */
#include "terminal/terminfo_keys.hpp"

// Kept apart: <term.h> defines a macro for every capability name.
#include <curses.h>
#include <term.h>

#include <string>

namespace vorn {
namespace {

struct KeyCapability {
    const char* name;
    Key key;
};

constexpr KeyCapability kCapabilities[] = {
    {"kcuu1", keys::Up},       {"kcud1", keys::Down},      {"kcub1", keys::Left},
    {"kcuf1", keys::Right},    {"khome", keys::Home},      {"kend", keys::End},
    {"kich1", keys::Ins},      {"kdch1", keys::Del},       {"kpp", keys::PgUp},
    {"knp", keys::PgDn},       {"kcbt", keys::ShiftTab},   {"kent", keys::Enter},
    {"kLFT5", keys::CtrlLeft}, {"kRIT5", keys::CtrlRight}, {"kUP5", keys::CtrlUp},
    {"kDN5", keys::CtrlDown},  {"kHOM5", keys::CtrlHome},  {"kEND5", keys::CtrlEnd},
    {"kIC5", keys::CtrlIns},   {"kDC5", keys::CtrlDel},    {"kPRV5", keys::CtrlPgUp},
    {"kNXT5", keys::CtrlPgDn},
};

void AddCapability(std::vector<KeyString>& found, const char* name, Key key) {
    const char* value = tigetstr(name);
    // tigetstr gives null for an absent capability and -1 for a name that is no string capability;
    // neither may reach the std::string below.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
    found.push_back({value, key});
}

}  // namespace

std::vector<KeyString> ReadTerminfoKeys() {
    std::vector<KeyString> found;
    for (const KeyCapability& cap : kCapabilities) AddCapability(found, cap.name, cap.key);
    // F1-F12; by the xterm convention kf13-kf24 are Shift, kf25-kf36 Ctrl and
    // kf49-kf60 Alt with F1-F12.
    for (int n = 1; n <= 12; ++n) {
        // For n = 3 the four names are kf3, kf15, kf27 and kf51.
        AddCapability(found, ("kf" + std::to_string(n)).c_str(), keys::FunctionKey(n));
        AddCapability(found, ("kf" + std::to_string(n + 12)).c_str(), keys::ShiftFunctionKey(n));
        AddCapability(found, ("kf" + std::to_string(n + 24)).c_str(), keys::CtrlFunctionKey(n));
        AddCapability(found, ("kf" + std::to_string(n + 48)).c_str(), keys::AltFunctionKey(n));
    }
    return found;
}

}  // namespace vorn
