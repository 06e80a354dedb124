// Small helpers shared by the data builder's tests.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace pack_test {

// A fresh folder under the temporary folder, removed with its content.
class CTempFolder {
public:
    CTempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "packtest-XXXXXX").string();
        // mkdtemp fills in the XXXXXX part in place, which is why it needs the writable data(). If
        // it fails, path_ stays empty.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~CTempFolder() {
        // The error_code overload keeps the destructor from throwing, and removal errors are
        // ignored.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    const std::string& path() const { return path_; }
    // Returns a plain string so the result can go straight to the string-taking helpers below.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void WriteText(const std::string& path, const std::string& text) {
    // Binary mode with truncation writes the text byte for byte, with no newline translation, and
    // replaces any earlier content.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file and gives an empty string if it cannot be opened.
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path) {
    struct stat info {};
    // stat also succeeds for folders, so this reports any existing path.
    return ::stat(path.c_str(), &info) == 0;
}

// Sets (or with nullopt removes) an environment variable for a scope.
class CScopedEnv {
public:
    // The old value is saved before the change so the destructor can restore it, or unset the
    // variable if it was absent. Only the name pointer is kept, so it must outlive this object.
    CScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~CScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Changes the current folder for a scope.
class CScopedCurrentFolder {
public:
    // The old folder is captured in the initializer, before the change.
    explicit CScopedCurrentFolder(const std::string& folder) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CScopedCurrentFolder() {
        std::error_code ignored;
        // The error_code overload keeps restoring from throwing in the destructor.
        std::filesystem::current_path(old_, ignored);
    }
    CScopedCurrentFolder(const CScopedCurrentFolder&) = delete;
    CScopedCurrentFolder& operator=(const CScopedCurrentFolder&) = delete;

private:
    std::filesystem::path old_;
};

}  // namespace pack_test
