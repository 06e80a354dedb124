// The inputs of real-time lip-sync and how often it is read.
#pragma once

namespace model {

inline constexpr int kLowestLipsyncThreshold = 0;
inline constexpr int kHighestLipsyncThreshold = 1023;
// The tool's own range text says "(range 0-1023, default 270)", and 270 is the
// value the module's documentation works with; the tools start with it.
inline constexpr int kInitialLipsyncThreshold = 270;
// Seconds; 0 runs until stopped ("(time 1-255, 0=infinite)").
inline constexpr int kLongestLipsyncTimeout = 255;
// A reading is taken this often while lip-sync runs.
inline constexpr unsigned kLipsyncReadIntervalMs = 20;

}  // namespace model
