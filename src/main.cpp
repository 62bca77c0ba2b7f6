// Process entry: starts the game; an uncaught error shows the "Error" box and exits with -1.
#include "startup/Boot.h"

int main() { return brisko::runGuarded(brisko::boot); }
