/*
 * Plays a wave file by running the first of the known player programs that FindProgram locates, as
 * a child process whose output is discarded, and waits for it to end. Only that one player is
 * tried: if it fails, false is returned without trying the next.
 */
#include "desk/app/wave_player.h"

#include <array>
#include <vector>

#include "common/platform/child_runner.h"
#include "common/platform/process.h"

namespace desk {
namespace {

struct Player {
  const char* program;
  const char* quietOption;  // keeps the player's own chatter out; empty when it has none
};
// The order of kPlayers is the order of preference.
constexpr std::array<Player, 3> kPlayers = {{{"pw-play", ""}, {"paplay", ""}, {"aplay", "-q"}}};

class CDiscardedOutput : public platform::IChildOutputSink {
 public:
  void OnChildLine(const std::string&, std::uint32_t) override {}
  void OnChildFinished(platform::ResultWord, std::uint32_t) override {}
};

}  // namespace

bool PlayWaveFile(const std::string& path) {
  for (const Player& player : kPlayers) {
    const std::string program = platform::FindProgram(player.program);
    if (program.empty()) continue;
    platform::ChildCommand command;
    command.argv = {program};
    if (*player.quietOption != '\0') command.argv.emplace_back(player.quietOption);
    command.argv.push_back(path);
    platform::CChildRunner runner;
    CDiscardedOutput output;
    return platform::ChildSucceeded(runner.Run(command, output));
  }
  return false;
}

}  // namespace desk
