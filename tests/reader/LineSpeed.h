#pragma once
// The output speed in baud that the kernel holds for a terminal, -1 when it cannot be read.
// Read through termios2, so that rates without a B-constant show as their number.
int LineSpeedOf(int fd);
