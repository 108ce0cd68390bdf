#include "orbit/omm_xml.hpp"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <string>

#include "orbit/omm_record.hpp"

namespace vorn::orbit {

namespace {

// Every element of the subtree that holds text and no elements, by name;
// walked without recursion, as a file may nest deeper than the stack goes.
void Collect(const pugi::xml_node& top, OmmRecord& record) {
    pugi::xml_node node = top;
    for (;;) {
        const pugi::xml_node child =
            node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
        if (child) {
            node = child;
            continue;
        }
        record.emplace_back(node.name(), node.child_value());
        // On to the next element: a sibling of this node or of an ancestor.
        for (;;) {
            if (node == top) return;
            pugi::xml_node sibling = node.next_sibling();
            while (sibling && sibling.type() != pugi::node_element)
                sibling = sibling.next_sibling();
            if (sibling) {
                node = sibling;
                break;
            }
            node = node.parent();
        }
    }
}

// Lines of the text counted onwards from the last offset asked for (the
// omm elements come in the order of the text).
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    std::string At(std::ptrdiff_t offset) {
        const auto to = static_cast<std::size_t>(
            std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text_.size())));
        if (to < at_) {
            at_ = 0;
            line_ = 1;
        }
        const char* end = text_.data() + to;
        for (const char* p = text_.data() + at_;; ++p) {
            p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (p == nullptr) break;
            ++line_;
        }
        at_ = to;
        return std::to_string(line_);
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

}  // namespace

std::vector<ElementSet> ReadOmmXml(std::string_view text, std::string_view fileName) {
    LineCounter lines(text);
    const auto lineAt = [&](std::ptrdiff_t offset) { return lines.At(offset); };
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        throw ElementsError(std::string(fileName) + ": line " + lineAt(parsed.offset) +
                            ": not XML: " + parsed.description());
    }
    const pugi::xml_node root = document.document_element();
    std::vector<pugi::xml_node> omms;
    if (std::string_view(root.name()) == "omm") {
        omms.push_back(root);
    } else if (std::string_view(root.name()) == "ndm") {
        for (const pugi::xml_node& omm : root.children("omm")) omms.push_back(omm);
    } else {
        throw ElementsError(std::string(fileName) + ": line " + lineAt(root.offset_debug()) +
                            ": an XML file of element sets is an ndm or an omm, not a " +
                            root.name());
    }
    std::vector<ElementSet> sets;
    OmmRecord record;
    for (const pugi::xml_node& omm : omms) {
        record.clear();
        const pugi::xml_node body = omm.child("body");
        Collect(body ? body : omm, record);
        sets.push_back(ElementSetFromOmm(
            record, std::string(fileName) + ": line " + lineAt(omm.offset_debug())));
    }
    return sets;
}

}  // namespace vorn::orbit
