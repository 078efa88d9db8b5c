#pragma once
// The bug spray: 15 a round, fired with K. Flashes a 9 x 6 rectangle around
// the cursor and gives every bug in it one chance to die; a bug that survives
// becomes resistant for the rest of the round.
void SprayBugs();
