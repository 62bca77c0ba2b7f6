#include "startup/DocumentClass.h"

#include "kit/Reflect.h"

namespace brisko {

DocumentClass::DocumentClass() : Main() { addedToStage(); }

// Reachable by name; scripts do not build a second game root, so it has no constructor here.
KIT_REFLECT_CLASS(DocumentClass, "DocumentClass") { cls.base<Main>(); }

}  // namespace brisko
