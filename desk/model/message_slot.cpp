/*
 * Turns a slot's sample-size value and length into status and duration text; module_values does
 * the duration arithmetic and its formatting.
 */
#include "desk/model/message_slot.h"

#include "desk/module/module_values.h"

namespace model {

std::string MessageStatusText(std::int32_t bits) {
    // Zero marks an empty slot, so the sign test below only separates errors from recordings.
    if (bits == 0) return "Empty Slot";
    return bits < 0 ? "Message Error" : "Recorded Message";
}

std::uint32_t MessageDurationTenths(std::int32_t bits, std::int32_t length) {
    return module_values::MessageDurationTenths(bits, length);
}

std::string MessageDurationText(std::int32_t bits, std::int32_t length) {
    return module_values::FormatMessageDuration(MessageDurationTenths(bits, length));
}

}  // namespace model
