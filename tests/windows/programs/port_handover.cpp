// port_handover PORT BAUD PROGRAM ARGUMENT...: opens PORT the way a calling
// program hands a line to koltaflash (overlapped, BAUD 8N1, the handle
// inheritable), runs PROGRAM with every "%h" in its arguments replaced by the
// handle's value, and exits with PROGRAM's exit code (125 when the port or
// the program cannot be used). The child shares this program's standard
// streams.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kHandoverFailed = 125;

// One argument as the C runtime of the child parses it back.
std::wstring Quote(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

int Fail(const char* what) {
    std::fprintf(stderr, "port_handover: %s failed (error %lu)\n", what, ::GetLastError());
    return kHandoverFailed;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: port_handover PORT BAUD PROGRAM ARGUMENT...\n");
        return kHandoverFailed;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const std::wstring path = std::wstring(L"\\\\.\\") + argv[1];
    HANDLE port = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING,
                                FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE) return Fail("opening the port");
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(port, &dcb)) return Fail("GetCommState");
    dcb.BaudRate = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fParity = FALSE;
    dcb.fBinary = TRUE;
    if (!::SetCommState(port, &dcb)) return Fail("SetCommState");

    const std::wstring handle = std::to_wstring(reinterpret_cast<std::uintptr_t>(port));
    std::wstring commandLine = Quote(argv[3]);
    for (int i = 4; i < argc; ++i) {
        std::wstring argument = argv[i];
        for (std::size_t at; (at = argument.find(L"%h")) != std::wstring::npos;) argument.replace(at, 2, handle);
        commandLine += L" " + Quote(argument);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(argv[3], commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process)) {
        return Fail("starting the program");
    }
    // The child owns the line now; this copy stays out of its way.
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = kHandoverFailed;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(port);
    return static_cast<int>(exitCode);
}
