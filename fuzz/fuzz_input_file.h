// The fuzz input as a file, for readers that take a path: written to an
// anonymous memory file and named through /proc/self/fd, so no file is left
// behind and nothing touches the disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

class CFuzzInputFile {
public:
    CFuzzInputFile(const std::uint8_t* data, std::size_t size) {
        fd_ = ::memfd_create("orvani-fuzz", 0);
        std::size_t done = 0;
        while (fd_ >= 0 && done < size) {
            ssize_t n = ::write(fd_, data + done, size - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (fd_ >= 0) path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~CFuzzInputFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    CFuzzInputFile(const CFuzzInputFile&) = delete;
    CFuzzInputFile& operator=(const CFuzzInputFile&) = delete;

    bool Ok() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};
