// A tiny child for the runner's tests: does what its arguments say, in order.
//   w<text>   writes the text (\r, \n, \\ decoded) and flushes it at once
//   s<ms>     sleeps
//   x<code>   exits with the code
//   h         sleeps for ever (a silent child that must be cancelled)
//   g         starts a grandchild in the same process group that sleeps for
//             ever holding the output open
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

std::string Decode(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p != '\\' || p[1] == '\0') {
            out += *p;
            continue;
        }
        ++p;
        out += *p == 'r' ? '\r' : *p == 'n' ? '\n' : *p;
    }
    return out;
}

void WriteAll(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) std::exit(99);
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        switch (arg[0]) {
            case 'w': WriteAll(Decode(arg + 1)); break;
            case 's': ::usleep(static_cast<useconds_t>(std::atoi(arg + 1)) * 1000); break;
            case 'x': return std::atoi(arg + 1);
            case 'h':
                for (;;) ::pause();
            case 'g':
                if (::fork() == 0) {
                    for (;;) ::pause();
                }
                break;
            default: return 98;
        }
    }
    return 0;
}
