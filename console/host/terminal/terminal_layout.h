#pragma once
// Where the 80 x 25 screen sits on a terminal of any size. Pure.

#include <string>

struct ScreenPlacement {
    int OriginColumn = 1;   // terminal cell of screen cell (1, 1)
    int OriginRow = 1;
    bool TooSmall = false;  // the program must wait until the terminal grows
};

// A terminal larger than the screen shows it centred. A size of 0 means the
// terminal does not say; it is taken to fit.
ScreenPlacement PlaceScreen(int columns, int rows);

// The bytes that clear the terminal and tell the user it must grow.
std::string SizeNoticeBytes(int columns, int rows);
