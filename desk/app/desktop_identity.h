// How the desktop knows orvanidesk: the name of its desktop entry (also the
// icon's name in the theme and the Wayland app id) and the X11 window class
// that the entry's StartupWMClass names. The files in packaging/desktop carry
// the same names.
#pragma once

namespace desk {

inline constexpr const char* kDesktopFileName = "org.example.orvani_desk";
inline constexpr const char* kApplicationName = "orvanidesk";

// Sets the application's name, desktop file name and window icon (the
// installed theme icon of the desktop entry, else the built-in one).
void ApplyDesktopIdentity();

}  // namespace desk
