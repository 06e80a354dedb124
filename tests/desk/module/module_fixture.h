// A module object on the direct link over a scripted line, a recording
// front end and the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "common/platform/clock.h"
#include "desk/module/voice_module.h"
#include "tests/support/fake_serial_line.h"
#include "tests/support/recording_user_interface.h"

class ModuleTest : public ::testing::Test {
protected:
    ModuleTest() {
        settingsFile = (std::filesystem::temp_directory_path() /
                        ("orvani-module-" + std::to_string(::getpid()) + "-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini"))
                           .string();
        std::filesystem::remove(settingsFile);
        module.Transports().Direct().SetSettingsFile(settingsFile);
        module.SetCurrentTransport(module.Transports().Find(TransportKind::kDirect));
    }
    ~ModuleTest() override { std::filesystem::remove(settingsFile); }

    // Whether another thread can take the module lock right now.
    bool LockFree() {
        return std::async(std::launch::async, [this] {
                   if (!module.try_lock()) return false;
                   module.unlock();
                   return true;
               }).get();
    }

    // The lock is free and no prompt is open (after every operation).
    void ExpectSettled() {
        EXPECT_TRUE(LockFree());
        EXPECT_FALSE(ui.PromptOpen());
        EXPECT_FALSE(module.PromptOpen());
    }

    std::unique_ptr<CSerial> MakeSerial(TransportKind kind) {
        if (kind != TransportKind::kDirect) return nullptr;
        auto fake = std::make_unique<CFakeSerialLine>();
        line = fake.get();
        return fake;
    }

    platform::VirtualClock clock;
    platform::ScopedClock scoped{clock};
    CRecordingUserInterface ui;
    CFakeSerialLine* line = nullptr;
    CVoiceModule module{ui, [this](TransportKind kind) { return MakeSerial(kind); }};
    std::string settingsFile;
};
