#pragma once
// The two printouts on the printer channel. Every write is tested at once:
// LastIoStatus holds its status, and the first failure ends the printout
// after a message box saying so, with nothing more sent. A printout that
// succeeds ends silently, LastIoStatus 0. Both only read their sources and
// leave the screen, the attribute and the cursor as they found them.

#include <cstdint>

// The record's name, the first 50 characters of its title, "Comments:" and
// an empty line, then every line of both comment pages that holds anything
// but blanks, as stored, and a form feed. Without such a line nothing is
// sent and the box says "Nothing to print".
void PrintComments(int8_t recordNumber);

// Four empty lines, "Quarro!", an empty line, the character bytes of screen
// rows 4 to 25 (80 a row, one a write), an empty line and a form feed.
void PrintScreen();
