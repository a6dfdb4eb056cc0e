#pragma once

#include <string_view>

#include "foundation/ChatData.h"

namespace xml_chat {

// The parts of one chat script; every record carries `chapter_id`. Throws xml_reader::DataFault.
ChatPartTable ParseChatScript(std::string_view text, int chapter_id);

}  // namespace xml_chat
