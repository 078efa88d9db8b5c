#include "console/host/terminal/terminal_modes.h"

#include <cstring>

termios RawTermios(const termios& found)
{
    termios raw = found;
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                             IXOFF | IXANY);
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

std::string SessionLeaveBytes(std::string_view shapeReset)
{
    std::string bytes = "\x1b[0m\x1b[?25h";
    bytes += shapeReset;
    bytes += "\x1b[?2004l\x1b[?7h\x1b[?1049l";
    return bytes;
}

const char* TermNameProblem(const char* term)
{
    if (term == nullptr || *term == '\0') return "TERM is not set, so the terminal is unknown";
    if (std::strcmp(term, "dumb") == 0) return "the terminal \"dumb\" cannot place the cursor";
    return nullptr;
}

static char LowerAscii(char character)
{
    return character >= 'A' && character <= 'Z' ? char(character - 'A' + 'a') : character;
}

bool CodesetIsUtf8(std::string_view codeset)
{
    std::string folded;
    for (char character : codeset) {
        if (character != '-' && character != '_') folded += LowerAscii(character);
    }
    return folded == "utf8";
}

bool ShowsMonochrome(int colourCount, const char* noColour)
{
    return colourCount < 8 || (noColour != nullptr && *noColour != '\0');
}
