#include "orbit/omm_json.hpp"

#include <algorithm>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>

#include "orbit/omm_record.hpp"

namespace vorn::orbit {

namespace {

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
            const std::string name = Find("OBJECT_NAME");
            sets.push_back(ElementSetFromOmm(record_, std::string(file_) + ": element set " +
                                                          std::to_string(sets.size() + 1) +
                                                          (name.empty() ? "" : " (" + name + ")")));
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
    std::string Find(std::string_view key) const {
        for (const auto& [k, v] : record_) {
            if (k == key) return std::string(v);
        }
        return {};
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
    Records records(text, fileName);
    nlohmann::json::sax_parse(text.begin(), text.end(), &records);
    return std::move(records.sets);
}

}  // namespace vorn::orbit
