/*
 * Checks that KindOfHardwareId turns hardware identifier strings into numeric board kinds, with or
 * without a revision and in either letter case. It also checks that ClassifyPort strips a device
 * path prefix, looks the port's identifier up through an IPortDirectory, and gives 0 when there is
 * none.
 */
#include "flash/board_kind.h"

#include <gtest/gtest.h>

#include <map>

namespace flash {
namespace {

TEST(BoardKind, HardwareIdentifiersMapToKinds) {
    const std::pair<const char*, int> table[] = {
        {"USB\\VID_3A7C&PID_2010&REV_0110", 23}, {"USB\\VID_3A7C&PID_2010&REV_0100", 22},
        {"USB\\VID_3A7C&PID_2012&REV_0100", 24}, {"USB\\VID_2341&PID_003E&REV_0001", 10},
        {"USB\\VID_2A03&PID_003D", 4},            {"USB\\VID_03EB&PID_6124", 17},
        {"usb\\vid_2341&pid_8036&rev_0100", 7},  {"USB\\VID_2341&PID_0036", 14},
        {"USB\\VID_2A03&PID_8041", 8},            {"USB\\VID_2341&PID_0041", 15},
        {"USB\\VID_2A03&PID_804E", 9},            {"USB\\VID_2341&PID_004D", 16},
        {"USB\\VID_2341&PID_8237", 6},            {"USB\\VID_2A03&PID_0037", 13},
        {"USB\\VID_1B4F&PID_F100", 18},           {"USB\\VID_1B4F&PID_9206", 11},
        {"USB\\VID_2341&PID_0043&REV_0001", 3},  {"USB\\VID_0403&PID_6001&REV_0600", 1},
        {"SERIAL\\TTYS0", 1},
    };
    for (const auto& [id, kind] : table) EXPECT_EQ(KindOfHardwareId(id), kind) << id;
}

// Lists three ports but knows an identifier for only two, so ttyS9 stands for a listed port with
// no device behind it.
class FixedPorts final : public IPortDirectory {
public:
    std::vector<std::string> ListPorts() override { return {"ttyS9", "ttyUSB3", "ttyACM0"}; }
    std::optional<std::string> HardwareId(const std::string& name) override {
        const std::map<std::string, std::string> ids = {{"ttyUSB3", "USB\\VID_3A7C&PID_2010&REV_0110"},
                                                        {"ttyACM0", "USB\\VID_2341&PID_8036"}};
        const auto found = ids.find(name);
        if (found == ids.end()) return std::nullopt;
        return found->second;
    }
};

TEST(BoardKind, ClassifyPortFindsTheOwningDevice) {
    FixedPorts ports;
    EXPECT_EQ(ClassifyPort("ttyUSB3", ports), 23);
    EXPECT_EQ(ClassifyPort("/dev/ttyUSB3", ports), 23);
    // The literal is \\.\ttyACM0 once unescaped; like /dev/ above, that prefix must not stop the
    // lookup.
    EXPECT_EQ(ClassifyPort("\\\\.\\ttyACM0", ports), 7);
    EXPECT_EQ(ClassifyPort("ttyS9", ports), 0) << "no device behind it";
    // A name the directory does not list gives 0 as well.
    EXPECT_EQ(ClassifyPort("ttyUSB7", ports), 0);
}

}  // namespace
}  // namespace flash
