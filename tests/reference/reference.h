// Slow, obviously right references for the tests, built on exact big-integer
// arithmetic (GMP). None of them shares code with the program's own paths.
#pragma once
