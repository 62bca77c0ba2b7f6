// Process entry: starts the game and turns an uncaught error into the "Error" box and exit -1.
#include <exception>
#include <string>

#include "startup/Boot.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  try {
    return brisko::boot();
  } catch (const std::exception& e) {
    brisko::reportFatal(e.what());
  } catch (...) {
    brisko::reportFatal("Unknown error");
  }
  return -1;
}
