// Temporary files of atomic writes are removed when a signal ends the
// program in the middle of the write; the target stays as it was.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/platform/atomic_file.h"
#include "common/platform/temp_file_registry.h"
#include "temp_folder.h"

namespace {

using namespace platform;

TEST(TempFileRegistryTest, ASignalDuringAnAtomicWriteRemovesTheTemporaryFile) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        TempFolder folder;
        const std::string target = folder / "Settings.ini";
        TempFolder::WriteFile(target, "old\n");
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The signal arrives when the new content is complete in the
            // temporary file, just before it would replace the target.
            ScopedAtomicWriteInterruption interrupt([signal](const std::string&) {
                ::raise(signal);
                return true;
            });
            WriteFileAtomically(target, "new\n");
            ::_exit(0);  // not reached: the signal ends the child
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << " status " << status;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_EQ(TempFolder::ReadFile(target), "old\n");
        int entries = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            ++entries;
            EXPECT_EQ(entry.path().filename(), "Settings.ini");
        }
        EXPECT_EQ(entries, 1) << "signal " << signal;
    }
}

TEST(TempFileRegistryTest, RegistrationsEndWithTheirOwnersAndAFullTableIsNoFault) {
    const int before = RegisteredTempFileCount();
    {
        CTempFileRegistration one("/tmp/orvani-never-created.1");
        EXPECT_TRUE(one.Registered());
        EXPECT_EQ(RegisteredTempFileCount(), before + 1);
        one.Release();
        EXPECT_EQ(RegisteredTempFileCount(), before);
    }
    std::vector<std::unique_ptr<CTempFileRegistration>> many;
    for (int i = 0; i < kMaxRegisteredTempFiles + 2; ++i)
        many.push_back(std::make_unique<CTempFileRegistration>("/tmp/orvani-never-created." + std::to_string(i)));
    EXPECT_EQ(RegisteredTempFileCount(), kMaxRegisteredTempFiles);
    EXPECT_FALSE(many.back()->Registered());
    many.clear();
    EXPECT_EQ(RegisteredTempFileCount(), before);
}

}  // namespace
