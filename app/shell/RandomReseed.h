// The reseed of the global random generator, shared by the start-up and the
// scene root's five-second clock.
#pragma once

// Reseeds the global generator with `seed`; -1 seeds from a fresh identifier
// and the clock.
void ReseedRandom(int seed);
