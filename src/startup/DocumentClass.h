#pragma once
// The document root of the application's convention: a Main that tells itself it was added to the
// stage once it is built.
#include "startup/Main.h"

namespace brisko {

class DocumentClass : public Main {
 public:
  DocumentClass();
};

}  // namespace brisko
