/*
 * Gives the byte-wise links their serial line: it sets the port to 8N1 without handshake, paces
 * and flushes each byte it sends, and waits for each reply within the reply timeout. Every failure
 * returns false with the reason left in the platform's last error, so callers such as CShieldProxy
 * can chain calls with && and still report why one failed.
 */
#include "desk/link/timed_link.h"

#include "common/platform/clock.h"
#include "common/platform/last_error.h"

CTimedLink::CTimedLink(std::unique_ptr<CSerial> serial) : serial_(std::move(serial)) {}

bool CTimedLink::OpenLine(const std::string& portName, std::uint32_t baud, bool raiseModemLines) {
    if (serial_->Open(portName, 0, 0, true) != platform::kErrorSuccess) return false;
    bool configured = SetBaud(baud) && serial_->SetHandshake(CSerial::kHandshakeOff) == platform::kErrorSuccess;
    if (configured && raiseModemLines) {
        serial_->Escape(CSerial::kSetRts);
        serial_->Escape(CSerial::kSetDtr);
    }
    configured = configured && serial_->SetEventMask(CSerial::kEventBreak) == platform::kErrorSuccess &&
                 serial_->SetReadTimeouts(CSerial::kReadBlocking) == platform::kErrorSuccess;
    // The setup's error is read before Close and set again after it, so the caller sees why the
    // setup failed rather than whatever Close leaves behind.
    if (!configured) {
        const platform::ErrorCode error = platform::LastError();
        serial_->Close();
        platform::SetLastError(error);
        return false;
    }
    return true;
}

bool CTimedLink::SetBaud(std::uint32_t baud) {
    return serial_->Setup(baud, 8, CSerial::kNoParity, CSerial::kOneStopBit) == platform::kErrorSuccess;
}

bool CTimedLink::SendByte(std::uint8_t byte) {
    // A pacing of 0 still calls SleepMs(0), while a negative one skips the pause. With the
    // shield's connected pacing of 5, each byte waits 5 ms before it is written.
    if (sendPacingMs_ >= 0) platform::SleepMs(static_cast<std::uint32_t>(sendPacingMs_));
    std::uint32_t written = 0;
    if (serial_->Write(&byte, 1, &written, nullptr, kWriteTimeoutMs) != platform::kErrorSuccess) return false;
    if (written != 1) {
        platform::SetLastError(platform::kErrorTimeout);
        return false;
    }
    // Wait until the byte has left, so pauses are measured on the line.
    return serial_->Flush() == platform::kErrorSuccess;
}

bool CTimedLink::ReceiveByte(std::uint8_t& byte) {
    // A negative reply timeout waits without limit; 500 waits at most 500 ms.
    const std::uint32_t timeout =
        replyTimeoutMs_ < 0 ? CSerial::kInfinite : static_cast<std::uint32_t>(replyTimeoutMs_);
    return ReceiveByteWithin(byte, timeout);
}

bool CTimedLink::ReceiveByteWithin(std::uint8_t& byte, std::uint32_t timeoutMs) {
    std::uint32_t read = 0;
    std::uint8_t received = 0;
    if (serial_->Read(&received, 1, &read, nullptr, timeoutMs) != platform::kErrorSuccess) return false;
    if (read != 1) {
        // A read that ended without its byte is a serial time-out.
        platform::SetLastError(platform::kErrorTimeout);
        return false;
    }
    byte = received;
    return true;
}

bool CTimedLink::SendAndReceive(std::uint8_t byte, std::uint8_t& reply) {
    return SendByte(byte) && ReceiveByte(reply);
}

bool CTimedLink::SendAndExpect(std::uint8_t byte, std::uint8_t expected) {
    std::uint8_t reply = 0;
    if (!SendAndReceive(byte, reply)) return false;
    // A wrong reply is reported as kErrorCanNotComplete, which keeps it apart from the
    // kErrorTimeout of a reply that never came.
    if (reply != expected) {
        platform::SetLastError(platform::kErrorCanNotComplete);
        return false;
    }
    return true;
}
