#include "model/key_reader.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vorn {
namespace {

std::vector<Key> TakeAll(KeyReader& r) {
    std::vector<Key> out;
    while (const std::optional<Key> key = NextKey(r)) out.push_back(*key);
    return out;
}

// A terminal's bytes all at one moment, then nothing more for a long time.
std::vector<Key> Decode(const std::string& bytes,
                        const TextCharset& locale = *FindTextCharset("UTF-8")) {
    KeyReader r = MakeKeyReader(KeySource::Terminal, locale);
    ReadKeys(r, bytes, 0);
    std::vector<Key> out = TakeAll(r);
    ReadKeys(r, {}, 1000);
    for (Key k : TakeAll(r)) out.push_back(k);
    return out;
}

struct Case {
    std::string bytes;
    std::vector<Key> keys;
};

TEST(KeyReaderTest, SequencesOfTheCommonTerminals) {
    using namespace keys;
    // clang-format off
    const std::vector<Case> cases = {
        // xterm and tmux, normal and application cursor mode
        {"\x1b[A", {Up}}, {"\x1b[B", {Down}}, {"\x1b[C", {Right}}, {"\x1b[D", {Left}},
        {"\x1bOA", {Up}}, {"\x1bOD", {Left}}, {"\x1b[H", {Home}}, {"\x1b[F", {End}},
        {"\x1bOH", {Home}}, {"\x1bOF", {End}}, {"\x1b[1~", {Home}}, {"\x1b[4~", {End}},
        {"\x1b[2~", {Ins}}, {"\x1b[3~", {Del}}, {"\x1b[5~", {PgUp}}, {"\x1b[6~", {PgDn}},
        {"\x1b[7~", {Home}}, {"\x1b[8~", {End}}, {"\x1b[Z", {ShiftTab}}, {"\x1bOM", {Enter}},
        {"\x1bOP", {F1}}, {"\x1bOS", {FunctionKey(4)}}, {"\x1b[11~", {F1}},
        {"\x1b[15~", {FunctionKey(5)}}, {"\x1b[17~", {FunctionKey(6)}},
        {"\x1b[21~", {FunctionKey(10)}}, {"\x1b[23~", {FunctionKey(11)}},
        {"\x1b[24~", {FunctionKey(12)}},
        // Linux console
        {"\x1b[[A", {F1}}, {"\x1b[[E", {FunctionKey(5)}}, {"\x1b[25~", {ShiftFunctionKey(3)}},
        // modifier forms: 2 Shift, 3 Alt, 5 Ctrl, 6 Ctrl+Shift
        {"\x1b[1;5D", {CtrlLeft}}, {"\x1b[1;5C", {CtrlRight}}, {"\x1b[1;5A", {CtrlUp}},
        {"\x1b[1;5H", {CtrlHome}}, {"\x1b[1;5F", {CtrlEnd}}, {"\x1b[5;5~", {CtrlPgUp}},
        {"\x1b[6;5~", {CtrlPgDn}}, {"\x1b[3;5~", {CtrlDel}}, {"\x1b[1;6D", {CtrlLeft}},
        {"\x1b[1;2D", {Left}}, {"\x1b[1;3D", {OtherSpecial}}, {"\x1b[1;2P", {ShiftF1}},
        {"\x1b[1;5P", {CtrlF1}}, {"\x1b[1;3S", {AltFunctionKey(4)}},
        {"\x1b[15;2~", {ShiftFunctionKey(5)}}, {"\x1b[24;5~", {CtrlFunctionKey(12)}},
        {"\x1b[24;3~", {AltFunctionKey(12)}}, {"\x1bO5D", {CtrlLeft}},
        {"\x1b[27;5;13~", {CtrlEnter}}, {"\x1b[13;5u", {CtrlEnter}}, {"\x1b[99;5u", {3}},
        // rxvt
        {"\x1bOd", {CtrlLeft}}, {"\x1b[2^", {CtrlIns}}, {"\x1b[6^", {CtrlPgDn}},
        {"\x1b[3$", {Del}}, {"\x1b[c", {Right}},
        // Alt: Esc-prefixed
        {"\x1b" "a", {AltA}}, {"\x1bZ", {AltA + 25}}, {"\x1b" "0", {Alt0}}, {"\x1b" "9", {Alt0 + 9}},
        {"\x1b-", {AltMinus}}, {"\x1b=", {AltEquals}}, {"\x1b,", {OtherSpecial}},
        {"\x1bO", {AltA + ('O' - 'A')}}, {"\x1b[", {OtherSpecial}}, {"\x1b\x7f", {OtherSpecial}},
        // Alt with a control key has no meaning (Alt+Enter, Alt+Tab, Ctrl+Alt+letter, Ctrl+Alt+2),
        // except Ctrl-C, which breaks in every form
        {"\x1b\r", {OtherSpecial}}, {"\x1b\t", {OtherSpecial}}, {"\x1b\x01", {OtherSpecial}},
        {"\x1b\x15", {OtherSpecial}}, {"\x1b\n", {OtherSpecial}}, {"\x1b\b", {OtherSpecial}},
        {std::string("\x1b\0", 2), {OtherSpecial}}, {"\x1b\x03", {CtrlC}},
        {"\x1b[99;7u", {CtrlC}}, {"\x1b[67;8u", {CtrlC}}, {"\x1b[27;7;99~", {CtrlC}},
        {"\x1b[13;3u", {OtherSpecial}}, {"\x1b[97;7u", {OtherSpecial}},
        {"\x1b\r\r", {OtherSpecial, Enter}}, {"\x1b\x1b\r", {Esc, OtherSpecial}},
        // single bytes
        {"a", {'a'}}, {"\x03", {3}}, {"\r", {Enter}}, {"\x7f", {Backspace}}, {"\b", {Backspace}},
        // unknown or foreign sequences are one key of no meaning
        {"\x1b[99~", {OtherSpecial}}, {"\x1b[?1;2c", {OtherSpecial}}, {"\x1b[1;5E", {OtherSpecial}},
        // several keys in one read
        {"\x1b[Aq", {Up, 'q'}}, {"\x1b\x1b[B", {Esc, Down}}, {"\x1b[1\x1b[2~", {OtherSpecial, Ins}},
        {"\x1b[1;5\x03", {OtherSpecial, 3}},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.bytes), c.keys)
            << "bytes: " << testing::PrintToString(std::string(c.bytes));
    }
    EXPECT_EQ(Decode(std::string("\0", 1)), std::vector<Key>{Ctrl2});
}

// Replies to other programs' queries, and what multiplexers pass on: each
// terminal string is read to its terminator and is one key of no meaning, as
// is a control sequence too long to keep; none of their bytes is typed text.
TEST(KeyReaderTest, TerminalStringsAndLongSequencesAreDroppedWhole) {
    using namespace keys;
    std::string manyParameters = "\x1b[1";
    for (int i = 1; i < 2000; ++i) manyParameters += ";1";
    const std::vector<Case> cases = {
        // operating-system command, ended by BEL or by ST (ESC \)
        {"\x1b]0;title\x07", {OtherSpecial}},
        {"\x1b]0;title\x1b\\", {OtherSpecial}},
        {"\x1b]2;Montr\xc3\xa9"
         "al\x07x",
         {OtherSpecial, 'x'}},  // UTF-8 text
        {"\x1b]11;rgb:0000/0000/0000\x1b\\x", {OtherSpecial, 'x'}},
        // device control string, application program command, privacy message, start of string
        {"\x1bPqabc\x1b\\", {OtherSpecial}},
        {"\x1bP1$r0;1m\x1b\\ab", {OtherSpecial, 'a', 'b'}},
        {"\x1b_Gi=1;OK\x1b\\", {OtherSpecial}},
        {"\x1b^privacy\x1b\\", {OtherSpecial}},
        {"\x1bXstart of string\x1b\\", {OtherSpecial}},
        {"\x1b]\x07", {OtherSpecial}},  // empty
        {"\x1bP\x1b\\", {OtherSpecial}},
        // a string's text holds BS to CR too; Esc and any other control code cut it short
        {"\x1b]0;a\r\tb\x07", {OtherSpecial}},
        {"\x1b]0;ti\x03", {OtherSpecial, CtrlC}},
        {"\x1b]0;ti\x1b[A", {OtherSpecial, Up}},
        {"\x1bPqa\x1b\x1b\\", {OtherSpecial, Esc, OtherSpecial}},
        // left unfinished: dropped when nothing more comes, its stray Esc with it
        {"\x1b]0;unfinished", {OtherSpecial}},
        {"\x1b]0;unfinished\x1b", {OtherSpecial}},
        // the opening with nothing after it is the Alt form of its byte
        {"\x1bP", {AltA + ('P' - 'A')}},
        {"\x1bX", {AltA + ('X' - 'A')}},
        {"\x1b]", {OtherSpecial}},
        {"\x1b_", {OtherSpecial}},
        {"\x1b^", {OtherSpecial}},
        // control sequences longer than any key: dropped up to their final byte
        {manyParameters + "m", {OtherSpecial}},
        {manyParameters + "mab", {OtherSpecial, 'a', 'b'}},
        {"\x1b[" + std::string(100, '9') + "~x", {OtherSpecial, 'x'}},
        {"\x1bO" + std::string(40, '5') + "Dx", {OtherSpecial, 'x'}},
        {manyParameters + "\x03", {OtherSpecial, CtrlC}},  // cut short by a control code
        {manyParameters + "\x1b[D", {OtherSpecial, Left}},
        {manyParameters, {OtherSpecial}},  // unfinished
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.bytes), c.keys)
            << "bytes: " << testing::PrintToString(std::string(c.bytes.substr(0, 40)));
    }
    // Dropped, not kept: nothing of a long sequence stays pending.
    KeyReader r = MakeKeyReader(KeySource::Terminal);
    for (char c : manyParameters) {
        ReadKeys(r, std::string_view(&c, 1), 0);
        ASSERT_LE(r.pending.size(), 32u);
    }
    EXPECT_FALSE(HasKey(r));
}

TEST(KeyReaderTest, LoneEscIsToldFromASequenceByFiftyMilliseconds) {
    KeyReader r = MakeKeyReader(KeySource::Terminal);
    ReadKeys(r, "\x1b", 1000);
    ASSERT_EQ(KeysDeadline(r), 1050);
    ReadKeys(r, {}, 1049);
    EXPECT_FALSE(HasKey(r));
    ReadKeys(r, {}, 1050);
    EXPECT_EQ(TakeAll(r), std::vector<Key>{keys::Esc});
    EXPECT_FALSE(KeysDeadline(r).has_value());

    // A byte 49 ms after Esc still belongs to the sequence ...
    ReadKeys(r, "\x1b", 2000);
    ReadKeys(r, "[", 2049);
    ReadKeys(r, "D", 2098);
    EXPECT_EQ(TakeAll(r), std::vector<Key>{keys::Left});
    // ... a byte 50 ms after it does not, even when the time alone was not read in between.
    ReadKeys(r, "\x1b", 3000);
    ReadKeys(r, "x[A", 3050);
    EXPECT_EQ(TakeAll(r), (std::vector<Key>{keys::Esc, 'x', '[', 'A'}));
    // A lone Esc stays Esc before a control key too: the line is emptied, then Enter.
    ReadKeys(r, "\x1b", 3500);
    ReadKeys(r, "\r", 3550);
    ReadKeys(r, "\x1b", 3600);
    ReadKeys(r, "\x03", 3650);
    EXPECT_EQ(TakeAll(r), (std::vector<Key>{keys::Esc, keys::Enter, keys::Esc, keys::CtrlC}));
    // An unfinished sequence times out as one key of no meaning.
    ReadKeys(r, "\x1b", 4000);
    ReadKeys(r, "[", 4001);
    ReadKeys(r, "1", 4002);
    ASSERT_EQ(KeysDeadline(r), 4052);
    ReadKeys(r, {}, 4052);
    EXPECT_EQ(TakeAll(r), std::vector<Key>{keys::OtherSpecial});
    // Keys read in one burst are told apart by their bytes alone.
    ReadKeys(r, "\x1b\x1b[A\x1b", 5000);
    EXPECT_EQ(TakeAll(r), (std::vector<Key>{keys::Esc, keys::Up}));
    ReadKeys(r, {}, 5050);
    EXPECT_EQ(TakeAll(r), std::vector<Key>{keys::Esc});
}

TEST(KeyReaderTest, SequenceSplitAcrossReads) {
    KeyReader r = MakeKeyReader(KeySource::Terminal);
    const std::string bytes = "\x1b[1;5D\xc3\xa9";
    std::int64_t now = 0;
    for (char c : bytes) {
        ReadKeys(r, {}, now);
        ReadKeys(r, std::string_view(&c, 1), now);
        now += 20;
    }
    EXPECT_EQ(TakeAll(r), (std::vector<Key>{keys::CtrlLeft, 0x82}));
}

TEST(KeyReaderTest, Utf8BecomesCodePage437OrIsRefused) {
    const std::vector<Case> cases = {
        {"\xc3\xa9", {0x82}},      // é
        {"\xc3\xa8", {0x8A}},      // è
        {"\xc3\xaa", {0x88}},      // ê
        {"\xc3\xb1", {0xA4}},      // ñ
        {"\xc3\x91", {0xA5}},      // Ñ
        {"\xc3\xbc", {0x81}},      // ü
        {"\xc3\xa7", {0x87}},      // ç
        {"\xc3\xa1", {0xA0}},      // á
        {"\xc3\xad", {0xA1}},      // í
        {"\xc3\xb3", {0xA2}},      // ó
        {"\xc3\xba", {0xA3}},      // ú
        {"\xc3\x89", {0x90}},      // É
        {"\xc2\xa0", {0xFF}},      // no-break space
        {"\xe2\x96\x88", {0xDB}},  // full block
        {"Montr\xc3\xa9"
         "al",
         {'M', 'o', 'n', 't', 'r', 0x82, 'a', 'l'}},
        {"\xe2\x82\xac", {keys::RefusedChar}},      // euro sign: not in the code page
        {"\xc3\xa3", {keys::RefusedChar}},          // ã
        {"\xf0\x9f\x98\x80", {keys::RefusedChar}},  // emoji
        // malformed: each broken piece is refused once, the rest goes on
        {"\x80", {keys::RefusedChar}},
        {"\xc3"
         "a",
         {keys::RefusedChar, 'a'}},
        {"\xc0\xaf", {keys::RefusedChar, keys::RefusedChar}},
        {"\xe0\x80\x80", {keys::RefusedChar}},      // overlong
        {"\xed\xa0\x80", {keys::RefusedChar}},      // surrogate
        {"\xf4\x90\x80\x80", {keys::RefusedChar}},  // above U+10FFFF
        {"\xff", {keys::RefusedChar}},
        {"\xe2\x82", {keys::RefusedChar}},  // cut short: refused when it times out
        {"\xe2\x1b[A", {keys::RefusedChar, keys::Up}},
        {"\x1b\xc3\xa9", {keys::OtherSpecial}},  // Alt with a non-ASCII character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.bytes), c.keys)
            << "bytes: " << testing::PrintToString(std::string(c.bytes));
    }
    // The C locale says nothing of the terminal: it is taken to send UTF-8.
    EXPECT_EQ(Decode("\xc3\xa9", Cp437Charset()), std::vector<Key>{0x82});
}

// A terminal in a Latin-1 locale sends one byte a character; its escape
// sequences are those of any other.
TEST(KeyReaderTest, SingleByteLocaleReadsOneByteACharacter) {
    const std::optional<TextCharset> latin1 = FindTextCharset("ISO-8859-1");
    ASSERT_TRUE(latin1);
    const std::vector<Case> cases = {
        {"Montr\xe9"
         "al",
         {'M', 'o', 'n', 't', 'r', 0x82, 'a', 'l'}},
        {"\xc3\xa9", {keys::RefusedChar, keys::RefusedChar}},  // UTF-8's é is Ã ©, both lacking
        {"\xc4\xd6", {0x8E, 0x99}},                            // Ä Ö
        {"\xa4\xe9", {keys::RefusedChar, 0x82}},               // ¤ is not in the code page
        {"\xe9\x1b[A\xfc", {0x82, keys::Up, 0x81}},
        {"\x1b\xe9", {keys::OtherSpecial}},  // Alt with a non-ASCII character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.bytes, *latin1), c.keys) << "bytes: " << testing::PrintToString(c.bytes);
    }
}

TEST(KeyReaderTest, ExtraSequencesTakePrecedence) {
    KeyReader r = MakeKeyReader(KeySource::Terminal);
    AddKeyString(r, "\x1b\t", keys::ShiftTab);  // the Linux console's back tab
    AddKeyString(r, "\x1b[25~", keys::ShiftF1);
    ReadKeys(r, "\x1b\t\x1b[25~\x1b\t", 0);
    EXPECT_EQ(TakeAll(r), (std::vector<Key>{keys::ShiftTab, keys::ShiftF1, keys::ShiftTab}));
}

// Random bytes at random times: never stuck, never a key outside the space.
TEST(KeyReaderTest, RandomBytesAlwaysSettle) {
    std::mt19937 random(12345);
    KeyReader r = MakeKeyReader(KeySource::Terminal);
    std::int64_t now = 0;
    int decoded = 0;
    for (int i = 0; i < 200000; ++i) {
        // Mostly escape-sequence material, so that sequences get deep.
        const unsigned pick = random() % 8;
        unsigned char byte = static_cast<unsigned char>(random());
        if (pick == 0) byte = 0x1b;
        if (pick == 1) byte = static_cast<unsigned char>("[O;~1532"[random() % 8]);
        if (pick == 2) byte = static_cast<unsigned char>(0x80 + random() % 0x80);
        now += static_cast<std::int64_t>(random() % 60);
        ReadKeys(r, std::string_view(reinterpret_cast<const char*>(&byte), 1), now);
        while (const std::optional<Key> k = NextKey(r)) {
            ASSERT_TRUE(*k >= 0 && *k <= keys::Last) << *k;
            ++decoded;
        }
        ASSERT_LE(r.pending.size(), 32u);
    }
    ReadKeys(r, {}, now + kEscapeTimeoutMs);
    EXPECT_FALSE(KeysDeadline(r).has_value());
    EXPECT_GT(decoded, 50000);
}

// --- Redirected standard input ---

// A stream's bytes in `charset`, then its end.
std::vector<Key> ReadStream(const std::string& bytes, const TextCharset& charset) {
    KeyReader r = MakeKeyReader(KeySource::Stream, charset);
    ReadKeys(r, bytes, 0);
    EXPECT_FALSE(KeysDeadline(r).has_value());  // no gap in a stream finishes a key
    EndKeys(r);
    return TakeAll(r);
}

using keys::Enter;
using keys::RefusedChar;

TEST(KeyReaderTest, StreamInAUtf8Locale) {
    const std::vector<Case> cases = {
        {"Montr\xc3\xa9"
         "al\r\n",
         {'M', 'o', 'n', 't', 'r', 0x82, 'a', 'l', Enter}},
        {"\x1b[A\x7f\x03", {0x1B, '[', 'A', 0x7F, 0x03}},  // ASCII as it is, control codes too
        {std::string("\0", 1), {0}},
        {"\xe2\x96\x88\xcf\x80\xe2\x82\xa7", {0xDB, 0xE3, 0x9E}},  // █ π ₧
        {"\xc5\x84", {RefusedChar}},                               // ń: not in the code page
        {"\xf0\x9f\x98\x80!", {RefusedChar, '!'}},                 // outside the plane
        // every byte that is not part of a character is refused on its own
        {"\x80\xbf", {RefusedChar, RefusedChar}},
        {"\xff\xfe\xc0\xc1\xf5", {RefusedChar, RefusedChar, RefusedChar, RefusedChar, RefusedChar}},
        // cut short: one refused key, then the byte that cut it
        {"\xc3"
         "a",
         {RefusedChar, 'a'}},
        {"\xe2\x96\r", {RefusedChar, Enter}},
        {"\xe2\xc3\xa9", {RefusedChar, 0x82}},
        {"\xc3", {RefusedChar}},  // at the end of the input
        // overlong forms and surrogates are one refused key each
        {"\xe0\x80\x80", {RefusedChar}},
        {"\xed\xa0\x80", {RefusedChar}},
        {"\xf4\x90\x80\x80", {RefusedChar}},
        // CR, LF and CR LF each end a line; LF CR is two line ends
        {"a\nb\rc\r\nd\n\re", {'a', Enter, 'b', Enter, 'c', Enter, 'd', Enter, Enter, 'e'}},
        {"\r\r\n\n", {Enter, Enter, Enter}},
        {"\xc3\r\n", {RefusedChar, Enter}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadStream(c.bytes, *FindTextCharset("UTF-8")), c.keys)
            << testing::PrintToString(c.bytes);
    }
}

TEST(KeyReaderTest, StreamInTheCLocaleKeepsEveryByte) {
    std::string all;
    std::vector<Key> codes;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
        codes.push_back(b == '\n' ? Enter : b);
    }
    EXPECT_EQ(ReadStream(all, Cp437Charset()), codes);
}

// In a single-byte locale each byte is a character of the locale's set.
TEST(KeyReaderTest, StreamInASingleByteLocaleReadsItsOwnSet) {
    const auto latin1 = FindTextCharset("latin1");
    ASSERT_TRUE(latin1);
    const std::vector<Key> expected = {'M', 'o', 'n',  't',         'r',  0x82, 'a',
                                       'l', ' ', 0x80, RefusedChar, 0xF8, 0x1B, Enter};
    EXPECT_EQ(ReadStream("Montr\xe9"
                         "al \xc7\xa4\xb0\x1b\r\n",
                         *latin1),
              expected);
}

// A character, or a CR LF, cut by the end of one read waits for its rest.
TEST(KeyReaderTest, StreamSplitAcrossReads) {
    const std::string bytes =
        "a\xe2\x96\x88\r\n"
        "b\xc3\xa9";
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        KeyReader r = MakeKeyReader(KeySource::Stream, *FindTextCharset("UTF-8"));
        ReadKeys(r, bytes.substr(0, cut), 0);
        ReadKeys(r, {}, 1000);  // the time alone finishes nothing in a stream
        ReadKeys(r, bytes.substr(cut), 2000);
        EndKeys(r);
        EXPECT_EQ(TakeAll(r), (std::vector<Key>{'a', 0xDB, Enter, 'b', 0x82})) << "cut at " << cut;
    }
}

// Random bytes: one key per byte at most, every key a code or refused, and the
// ASCII bytes other than the line ends all come through in their order.
TEST(KeyReaderTest, RandomStreamGivesCodesOrRefusals) {
    std::mt19937 random(777);
    std::string bytes(1 << 16, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    const std::vector<Key> keys = ReadStream(bytes, *FindTextCharset("UTF-8"));
    EXPECT_LE(keys.size(), bytes.size());
    std::string ascii, asciiKeys;
    for (char b : bytes) {
        if (static_cast<unsigned char>(b) < 0x80 && b != '\r' && b != '\n') ascii.push_back(b);
    }
    for (Key k : keys) {
        EXPECT_TRUE((k >= 0 && k <= 255) || k == RefusedChar) << k;
        if (k >= 0 && k < 0x80 && k != Enter) asciiKeys.push_back(static_cast<char>(k));
    }
    EXPECT_EQ(asciiKeys, ascii);
}

}  // namespace
}  // namespace vorn
