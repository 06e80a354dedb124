// CRingBuffer: bytes passed between an interrupt and the main loop.
//
// One side only writes (Put), the other only reads (Get); each index is
// written by its own side alone and is a single byte, which the processor
// reads and writes in one instruction, so neither side has to block
// interrupts. The capacity is the size minus one: a full buffer keeps one
// free slot so that "full" and "empty" never look alike.
#pragma once

#include <stdint.h>

namespace bridge {

template <uint16_t kSize>
class CRingBuffer {
    static_assert(kSize >= 2 && kSize <= 256 && (kSize & (kSize - 1)) == 0,
                  "size must be a power of two that single-byte indices can address");

public:
    bool Put(uint8_t byte) {
        const uint8_t next = Next(head_);
        if (next == tail_) return false;
        data_[head_] = byte;
        head_ = next;
        return true;
    }
    bool Get(uint8_t& byte) {
        const uint8_t tail = tail_;
        if (tail == head_) return false;
        byte = data_[tail];
        tail_ = Next(tail);
        return true;
    }
    bool IsEmpty() const { return head_ == tail_; }
    bool IsFull() const { return Next(head_) == tail_; }

private:
    static uint8_t Next(uint8_t index) { return static_cast<uint8_t>((index + 1u) & (kSize - 1u)); }

    volatile uint8_t data_[kSize] = {};
    volatile uint8_t head_ = 0;  // written by Put only
    volatile uint8_t tail_ = 0;  // written by Get only
};

}  // namespace bridge
