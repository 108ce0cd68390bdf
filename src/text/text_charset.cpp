/*
 * Builds the tables that translate between code page 437 codes and the bytes of another character
 * set, and looks codes up in them. LocaleTextCharset picks the source: fixed tables for ASCII
 * names and UTF-8, iconv through FindTextCharset for the rest. iconv is needed only while a table
 * is built; the lookups afterwards just index it. The lookups return views into the TextCharset
 * given, which must outlive them.
 */
#include "text/text_charset.hpp"

#include <iconv.h>

#include <cerrno>
#include <string>

#include "text/cp437.hpp"
#include "text/utf8.hpp"

namespace vorn {
namespace {

// One conversion descriptor, closed with its scope.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1, not null. The call operator needs a descriptor that is ok.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The whole text converted from the initial shift state back to it;
    // nothing when a character has no form in the target set or is cut short.
    std::optional<std::string> operator()(std::string_view text) const {
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Eight bytes for each input byte, and 16 more for shift sequences. Should that not be
        // enough, iconv fails and the result is nothing, never a shortened text.
        std::string out(text.size() * 8 + 16, '\0');
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* next = out.data();
        std::size_t outLeft = out.size();
        // The second call writes whatever returns the output to its initial shift state, so that
        // each converted piece can stand alone between others.
        if (::iconv(cd_, &in, &inLeft, &next, &outLeft) == static_cast<std::size_t>(-1) ||
            ::iconv(cd_, nullptr, nullptr, &next, &outLeft) == static_cast<std::size_t>(-1)) {
            return std::nullopt;
        }
        out.resize(static_cast<std::size_t>(next - out.data()));
        return out;
    }

private:
    iconv_t cd_;
};

// The code of one character read as UTF-8: an ASCII code, a code page 437 code,
// or -1.
int CodeOfUtf8(std::string_view text) {
    char32_t code = 0;
    // The character must fill the whole text. The test for empty is needed because Utf8CharacterAt
    // gives 0 there, which equals the size.
    if (Utf8CharacterAt(text, code) != text.size() || text.empty()) return -1;
    return code < 0x80 ? static_cast<int>(code) : Cp437FromUnicode(code);
}

bool IsAsciiName(std::string_view codeset) {
    return codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" ||
           codeset == "US-ASCII";
}

// The code of control glyph [i]: 0 to 31, then 127.
unsigned char ControlCode(std::size_t i) { return static_cast<unsigned char>(i < 32 ? i : 127); }

}  // namespace

TextCharset Cp437Charset() {
    TextCharset set;
    set.bytesAsCodes = true;
    for (int i = 0; i < 128; ++i) {
        set.read[static_cast<std::size_t>(i)] = 128 + i;
        set.write[static_cast<std::size_t>(i)] = Cp437Byte(static_cast<unsigned char>(128 + i));
    }
    for (std::size_t i = 0; i < set.controls.size(); ++i) {
        // Code 0 becomes a blank here, since its own byte would be a NUL in the output.
        set.controls[i] = i == 0 ? " " : Cp437Byte(ControlCode(i));
    }
    return set;
}

const TextCharset& Utf8Charset() {
    // Built on the first call and shared from then on, so the reference stays valid for the rest
    // of the program.
    static const TextCharset set = [] {
        TextCharset utf8;
        utf8.utf8 = true;
        // In UTF-8 no byte from 128 up is a character by itself.
        utf8.read.fill(-1);
        for (int i = 0; i < 128; ++i) {
            utf8.write[static_cast<std::size_t>(i)] =
                Cp437Glyph(static_cast<unsigned char>(128 + i));
        }
        for (std::size_t i = 0; i < utf8.controls.size(); ++i) {
            utf8.controls[i] = Cp437Glyph(ControlCode(i));
        }
        return utf8;
    }();
    return set;
}

std::optional<TextCharset> FindTextCharset(std::string_view name) {
    // A slash would let the name carry an iconv suffix such as //TRANSLIT, which replaces
    // characters instead of reporting that they are missing.
    if (name.empty() || name.find_first_of("/ \t\r\n") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string named(name);
    const Converter toSet(named.c_str(), "UTF-8");
    const Converter fromSet("UTF-8", named.c_str());
    if (!toSet.ok() || !fromSet.ok()) return std::nullopt;

    std::string ascii;
    for (int code = 0; code < 128; ++code) ascii.push_back(static_cast<char>(code));
    // A failed conversion is an empty optional, which also differs from `ascii`, so it is refused
    // by the same test.
    if (toSet(ascii) != ascii || fromSet(ascii) != ascii) return std::nullopt;

    TextCharset set;
    const std::string eAcute = "\u00E9";
    // Both a two-byte and a three-byte character must come through unchanged for the set to count
    // as UTF-8.
    set.utf8 = toSet(eAcute) == eAcute && toSet("\u2591") == "\u2591";
    bool identity = true;
    for (int i = 0; i < 128; ++i) {
        const auto code = static_cast<unsigned char>(128 + i);
        const auto index = static_cast<std::size_t>(i);
        // In Latin-1, for example, code 130 (e acute) gives write[2] = byte E9, and byte E9 (233)
        // gives read[105] = 130.
        set.write[index] = toSet(std::string(Cp437Glyph(code))).value_or("?");
        // One code written differently is enough to clear this. A missing glyph clears it too, as
        // "?" is below 128.
        identity = identity && set.write[index] == Cp437Byte(code);
        const auto read =
            set.utf8 ? std::nullopt : fromSet(std::string(1, static_cast<char>(code)));
        // A byte that only starts a longer character fails to convert alone and so reads as -1.
        set.read[index] = read ? CodeOfUtf8(*read) : -1;
    }
    for (std::size_t i = 0; i < set.controls.size(); ++i) {
        set.controls[i] = toSet(std::string(Cp437Glyph(ControlCode(i)))).value_or("?");
    }
    set.bytesAsCodes = identity;
    return set;
}

TextCharset LocaleTextCharset(std::string_view codeset) {
    if (IsAsciiName(codeset)) return Cp437Charset();
    if (codeset == "UTF-8") return Utf8Charset();  // the usual locale, without asking iconv
    return FindTextCharset(codeset).value_or(Cp437Charset());
}

std::string_view CharsetBytes(const TextCharset& set, unsigned char code) {
    if (code < 128) return Cp437Byte(code);
    return set.write[static_cast<std::size_t>(code - 128)];
}

std::string CharsetText(const TextCharset& set, std::string_view codes) {
    std::string out;
    out.reserve(codes.size());
    for (const char c : codes) out += CharsetBytes(set, static_cast<unsigned char>(c));
    return out;
}

std::string_view CharsetGlyph(const TextCharset& set, unsigned char code) {
    if (code >= 32 && code < 127) return Cp437Byte(code);
    if (code >= 128) return set.write[static_cast<std::size_t>(code - 128)];
    // Only 0 to 31 and 127 get this far; 127 takes the last place, index 32.
    return set.controls[code < 32 ? code : 32];
}

}  // namespace vorn
