// Fonts: freely licensed Debian fonts copied unchanged under the names the game asks for.
#include <algorithm>
#include <sstream>

#include "Gen.h"

namespace content {

namespace {

// One row drives both the copy and the README. package also forms the path of the licence file, so
// it has to be the exact Debian package name; family and licence are only printed.
struct FontCopy {
  const char* target;  // relative to the content root
  const char* source;
  const char* package;
  const char* family;
  const char* licence;
};

// A source may serve several targets, as DejaVuSansMono.ttf does for vcr.ttf and kit-mono.ttf. The
// extension of a target need not match its source: pixel.otf is a copy of a .ttf file, because the
// bytes are not converted.
const FontCopy kFonts[] = {
    {"assets/fonts/vcr.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "fonts-dejavu-core",
     "DejaVu Sans Mono", "Bitstream Vera Fonts licence (DejaVu changes in the public domain)"},
    {"assets/fonts/Android 101.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
     "fonts-liberation2", "Liberation Sans Bold", "SIL Open Font License 1.1"},
    {"assets/fonts/RunMedium-2VJo.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
     "fonts-liberation2", "Liberation Sans Bold Italic", "SIL Open Font License 1.1"},
    {"assets/fonts/Roadway.ttf", "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf", "fonts-freefont-ttf",
     "GNU FreeSans Bold", "GNU GPL 3 or later with the font exception"},
    {"assets/fonts/LiquidCrystal-Normal.otf", "/usr/share/fonts/opentype/freefont/FreeMono.otf", "fonts-freefont-otf",
     "GNU FreeMono", "GNU GPL 3 or later with the font exception"},
    {"assets/fonts/Note this.ttf", "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf", "fonts-comic-neue",
     "Comic Neue Bold", "SIL Open Font License 1.1"},
    {"assets/fonts/SecretWurps-YeWy.otf", "/usr/share/fonts/opentype/comic-neue/ComicNeue-BoldItalic.otf",
     "fonts-comic-neue", "Comic Neue Bold Italic", "SIL Open Font License 1.1"},
    {"assets/fonts/pixel.otf", "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf", "fonts-dotgothic16",
     "DotGothic16", "SIL Open Font License 1.1"},
    {"flixel/fonts/kit-sans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core", "DejaVu Sans",
     "Bitstream Vera Fonts licence (DejaVu changes in the public domain)"},
    {"flixel/fonts/kit-mono.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "fonts-dejavu-core",
     "DejaVu Sans Mono", "Bitstream Vera Fonts licence (DejaVu changes in the public domain)"},
};

// The first loop copies the fonts, writes their README entries and gathers the packages; the
// second copies one licence per package. The README is written last, once its text is complete.
void copyFonts(Output& out) {
  std::vector<std::string> packages;
  std::ostringstream readme;
  readme << "Fonts of the built-in content\n"
            "=============================\n\n"
            "Every font here is a freely licensed font installed from a Debian package and copied\n"
            "unchanged; only the file name differs. The full licence of each package is in\n"
            "licenses/<package>.copyright (the package's copyright file).\n\n";
  for (auto& f : kFonts) {
    out.copy(f.target, f.source);
    std::string target = f.target;
    readme << target << "\n  from " << f.source << " (" << f.family << ")\n  package " << f.package << ", "
           << f.licence << "\n";
    // packages holds std::string, so find compares the text and not the pointers. The ten rows
    // name six packages; fonts-dejavu-core occurs three times but is listed once.
    if (std::find(packages.begin(), packages.end(), f.package) == packages.end()) packages.push_back(f.package);
  }
  for (auto& p : packages) {
    std::string from = "/usr/share/doc/" + p + "/copyright";
    out.copy("assets/fonts/licenses/" + p + ".copyright", from);
  }
  // This closing note is fixed text, not built from the table; update it when the two kit rows
  // change.
  readme << "\nThe kit's own fonts (flixel/fonts/kit-sans.ttf, flixel/fonts/kit-mono.ttf) come from\n"
            "fonts-dejavu-core as listed above; its licence is licenses/fonts-dejavu-core.copyright.\n";
  out.text("assets/fonts/README.txt", readme.str());
}

}  // namespace

// Fonts, licences and README form a single task because the package list is built while the fonts
// are copied.
void addFontTasks(Tasks& t) { t.push_back({"fonts", copyFonts}); }

}  // namespace content
