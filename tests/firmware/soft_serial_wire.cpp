/*
 * Simulates the far end of an 8N1 serial line on two port pins with simavr cycle timers. Send
 * lowers the board's receive pin for a start bit and drives each later bit at a time measured from
 * the frame's start, going straight on to the next queued byte. OnTxPin catches a falling edge on
 * the board's send pin and arms a timer that samples the level kept in txLevel_ in the middle of
 * each data bit and of the stop bit. Attach must run first, since every other method uses the core
 * it stores.
 */
#include "tests/firmware/soft_serial_wire.h"

#include <unistd.h>

#include <avr_ioport.h>
#include <sim_avr.h>
#include <sim_cycle_timers.h>
#include <sim_io.h>
#include <sim_irq.h>

namespace firmwaretest {

namespace {

// Ten bits make a frame: start bit, eight data bits, stop bit, so frame_ holds the stop bit at bit
// 9.
constexpr unsigned kFrameBits = 10;
constexpr unsigned kDataBits = 8;

}  // namespace

bool CSoftSerialWire::Attach(avr_t* avr, char port, int rxBit, int txBit, int outFd) {
    avr_ = avr;
    outFd_ = outFd;
    rxPin_ = avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ(port), rxBit);
    avr_irq_t* txPin = avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ(port), txBit);
    if (!rxPin_ || !txPin) return false;
    avr_irq_register_notify(txPin, OnTxPin, this);
    avr_raise_irq(rxPin_, 1);  // an idle line
    return true;
}

std::uint64_t CSoftSerialWire::HalfBits(unsigned halves) const {
    // Adding rate before dividing by 2*rate rounds to the nearest cycle: at 16000000 Hz and 9600
    // baud, HalfBits(3) = 48009600 / 19200 = 2500.
    return (static_cast<std::uint64_t>(halves) * avr_->frequency + rate_) / (2ull * rate_);
}

void CSoftSerialWire::Send(std::deque<std::uint8_t>& pending) {
    pending_ = &pending;
    // A call while a frame is going out only refreshes the queue pointer; OnSendBit picks up the
    // new bytes when the current stop bit ends.
    if (sending_ || pending.empty()) return;
    sending_ = true;
    StartFrame(avr_->cycle);
    avr_cycle_timer_register(avr_, HalfBits(2), OnSendBit, this);
}

void CSoftSerialWire::StartFrame(std::uint64_t at) {
    // Bit 0 stays 0 for the start bit, and the byte sits in bits 1 to 8, so 0x41 gives 0x282.
    frame_ = static_cast<std::uint16_t>((pending_->front() << 1) | (1u << (kFrameBits - 1)));
    pending_->pop_front();
    sendStart_ = at;
    sendBit_ = 1;
    avr_raise_irq(rxPin_, 0);  // start bit
}

std::uint64_t CSoftSerialWire::OnSendBit(avr_t*, std::uint64_t when, void* param) {
    auto* wire = static_cast<CSoftSerialWire*>(param);
    if (wire->sendBit_ < kFrameBits) {
        avr_raise_irq(wire->rxPin_, (wire->frame_ >> wire->sendBit_) & 1);
        ++wire->sendBit_;
        // The callback returns an absolute cycle: bit n starts n whole bits after sendStart_, so
        // rounding never adds up over a frame.
        return wire->sendStart_ + wire->HalfBits(2 * wire->sendBit_);
    }
    // The stop bit is over: the next byte starts at once, or the line idles.
    if (wire->pending_->empty()) {
        wire->sending_ = false;
        return 0;
    }
    wire->StartFrame(when);
    return wire->sendStart_ + wire->HalfBits(2);
}

void CSoftSerialWire::OnTxPin(avr_irq_t*, std::uint32_t value, void* param) {
    auto* wire = static_cast<CSoftSerialWire*>(param);
    wire->txLevel_ = value != 0;
    if (wire->receiving_ || wire->txLevel_) return;
    // A start bit: sample every bit in its middle.
    wire->receiving_ = true;
    wire->receiveStart_ = wire->avr_->cycle;
    wire->sampleBit_ = 0;
    wire->byte_ = 0;
    // Three half-bits after the falling edge is the middle of the first data bit; each later
    // sample lands two half-bits on, and the ninth falls in the stop bit.
    avr_cycle_timer_register(wire->avr_, wire->HalfBits(3), OnSampleBit, wire);
}

std::uint64_t CSoftSerialWire::OnSampleBit(avr_t*, std::uint64_t, void* param) {
    auto* wire = static_cast<CSoftSerialWire*>(param);
    if (wire->sampleBit_ < kDataBits) {
        if (wire->txLevel_) wire->byte_ |= static_cast<std::uint8_t>(1u << wire->sampleBit_);
        ++wire->sampleBit_;
        return wire->receiveStart_ + wire->HalfBits(2 * wire->sampleBit_ + 3);
    }
    // The stop bit must be high, or the frame was noise.
    if (wire->txLevel_ && wire->outFd_ >= 0) {
        [[maybe_unused]] const ssize_t ignored = ::write(wire->outFd_, &wire->byte_, 1);
    }
    wire->receiving_ = false;
    return 0;
}

}  // namespace firmwaretest
