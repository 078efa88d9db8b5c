/*
 * Starts the game from the command line. The usage text is a raw string, so its line breaks and
 * spacing are part of the text. The limits it quotes are set elsewhere: 24 bugs in AskBugCount and
 * 15 sprays in SetUpRound, and a change there has to be repeated here.
 */
#include <string>
#include <vector>

#include "game/program_start.h"
#include "tools/command_line/command_line.h"

// The README, the manual page and this say the same.
constexpr ProgramUsage GameUsage{"crawlywobblers", R"(Usage: crawlywobblers [--help | --version]

CRAWLYWOBBLERS 3, an action game on the 80 x 25 text screen: the bugs crawl
about a framed playfield, and you steer a blinking block cursor, leaving walls
behind it or erasing them, to pen the bugs in. Type the number of bugs (1 to
24) and Enter; an empty answer, 0 or Escape ends the program.

Keys in a round:
  arrows   move the cursor: draw walls when Wall Draw is on, erase them if off
  Enter    turn Wall Draw on or off
  Space    slow down (for the rest of the round)
  Tab      disable or enable boring altogether
  F        turn the food attractor on or off: it draws the bugs to the cursor
  K        use the bug spray (15 a round)
  Escape   end the round and go back to the title screen
  Ctrl-C   end the program at once (exit status 255)
  Ctrl-Z   suspend; the screen is repainted when you resume

Environment:
  TERM       the terminal type; it needs at least 80 columns and 25 rows
  NO_COLOR   when set and not empty, the screen is shown as in monochrome
  LC_ALL, LC_CTYPE, LANG   in a locale that is not UTF-8 the line and block
             characters are shown as ASCII look-alikes

Manual: man 6 crawlywobblers once installed, or in the build folder
man -l docs/crawlywobblers.6
)"};

int main(int argc, char** argv)
{
    std::vector<std::string> operands;
    const int status = ReadCommandLine(argc, argv, GameUsage, operands);
    // Any status other than CommandLineRun ends the process here with that status, before the
    // console has been taken over.
    if (status != CommandLineRun) return status;
    // Does not return: the game ends through ExitProgram, so no exit status is given after this
    // call.
    RunProgram();
}
