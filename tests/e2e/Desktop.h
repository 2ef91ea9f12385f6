#pragma once

#include <QString>

// Another process's windows on the X display, seen and used as a user does, through xdotool:
// found by their captions, clicked with the pointer, answered with the keyboard.
namespace Desktop {

// The first visible window whose caption matches the pattern; 0 when none appears in time.
unsigned long FindWindow(const QString& captionPattern, int timeoutMs);
// True when such a window is visible now.
bool IsShowing(const QString& captionPattern);
// Moves the pointer to (x, y) in the window and clicks the left button.
bool Click(unsigned long window, int x, int y);
// Gives the window the keyboard and presses Return, as for a message box's default button.
bool PressReturn(unsigned long window);

} // namespace Desktop
