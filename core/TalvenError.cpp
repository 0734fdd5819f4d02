/*
 * Stores the text, reading null as empty, and logs it when constructed; what returns it.
 */
#include "core/TalvenError.h"

#include "core/Log.h"

TalvenError::TalvenError(const char* text) : message(text ? text : "") {
   LogLine(message);
}

TalvenError::TalvenError(const std::string& text) : message(text) {
   LogLine(message);
}

const char* TalvenError::what() const noexcept {
   return message.c_str();
}
