// CRecordLock: the lock of every content-store record.
//
// A mutex paired with an in-use flag. Reader threads and change operations
// take it blocking (Lock); the user interface only ever try-locks it
// (TryLock) so it never waits while a reader is exchanging bytes with the
// module for that record; a busy record is shown with placeholders.
#pragma once

#include <atomic>
#include <mutex>

class CRecordLock {
public:
    CRecordLock() = default;
    CRecordLock(const CRecordLock&) = delete;
    CRecordLock& operator=(const CRecordLock&) = delete;

    void Lock() {
        mutex_.lock();
        inUse_.store(true, std::memory_order_release);
    }
    // Gives up at once when another holder has the record.
    bool TryLock() {
        if (inUse_.load(std::memory_order_acquire)) return false;
        if (!mutex_.try_lock()) return false;
        inUse_.store(true, std::memory_order_release);
        return true;
    }
    void Unlock() {
        inUse_.store(false, std::memory_order_release);
        mutex_.unlock();
    }
    // A hint only: the record may change state right after the answer.
    bool Busy() const { return inUse_.load(std::memory_order_acquire); }

private:
    std::mutex mutex_;
    std::atomic<bool> inUse_{false};
};

// Blocking scope guard (readers and change operations).
class CRecordGuard {
public:
    explicit CRecordGuard(CRecordLock& lock) : lock_(&lock) { lock_->Lock(); }
    ~CRecordGuard() { lock_->Unlock(); }
    CRecordGuard(const CRecordGuard&) = delete;
    CRecordGuard& operator=(const CRecordGuard&) = delete;

private:
    CRecordLock* lock_;
};

// Try-lock scope guard (the user interface): check Owns() before touching.
class CRecordTryGuard {
public:
    explicit CRecordTryGuard(CRecordLock& lock) : lock_(lock.TryLock() ? &lock : nullptr) {}
    ~CRecordTryGuard() {
        if (lock_) lock_->Unlock();
    }
    CRecordTryGuard(const CRecordTryGuard&) = delete;
    CRecordTryGuard& operator=(const CRecordTryGuard&) = delete;
    bool Owns() const { return lock_ != nullptr; }
    explicit operator bool() const { return Owns(); }

private:
    CRecordLock* lock_;
};
