/*
 * Implements BootLink's wire primitives on a CSerial made by the injected factory. Sends must
 * write every byte and are then flushed. Receives must bring the requested count. Each success
 * adds to bytesSent or bytesReceived. A short write or read sets the platform timeout error, so a
 * caller that only sees false can still report why. Expect and Exchange are built from ReceiveByte
 * and SendByte, and SendRequest picks one write or byte-by-byte writes by the board kind.
 */
#include "flash/boot_link.h"

#include "common/platform/last_error.h"

namespace flash {

// Each call makes a new port object, which is what lets BootLink::ResetSerial swap in a closed
// port before reopening under another name.
SerialFactory SystemSerialFactory() {
    return [] { return std::make_unique<CSerial>(CSerial::Variant::kLoader); };
}

BootLink::BootLink(SerialFactory makeSerial, IPortDirectory& ports)
    : makeSerial_(std::move(makeSerial)), ports_(ports), serial_(makeSerial_()) {}

bool BootLink::SendByte(std::uint8_t byte) {
    // Each byte must have left before the next step: the module answers
    // within milliseconds and some steps time their pauses from the send.
    std::uint32_t written = 0;
    // A nonzero return from Write is a failure whose reason the serial layer leaves in the last
    // error; a zero return with fewer bytes written becomes a timeout here.
    if (serial_->Write(&byte, 1, &written, nullptr, kSendTimeoutMs) != 0) return false;
    if (written != 1) {
        platform::SetLastError(platform::kErrorTimeout);
        return false;
    }
    ++bytesSent;
    return serial_->Flush() == 0;
}

bool BootLink::SendBytes(const std::uint8_t* data, std::size_t length) {
    std::uint32_t written = 0;
    if (serial_->Write(data, length, &written, nullptr, kSendTimeoutMs) != 0) return false;
    if (written != length) {
        platform::SetLastError(platform::kErrorTimeout);
        return false;
    }
    bytesSent += length;
    return serial_->Flush() == 0;
}

bool BootLink::SendRequest(const std::vector<std::uint8_t>& bytes) {
    // Boards of kind 9 or 16 get one SendByte, and so one flush, per byte; a six-byte read request
    // then becomes six writes and six flushes instead of one of each.
    if (!TakesBytewiseData(boardKind)) return SendBytes(bytes.data(), bytes.size());
    for (std::uint8_t byte : bytes) {
        if (!SendByte(byte)) return false;
    }
    return true;
}

bool BootLink::ReceiveByte(std::uint8_t& byte, std::uint32_t timeoutMs) {
    std::uint32_t count = 0;
    if (serial_->Read(&byte, 1, &count, nullptr, timeoutMs) != 0) return false;
    if (count != 1) {
        platform::SetLastError(platform::kErrorTimeout);
        return false;
    }
    ++bytesReceived;
    return true;
}

bool BootLink::ReceiveBytes(std::uint8_t* data, std::size_t length, std::uint32_t timeoutMs) {
    std::size_t done = 0;
    while (done < length) {
        std::uint32_t count = 0;
        // A read that brings some bytes but fewer than asked loops for the rest with a fresh
        // timeout, so the total wait can exceed timeoutMs; a read that brings nothing ends with a
        // timeout.
        serial_->Read(data + done, length - done, &count, nullptr, timeoutMs);
        if (count == 0) {
            platform::SetLastError(platform::kErrorTimeout);
            return false;
        }
        done += count;
        bytesReceived += count;
    }
    return true;
}

bool BootLink::Expect(std::uint8_t expected, std::uint32_t timeoutMs) {
    std::uint8_t byte = 0;
    // A byte that arrives but differs from expected fails without setting a last error, unlike a
    // timeout.
    return ReceiveByte(byte, timeoutMs) && byte == expected;
}

bool BootLink::Exchange(std::uint8_t send, std::uint8_t expected) { return SendByte(send) && Expect(expected); }

bool BootLink::SetBaud(std::uint32_t baud) { return serial_->Setup(baud, 8, CSerial::kNoParity, CSerial::kOneStopBit) == 0; }

bool BootLink::SetLines(bool rts, bool dtr) {
    // RTS is set before DTR; if the RTS change fails, DTR is left as it was.
    return serial_->Escape(rts ? CSerial::kSetRts : CSerial::kClearRts) == 0 &&
           serial_->Escape(dtr ? CSerial::kSetDtr : CSerial::kClearDtr) == 0;
}

}  // namespace flash
