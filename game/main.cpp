#include "game/program_start.h"

int main() { RunProgram(); }
