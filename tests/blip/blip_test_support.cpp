/*
 * Helpers for tests that run the blipwave program and inspect its files. CScratchFolder gives each
 * test a uniquely named temporary folder, removed with everything in it on destruction. The byte
 * helpers read and write whole files and decode little-endian values, on which WaveSamples builds
 * to pull 16-bit samples from a wave file. RunProgram spawns a program with its standard output
 * sent into a pipe, reads it to end of file, then waits for the exit status.
 */
#include "blip_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

extern char** environ;

namespace blip::test {

CScratchFolder::CScratchFolder() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("blip-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

CScratchFolder::~CScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> CScratchFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorted because directory_iterator order is unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t ReadLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t offset,
                               int size) {
  std::uint32_t value = 0;
  // Starts from the most significant (last) byte: bytes 0x34, 0x12 with size 2 give 0x1234; at()
  // throws std::out_of_range past the end.
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes.at(offset + i);
  return value;
}

std::vector<std::int16_t> WaveSamples(const std::vector<std::uint8_t>& file) {
  std::vector<std::int16_t> samples;
  // Samples are read from byte 46 onward in pairs; a trailing odd byte is dropped.
  for (std::size_t i = 46; i + 1 < file.size(); i += 2) {
    samples.push_back(static_cast<std::int16_t>(ReadLittleEndian(file, i, 2)));
  }
  return samples;
}

ChildResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read below would never see end of file.
  close(pipeFds[1]);

  ChildResult result;
  if (spawned != 0) {
    close(pipeFds[0]);
    throw std::runtime_error("cannot start " + program);
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Ends at end of file, once every holder of the write end has closed it, or on a read error
    // other than EINTR.
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipeFds[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal reports -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string BlipwavePath() { return std::string(ORVANI_BIN_DIR) + "/blipwave"; }

}  // namespace blip::test
