// Playing a wave file to the end, the way the token tool plays a token it has just written.
//
// The sound goes through the desktop's own player program (PipeWire's pw-play, PulseAudio's
// paplay or ALSA's aplay, the first one found), run as a child through the child runner.
// Qt's multimedia module would do the same at the price of a media framework and its
// backends for a one-second file, and the player programs come with every desktop sound
// system. Without any of them, or when the player fails, nothing is played and nothing is
// said: a token tool that cannot play keeps working for everything else.
#pragma once

#include <string>

namespace desk {

// Blocks until the file has been played (or could not be); true when a player ran and ended
// with 0.
bool PlayWaveFile(const std::string& path);

}  // namespace desk
