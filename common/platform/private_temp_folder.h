// CPrivateTempFolder: a folder of our own (mode 0700, unique name) under the
// system's temporary folder, removed with everything in it when the object
// goes. Build files and checked firmware images live here while they are
// needed, so no other user can swap them between check and use.
#pragma once

#include <string>

namespace platform {

class CPrivateTempFolder {
public:
    // `prefix` starts the folder's name ("orvani-build"); Valid() tells
    // whether it could be made (last error set when not).
    explicit CPrivateTempFolder(const std::string& prefix);
    ~CPrivateTempFolder();
    CPrivateTempFolder(const CPrivateTempFolder&) = delete;
    CPrivateTempFolder& operator=(const CPrivateTempFolder&) = delete;

    bool Valid() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace platform
