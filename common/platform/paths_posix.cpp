/*
 * Resolves the POSIX locations: the program path from the /proc/self/exe link, and the settings
 * and port folders from XDG variables with home-folder and /tmp fallbacks.
 */
#include "common/platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so XDG_CONFIG_HOME="" falls back just like a missing one.
    return (value && *value) ? std::string(value) : fallback;
}

// The user's home: $HOME, else the account's entry; empty when neither is known.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* account = ::getpwuid(::getuid());
    // A null account entry, or an entry without a home, gives the empty string.
    return (account && account->pw_dir && *account->pw_dir) ? std::string(account->pw_dir) : std::string();
}

}  // namespace

std::string ProgramPath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string SettingsFolder() {
    std::string home = HomeFolder();
    std::string config = EnvOr("XDG_CONFIG_HOME", home.empty() ? std::string() : home + "/.config");
    // With no home and no XDG_CONFIG_HOME, config is empty, and so is the whole settings folder.
    return config.empty() ? std::string() : config + "/Kolta/Orvani Desk";
}

std::string VirtualPortsFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/orvani/ports";
    // The uid in the name keeps each user's fallback folder apart under the shared /tmp.
    return "/tmp/orvani-" + std::to_string(getuid()) + "/ports";
}

}  // namespace platform
