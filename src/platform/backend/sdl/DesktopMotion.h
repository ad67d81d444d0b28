#pragma once
// Whether the desktop asks applications for less motion: GNOME's (and most desktops' through it)
// "org.gnome.desktop.interface enable-animations" turned off. Read through GSettings, from GLib's
// gio loaded when asked (not linked: a desktop without it simply says nothing); a missing library,
// schema or key reads as "no".
namespace ts {

bool DesktopAsksLessMotion();

}  // namespace ts
