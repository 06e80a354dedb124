// Scripted outcomes: what the simulated module "hears" next.
//
// A test (or a user at the control channel) queues outcomes; the next
// operation that listens or compares takes the first queued outcome meant
// for it. With nothing queued the module behaves plausibly for a demo.
//
// Text syntax (one outcome per line, words case-insensitive):
//   next [TARGET]: OUTCOME [after MS]
//   TARGET  training | verify | recognition | word | token | record | lipsync
//           (left out: the next operation of any kind that can use OUTCOME)
//   OUTCOME ok | no conflict                  training, verify, record
//           [similar to] command N            "r" N (training, verify, recognition)
//           [similar to] trigger [word] [W]   "s" W (training, verify, recognition)
//           word N                            "s" N (word recognition)
//           token N                           "f" with N (token reception)
//           timeout                           "t" (nobody spoke, no token)
//           error CODE                        "e" with the code (0x11 or 17)
//           memory full                       "m" (record)
//           interrupted                       "i"
//           positions P1 P2 ...               lip-sync mouth positions, then "t"
//           N                                 a bare number: command N for training,
//                                             verify and recognition, word N, token N
//   after MS  module milliseconds until the answer (listening operations)
// Examples: "next training: similar to command 2", "next recognition: trigger word",
//           "next: timeout", "next: error 0x11", "next token: 34".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The operation an outcome is meant for.
enum class OutcomeTarget { kAny, kTraining, kVerify, kRecognition, kWord, kToken, kRecord, kLipsync };

enum class OutcomeKind {
    kOk,            // training/verify without conflict, a finished recording
    kCommand,       // value: a command index ("r")
    kTrigger,       // value: a trigger word ("s")
    kWord,          // value: a word index ("s")
    kToken,         // value: a token (0 to 1023)
    kTimeout,       // "t"
    kError,         // value: the 8-bit error code ("e" high nibble, low nibble)
    kMemoryFull,    // "m"
    kInterrupted,   // "i"
    kPositions,     // positions: mouth positions 0 to 31
    kNumber,        // value: a bare number, read by the operation that takes it
};

struct SimOutcome {
    OutcomeTarget target = OutcomeTarget::kAny;
    OutcomeKind kind = OutcomeKind::kOk;
    int value = 0;
    std::vector<int> positions;
    // Module milliseconds until the module answers; unset: the module's own timing.
    std::optional<std::uint32_t> afterMs;
};

// Parses one "next ..." line; on failure returns nothing and sets *error.
std::optional<SimOutcome> ParseOutcome(std::string_view text, std::string* error = nullptr);
// The text form of an outcome (what ParseOutcome reads back).
std::string DescribeOutcome(const SimOutcome& outcome);

// True when an operation of kind `target` can use the outcome.
bool OutcomeFits(const SimOutcome& outcome, OutcomeTarget target);

}  // namespace sim
