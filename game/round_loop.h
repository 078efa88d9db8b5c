#pragma once
// One round of the game, from clearing the playfield to the player's Escape.

// Needs BugCount 1..24 and the title screen on the screen, whose frame and
// status rows the round keeps. Returns after Escape with the cursor visible,
// the window the whole screen and the screen cleared.
void PlayRound();

// Clears the playfield, places the bugs, shows the status texts and starts
// the timers.
void SetUpRound();

// The end of a tick: the borer, building and multiplication timers and the
// food attractor's animation.
void FinishTick();

// Ends an active borer (Tab, or the end of its period) and blanks its status
// text in the current colours.
void EndBorerPeriod();
