/*
 * Registers the name and label pair for reflection, with a constructor that moves both strings
 * into a shared entry.
 */
#include "kit/ui/StrNameLabel.h"

#include "kit/Reflect.h"

KIT_REFLECT_CLASS(kit::StrNameLabel, "flixel.addons.ui.StrNameLabel") {
  cls.field("name", &kit::StrNameLabel::name);
  cls.field("label", &kit::StrNameLabel::label);
  cls.constructor([](std::string name, std::string label) {
    return std::make_shared<kit::StrNameLabel>(kit::StrNameLabel{std::move(name), std::move(label)});
  });
}
