#pragma once
// One round of the game, from clearing the playfield to the player's Escape.

// Needs BugCount 1..24 and the title screen on the screen, whose frame and
// status rows the round keeps. Returns after Escape with the cursor visible,
// the window the whole screen and the screen cleared.
void PlayRound();

// Clears the playfield, places the bugs, shows the status texts and starts
// the timers.
void SetUpRound();

// Places bug i on a random cell of the playfield that no bug 1..i-1 holds,
// drawing the column before the row in every attempt.
void PlaceBug(int i);

// One tick: every slot in use at its start takes its turn, each followed by
// PollKeys and the slow-down pause, then FinishTick. True when Escape was
// pressed: the tick stopped there and the round must end.
bool PlayTick();

// The end of a tick: the borer, building and multiplication timers and the
// food attractor's animation.
void FinishTick();

// Ends an active borer (Tab, or the end of its period) and blanks its status
// text in the current colours.
void EndBorerPeriod();
