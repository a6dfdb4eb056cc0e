/*
 * The steps shared by the XML readers: parsing, collecting text, reading numbers and reporting
 * faults. A fault carries a byte offset into the parsed text, and LogFault turns it into a line
 * and column, so it must be given the same text that Parse received.
 */
#include "foundation/xml_Reader.h"

#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "foundation/data_Numbers.h"

namespace xml_reader {

void Parse(pugi::xml_document& document, std::string_view text) {
    // The default options leave out comments and processing instructions. They are added so that a
    // reader can see them and refuse them.
    const unsigned options = pugi::parse_default | pugi::parse_comments | pugi::parse_pi;
    // The document keeps its own copy of the text, so its nodes do not depend on the caller's
    // buffer.
    const pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!result) throw DataFault(std::string("not well-formed XML: ") + result.description(), result.offset);
}

std::string InnerText(pugi::xml_node element) {
    // Most elements hold one text node or none: no walk needed for them.
    const pugi::xml_node first = element.first_child();
    if (!first) return {};
    if (!first.next_sibling() && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata))
        return first.value();
    std::string text;
    struct Collect : pugi::xml_tree_walker {
        std::string* out;
        bool for_each(pugi::xml_node& node) override {
            // Text and CDATA are joined at every depth, so "ab", a child holding "c" and then "d"
            // give "abcd". Comments add nothing.
            if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) *out += node.value();
            return true;
        }
    } collect;
    collect.out = &text;
    element.traverse(collect);
    return text;
}

std::int32_t LenientNumber(const pugi::xml_attribute& attribute) {
    return data_numbers::Lenient(attribute.value());
}

std::int32_t StrictNumber(const pugi::xml_attribute& attribute, pugi::xml_node element) {
    const auto value = data_numbers::Strict(attribute.value());
    if (!value)
        Fail(std::string("attribute \"") + attribute.name() + "\" is not an integer: \"" + attribute.value() +
                 "\"",
             element);
    return *value;
}

void Fail(std::string what, pugi::xml_node at) {
    std::ptrdiff_t offset = at ? at.offset_debug() : -1;
    // The reader points at an element's name; the element starts at its "<".
    if (offset > 0 && at.type() == pugi::node_element) --offset;
    throw DataFault(std::move(what), offset);
}

std::string Position(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return "unknown position";
    // An offset beyond the text is cut to its length and reports the end position.
    const std::size_t end = std::min(static_cast<std::size_t>(offset), text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void LogFault(std::string_view path, std::string_view text, const DataFault& fault) {
    engine::Log::error("data file " + std::string(path) + " left out: " + fault.what() + " at " +
                       Position(text, fault.offset));
}

}  // namespace xml_reader
