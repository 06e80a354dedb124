// CSoftSerialWire: a serial line on two port pins of a simulated processor,
// for a board whose module line is a software UART. It drives the board's
// receive pin bit by bit from simavr's cycle timers, and decodes what the
// board sends on its send pin by sampling each bit in its middle, 8N1 both
// ways. Everything runs on the core's thread, inside avr_run.
#pragma once

#include <cstdint>
#include <deque>

struct avr_t;
struct avr_irq_t;

namespace firmwaretest {

class CSoftSerialWire {
public:
    // port: 'B' for PORTB; rxBit: the board's receive pin (driven here);
    // txBit: the board's send pin (watched). Decoded bytes go to outFd.
    bool Attach(avr_t* avr, char port, int rxBit, int txBit, int outFd);
    void SetRate(std::uint32_t rate) { rate_ = rate; }
    std::uint32_t Rate() const { return rate_; }
    // Starts sending the bytes of `pending` (taken as they go) when idle.
    void Send(std::deque<std::uint8_t>& pending);

    // simavr's C callbacks.
    static std::uint64_t OnSendBit(avr_t* avr, std::uint64_t when, void* param);
    static std::uint64_t OnSampleBit(avr_t* avr, std::uint64_t when, void* param);
    static void OnTxPin(avr_irq_t* irq, std::uint32_t value, void* param);

private:
    // Cycles from a frame's start to the given half-bit (exact, not added up).
    std::uint64_t HalfBits(unsigned halves) const;
    void StartFrame(std::uint64_t at);

    avr_t* avr_ = nullptr;
    avr_irq_t* rxPin_ = nullptr;
    int outFd_ = -1;
    std::uint32_t rate_ = 9600;

    std::deque<std::uint8_t>* pending_ = nullptr;
    bool sending_ = false;
    std::uint16_t frame_ = 0;   // start bit, 8 data bits, stop bit, lowest first
    unsigned sendBit_ = 0;
    std::uint64_t sendStart_ = 0;

    bool txLevel_ = true;
    bool receiving_ = false;
    unsigned sampleBit_ = 0;
    std::uint8_t byte_ = 0;
    std::uint64_t receiveStart_ = 0;
};

}  // namespace firmwaretest
