#include "orbit/omm_json.hpp"

#include <algorithm>
#include <deque>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "orbit/omm_record.hpp"

namespace vorn::orbit {

namespace {

// Where a record's fault lies: the file, the record's place and its name.
std::string RecordPlace(std::string_view file, std::size_t number, const OmmRecord& record) {
    std::string name;
    for (const auto& [key, value] : record) {
        if (key == "OBJECT_NAME") {
            name = value;
            break;
        }
    }
    return std::string(file) + ": element set " + std::to_string(number) +
           (name.empty() ? "" : " (" + name + ")");
}

// The form the catalogues write, read without the general parser: an array
// of flat objects whose keys and values are strings without escapes or bytes
// beyond ASCII, numbers, true, false or null. Anything else, a fault of the
// syntax included, gives nullopt, and the general parser reads the whole
// text again (it alone words a syntax error). The values are those the
// general parser hands over, and each record is made only once its syntax is
// read whole, so a fault of a record reads the same either way.
class FlatRecords {
public:
    FlatRecords(std::string_view text, std::string_view fileName) : text_(text), file_(fileName) {}

    std::optional<std::vector<ElementSet>> Read() {
        std::vector<ElementSet> sets;
        if (!Take('[')) return std::nullopt;
        if (Take(']')) return End(std::move(sets));
        do {
            if (!Record()) return std::nullopt;
            sets.push_back(
                ElementSetFromOmm(record_, RecordPlace(file_, sets.size() + 1, record_)));
        } while (Take(','));
        if (!Take(']')) return std::nullopt;
        return End(std::move(sets));
    }

private:
    void SkipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t')) {
            ++at_;
        }
    }
    bool Take(char c) {
        SkipBlanks();
        if (at_ == text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    std::optional<std::vector<ElementSet>> End(std::vector<ElementSet> sets) {
        SkipBlanks();
        if (at_ != text_.size()) return std::nullopt;
        return sets;
    }
    bool Digits() {
        const std::size_t from = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        return at_ > from;
    }
    std::optional<std::string_view> String() {
        if (!Take('"')) return std::nullopt;
        const std::size_t from = at_;
        for (; at_ < text_.size(); ++at_) {
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') return text_.substr(from, at_++ - from);
            if (c == '\\' || c < 0x20 || c >= 0x80) return std::nullopt;
        }
        return std::nullopt;
    }
    // A number in JSON's grammar, as its text; one whose size could leave
    // the doubles (which the general parser refuses) is left to it.
    std::optional<std::string_view> Number() {
        const std::size_t from = at_;
        if (text_[at_] == '-') ++at_;
        if (at_ < text_.size() && text_[at_] == '0') {
            ++at_;
        } else if (!Digits()) {
            return std::nullopt;
        }
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            if (!Digits()) return std::nullopt;
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            const std::size_t exponent = at_;
            if (!Digits() || at_ - exponent > 2) return std::nullopt;
        }
        const std::string_view number = text_.substr(from, at_ - from);
        if (number.size() > 40) return std::nullopt;
        // The general parser hands an integer over as its value.
        return number == "-0" ? std::string_view("0") : number;
    }
    bool Word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }
    // One object into record_, its values seen in the text.
    bool Record() {
        record_.clear();
        if (!Take('{')) return false;
        if (Take('}')) return true;
        do {
            const auto key = String();
            if (!key || !Take(':')) return false;
            SkipBlanks();
            if (at_ == text_.size()) return false;
            std::optional<std::string_view> value;
            const char c = text_[at_];
            if (c == '"') {
                value = String();
                if (!value) return false;
            } else if (c == '-' || (c >= '0' && c <= '9')) {
                value = Number();
                if (!value) return false;
            } else if (Word("true")) {
                value = "true";
            } else if (Word("false")) {
                value = "false";
            } else if (!Word("null")) {  // a null is no value: the key counts as missing
                return false;
            }
            const auto known = std::find(kOmmKeys.begin(), kOmmKeys.end(), *key);
            if (value && known != kOmmKeys.end()) record_.emplace_back(*known, *value);
        } while (Take(','));
        return Take('}');
    }

    std::string_view text_;
    std::string_view file_;
    std::size_t at_ = 0;
    OmmRecord record_;
};

class Records : public nlohmann::json_sax<nlohmann::json> {
public:
    Records(std::string_view text, std::string_view fileName) : text_(text), file_(fileName) {}

    std::vector<ElementSet> sets;

    // A null is no value: the key counts as missing.
    bool null() override {
        return Take([] { return std::string(); }, false);
    }
    bool boolean(bool value) override {
        return Take([&] { return std::string(value ? "true" : "false"); });
    }
    bool number_integer(number_integer_t value) override {
        return Take([&] { return std::to_string(value); });
    }
    bool number_unsigned(number_unsigned_t value) override {
        return Take([&] { return std::to_string(value); });
    }
    bool number_float(number_float_t, const string_t& text) override {
        return Take([&] { return text; });
    }
    bool string(string_t& value) override {
        return Take([&] { return std::move(value); });
    }
    bool binary(binary_t&) override {
        return Take([] { return std::string(); }, false);
    }

    bool start_object(std::size_t) override {
        if (depth_ == 0 || (depth_ == 1 && inArray_)) {
            record_.clear();
            storage_.clear();
            inRecord_ = true;
            recordDepth_ = depth_ + 1;
        } else if (!inRecord_) {
            Fail("an element set is an object within the array, not here");
        }
        ++depth_;
        return true;
    }
    bool key(string_t& name) override {
        if (inRecord_ && depth_ == recordDepth_) {
            const auto known = std::find(kOmmKeys.begin(), kOmmKeys.end(), name);
            key_ = known == kOmmKeys.end() ? nullptr : &*known;
        }
        return true;
    }
    bool end_object() override {
        --depth_;
        if (inRecord_ && depth_ + 1 == recordDepth_) {
            inRecord_ = false;
            sets.push_back(
                ElementSetFromOmm(record_, RecordPlace(file_, sets.size() + 1, record_)));
        }
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) {
            inArray_ = true;
        } else if (!inRecord_) {
            Fail("an element set is an object within the array, not an array");
        }
        ++depth_;
        return true;
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        const std::size_t at = std::min(position, text_.size());
        const auto line = 1 + std::count(text_.begin(), text_.begin() + at, '\n');
        std::string what = error.what();
        // The library's message after its "[json.exception.parse_error.101] ".
        if (const auto space = what.find("] "); space != std::string::npos) {
            what = what.substr(space + 2);
        }
        throw ElementsError(std::string(file_) + ": line " + std::to_string(line) +
                            ": not JSON: " + what);
    }

private:
    // The value of an OMM key, made only for such a key; the others are
    // passed over.
    template <class Text>
    bool Take(Text text, bool present = true) {
        if (!inRecord_) Fail("a value outside an element set");
        if (depth_ == recordDepth_ && key_ != nullptr && present) {
            storage_.push_back(text());
            record_.emplace_back(*key_, storage_.back());
        }
        return true;
    }
    [[noreturn]] void Fail(std::string_view what) const {
        throw ElementsError(std::string(file_) + ": element set " +
                            std::to_string(sets.size() + 1) + ": " + std::string(what));
    }

    std::string_view text_;
    std::string_view file_;
    OmmRecord record_;
    std::deque<std::string> storage_;  // what record_ sees: a deque keeps its strings in place
    const std::string_view* key_ = nullptr;  // the OMM key of the value to come
    std::size_t depth_ = 0;
    std::size_t recordDepth_ = 0;
    bool inArray_ = false;
    bool inRecord_ = false;
};

}  // namespace

std::vector<ElementSet> ReadOmmJson(std::string_view text, std::string_view fileName) {
    if (auto sets = FlatRecords(text, fileName).Read()) return std::move(*sets);
    return ReadOmmJsonEvents(text, fileName);
}

std::vector<ElementSet> ReadOmmJsonEvents(std::string_view text, std::string_view fileName) {
    Records records(text, fileName);
    nlohmann::json::sax_parse(text.begin(), text.end(), &records);
    return std::move(records.sets);
}

}  // namespace vorn::orbit
