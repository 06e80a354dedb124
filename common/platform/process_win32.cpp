// Child processes over CreateProcessW. The child gets exactly the handles of
// its standard streams (an explicit inheritance list), so a pipe's end does
// not leak into children started at the same time by other threads and the
// end of the output arrives when the child and its own children are gone.
// A job object holds the child and whatever it starts, so Terminate ends
// them all.
#include "common/platform/process.h"

#include <windows.h>

#include <cstdlib>
#include <memory>

#include "common/platform/last_error.h"
#include "common/platform/wide_text.h"

namespace platform {
namespace {

// The exit code of a terminated child: the same as a kill on POSIX, so
// callers see one value for "ended from outside" on every system.
constexpr UINT kTerminatedExitCode = kSignalExitBase + 9;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// A handle closed with its owner.
class CHandle {
public:
    CHandle() = default;
    explicit CHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    ~CHandle() {
        if (handle_) ::CloseHandle(handle_);
    }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    HANDLE get() const { return handle_; }
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = nullptr;
        return handle;
    }
    void reset(HANDLE handle) {
        if (handle_) ::CloseHandle(handle_);
        handle_ = handle == INVALID_HANDLE_VALUE ? nullptr : handle;
    }

private:
    HANDLE handle_ = nullptr;
};

bool IsFile(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// An inheritable handle on the null device, for reading or writing.
HANDLE OpenNullDevice(DWORD access) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}

// An inheritable copy of one of our standard handles; the null device when
// we have none (a program started without a console).
HANDLE InheritableStandardHandle(DWORD which, DWORD access) {
    HANDLE own = ::GetStdHandle(which);
    HANDLE copy = nullptr;
    if (own && own != INVALID_HANDLE_VALUE &&
        ::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        return copy;
    }
    return OpenNullDevice(access);
}

// The attribute list that names the handles the child inherits.
class CInheritList {
public:
    explicit CInheritList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
            list_ = nullptr;
            return;
        }
        if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                         handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
            ::DeleteProcThreadAttributeList(list_);
            list_ = nullptr;
        }
    }
    ~CInheritList() {
        if (list_) ::DeleteProcThreadAttributeList(list_);
    }
    CInheritList(const CInheritList&) = delete;
    CInheritList& operator=(const CInheritList&) = delete;
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    std::vector<HANDLE> handles_;
    std::vector<char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// One argument as the C runtime's command-line parser reads it back:
// backslashes are literal except before a double quote, where each pair
// stands for one backslash and an odd one escapes the quote.
std::wstring QuoteCommandLineArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');  // they stand before the closing quote
    quoted.push_back(L'"');
    return quoted;
}

}  // namespace

CChildProcess::~CChildProcess() {
    CloseOutput();
    if (process_ != kNoHandle) {
        Terminate();
        Wait();
        ::CloseHandle(AsHandle(process_));
    }
    if (job_ != kNoHandle) ::CloseHandle(AsHandle(job_));
}

bool CChildProcess::Start(const std::vector<std::string>& argv, const ChildOptions& options) {
    if (process_ != kNoHandle || argv.empty() || argv[0].empty()) {
        SetLastError(kErrorInvalidParameter);
        return false;
    }
    const std::string program = FindProgram(argv[0]);
    if (program.empty()) {
        SetLastError(kErrorFileNotFound);
        return false;
    }

    CHandle pipeRead;
    CHandle pipeWrite;
    const bool wantsPipe = options.output == ChildStream::kPipe || options.error == ChildStream::kPipe;
    if (wantsPipe) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return false;
        pipeRead.reset(readEnd);
        pipeWrite.reset(writeEnd);
        ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    }
    CHandle input(OpenNullDevice(GENERIC_READ));
    auto route = [&](ChildStream stream, DWORD which, CHandle& own) -> HANDLE {
        switch (stream) {
            case ChildStream::kPipe: return pipeWrite.get();
            case ChildStream::kDiscard: own.reset(OpenNullDevice(GENERIC_WRITE)); return own.get();
            case ChildStream::kInherit: break;
        }
        own.reset(InheritableStandardHandle(which, GENERIC_WRITE));
        return own.get();
    };
    CHandle outputOwn;
    CHandle errorOwn;
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = input.get();
    startup.StartupInfo.hStdOutput = route(options.output, STD_OUTPUT_HANDLE, outputOwn);
    startup.StartupInfo.hStdError = route(options.error, STD_ERROR_HANDLE, errorOwn);
    if (!startup.StartupInfo.hStdInput || !startup.StartupInfo.hStdOutput || !startup.StartupInfo.hStdError) {
        return false;
    }
    std::vector<HANDLE> inherited{startup.StartupInfo.hStdInput, startup.StartupInfo.hStdOutput};
    if (startup.StartupInfo.hStdError != startup.StartupInfo.hStdOutput)
        inherited.push_back(startup.StartupInfo.hStdError);
    CInheritList inheritList(inherited);
    if (!inheritList.get()) return false;
    startup.lpAttributeList = inheritList.get();

    std::wstring commandLine = QuoteCommandLineArgument(WideFromUtf8(argv[0]));
    for (std::size_t i = 1; i < argv.size(); ++i) commandLine += L" " + QuoteCommandLineArgument(WideFromUtf8(argv[i]));
    const std::wstring folder = WideFromUtf8(options.working_folder);

    CHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job.get()) return false;
    // Started suspended so that it is in the job before it can start anything.
    DWORD flags = EXTENDED_STARTUPINFO_PRESENT | CREATE_SUSPENDED | CREATE_UNICODE_ENVIRONMENT;
    if (options.ownProcessGroup) flags |= CREATE_NEW_PROCESS_GROUP;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(WideFromUtf8(program).c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags, nullptr,
                          folder.empty() ? nullptr : folder.c_str(), &startup.StartupInfo, &info)) {
        return false;
    }
    CHandle thread(info.hThread);
    // A job of our own may be refused where we run inside a job that forbids
    // it (older systems); the child then runs without one and Terminate ends
    // only the child.
    if (!::AssignProcessToJobObject(job.get(), info.hProcess)) job.reset(nullptr);
    ::ResumeThread(info.hThread);

    std::lock_guard<std::mutex> lock(mutex_);
    process_ = FromHandle(info.hProcess);
    job_ = job.get() ? FromHandle(job.release()) : kNoHandle;
    id_ = info.dwProcessId;
    output_ = wantsPipe ? FromHandle(pipeRead.release()) : kNoHandle;
    own_group_ = options.ownProcessGroup;
    reaped_ = false;
    exit_code_ = 0;
    return true;  // our copy of the pipe's write end closes here: the end comes when the child's do
}

long CChildProcess::ReadOutput(char* buffer, std::size_t size) {
    if (output_ == kNoHandle) return 0;
    DWORD count = 0;
    const DWORD want = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    if (!::ReadFile(AsHandle(output_), buffer, want, &count, nullptr)) {
        if (::GetLastError() == ERROR_BROKEN_PIPE) return 0;
        return -1;
    }
    return static_cast<long>(count);
}

void CChildProcess::CloseOutput() {
    if (output_ != kNoHandle) {
        ::CloseHandle(AsHandle(output_));
        output_ = kNoHandle;
    }
}

std::optional<int> CChildProcess::ReapLocked(bool block) {
    if (reaped_) return exit_code_;
    const DWORD waited = ::WaitForSingleObject(AsHandle(process_), block ? INFINITE : 0);
    if (waited == WAIT_TIMEOUT) return std::nullopt;
    if (waited != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    if (!::GetExitCodeProcess(AsHandle(process_), &code)) return std::nullopt;
    reaped_ = true;
    exit_code_ = static_cast<int>(code);
    return exit_code_;
}

std::optional<int> CChildProcess::Wait() {
    if (process_ == kNoHandle) {
        SetLastError(kErrorInvalidHandle);
        return std::nullopt;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (reaped_) return exit_code_;
    }
    // Outside the lock, so Terminate stays possible meanwhile; the handle
    // keeps the process object (and its exit code) alive.
    if (::WaitForSingleObject(AsHandle(process_), INFINITE) == WAIT_FAILED) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    return ReapLocked(true);
}

std::optional<int> CChildProcess::TryWait() {
    if (process_ == kNoHandle) {
        SetLastError(kErrorInvalidHandle);
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return ReapLocked(false);
}

bool CChildProcess::Terminate() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (process_ == kNoHandle) {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    if (reaped_ || ::WaitForSingleObject(AsHandle(process_), 0) == WAIT_OBJECT_0) return true;
    if (job_ != kNoHandle && ::TerminateJobObject(AsHandle(job_), kTerminatedExitCode)) return true;
    return ::TerminateProcess(AsHandle(process_), kTerminatedExitCode) != 0;
}

std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    const std::wstring wide = WideFromUtf8(name);
    if (wide.find_first_of(L"/\\:") != std::wstring::npos) return IsFile(wide) ? name : std::string();
    // The folders of PATH (and the system's), with ".exe" added to a name
    // without an extension, as the command interpreter would find it.
    DWORD size = ::SearchPathW(nullptr, wide.c_str(), L".exe", 0, nullptr, nullptr);
    if (size == 0) return {};
    std::wstring found(size, L'\0');
    size = ::SearchPathW(nullptr, wide.c_str(), L".exe", size, found.data(), nullptr);
    if (size == 0 || size >= found.size()) return {};
    found.resize(size);
    return IsFile(found) ? Utf8FromWide(found) : std::string();
}

std::optional<int> RunChild(const std::vector<std::string>& argv, const ChildOptions& options) {
    CChildProcess child;
    if (!child.Start(argv, options)) return std::nullopt;
    // A pipe nobody reads would stall the child once it is full.
    if (options.output == ChildStream::kPipe || options.error == ChildStream::kPipe) {
        char sink[4096];
        while (child.ReadOutput(sink, sizeof sink) > 0) {
        }
        child.CloseOutput();
    }
    return child.Wait();
}

}  // namespace platform
