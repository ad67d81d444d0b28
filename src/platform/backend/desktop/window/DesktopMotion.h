#pragma once
// Whether the desktop asks applications for less motion: GNOME's (and most desktops' through it)
// "org.gnome.desktop.interface enable-animations" turned off. Asked of the settings portal where one
// runs on the session bus (a short wait at most, and a portal that is not running is not started),
// else of GSettings; both through GLib's gio, loaded when asked (not linked: a desktop without it
// simply says nothing). A missing library, bus, portal, schema or key reads as "no".
namespace ts {

bool DesktopAsksLessMotion();

}  // namespace ts
