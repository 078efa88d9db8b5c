#pragma once
// The title screen with the instructions, drawn at the start of every cycle.
// Its outer frame and title row stay on the screen through the round that
// follows: the frame is the playfield's border.
void DrawTitleScreen();
