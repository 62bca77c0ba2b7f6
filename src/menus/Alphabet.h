#pragma once
// The alphabet text moved to the game objects (src/objects/Alphabet.h), where objects and screens
// both reach it; this name stays for code that still includes it from here.
#include "objects/Alphabet.h"
