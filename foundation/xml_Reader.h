#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <pugixml.hpp>

// Shared by the readers of the game's XML data files. A reader parses a whole file into a temporary
// table and throws DataFault at the first fault; its entry point catches it, logs the file and the
// position and keeps nothing of that file.
namespace xml_reader {

struct DataFault : std::runtime_error {
    DataFault(std::string what, std::ptrdiff_t offset)
        : std::runtime_error(std::move(what)), offset(offset) {}
    std::ptrdiff_t offset;  // into the file's text; -1 when unknown
};

// Parses `text` (elements, attributes, text and the comments and processing instructions a reader
// may have to reject; no document type or entity expansion). Throws DataFault when not well-formed.
void Parse(pugi::xml_document& document, std::string_view text);

// The element's whole text content, every text node below it in document order.
std::string InnerText(pugi::xml_node element);

// The attribute's value read as a data-file number (see data_Numbers.h).
std::int32_t LenientNumber(const pugi::xml_attribute& attribute);
// Throws DataFault at the attribute's element when the value is not a number.
std::int32_t StrictNumber(const pugi::xml_attribute& attribute, pugi::xml_node element);

[[noreturn]] void Fail(std::string what, pugi::xml_node at);

// "line L, column C" of a byte offset into `text`, both counted from 1.
std::string Position(std::string_view text, std::ptrdiff_t offset);

// Writes the fault of file `path` to the engine log.
void LogFault(std::string_view path, std::string_view text, const DataFault& fault);

}  // namespace xml_reader
