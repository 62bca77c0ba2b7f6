#pragma once
// The credits screen's own rows: what the game is made of. Its own parts first, then the tools that
// build it, the fonts it ships, the libraries it links, its editors and where its packages come
// from. Each entry: name, icon key (the picture credits/<icon>), the word on its icon, description,
// link (empty for the game's own parts: they have no page to open) and colour (RRGGBB, the icon's
// and the backdrop's). A row with a name alone is a title ("" a blank separator).
//
// Plain data without includes: the content generator draws the icons from the same table.

namespace brisko::credits_table {

struct Row {
  const char* name;
  const char* icon = nullptr;  // null for a title
  const char* word = nullptr;
  const char* description = nullptr;
  const char* link = nullptr;
  const char* colour = nullptr;
};

// 57 rows: a title, a blank, then six sections of 6, 6, 6, 20, 5 and 1 entries, each under its
// title and apart by a blank.
inline constexpr Row kRows[] = {
    {"Brisko' Ovrel"},
    {""},
    {"The Game"},
    {"The Kit", "entry01", "KIT", "The game's own 2D framework: screens, sprites, sound", "", "9B5DE5"},
    {"hscript", "entry02", "HS", "The game's own interpreter for the mods' hscript files", "", "F15BB5"},
    {"Lua Bridge", "entry03", "LUA", "The game's functions for the mods' Lua scripts", "", "4D7CFE"},
    {"Shader Effects", "entry04", "FX", "The game's own GLSL effects for stages and scripts", "", "00BBF9"},
    {"Content Generator", "entry05", "GEN", "Draws and synthesises all the built-in content", "", "00C49A"},
    {"Content Checker", "entry06", "CHK", "Checks every built-in file the game reads", "", "8AC926"},
    {""},
    {"Build Tools"},
    {"CMake", "entry07", "CM", "Configures the build, runs the tests. BSD 3-clause", "https://cmake.org/", "4A90D9"},
    {"Ninja", "entry08", "NJ", "Runs the build. Apache License 2.0", "https://ninja-build.org/", "9AA5B1"},
    {"GNU Make", "entry09", "MK", "Runs make run and make test. GNU GPL 3 or later", "https://www.gnu.org/software/make/", "C9A227"},
    {"pkgconf", "entry10", "PC", "Finds the libraries' build flags. ISC licence", "https://github.com/pkgconf/pkgconf", "6A994E"},
    {"GCC", "entry11", "GCC", "Compiles the game. GNU GPL 3 or later", "https://gcc.gnu.org/", "E76F51"},
    {"Clang", "entry12", "CL", "The sanitizer build. Apache 2.0 with LLVM exception", "https://clang.llvm.org/", "8E7DBE"},
    {""},
    {"Fonts"},
    {"DejaVu Sans", "entry13", "Aa", "The kit's text. Bitstream Vera licence", "https://dejavu-fonts.github.io/", "2A9D8F"},
    {"DejaVu Sans Mono", "entry14", "Mo", "Monospaced texts. Bitstream Vera licence", "https://dejavu-fonts.github.io/", "5C8DB8"},
    {"Liberation Sans", "entry15", "Li", "The score, the menus and the credits. SIL OFL 1.1", "https://github.com/liberationfonts/liberation-fonts", "E9C46A"},
    {"GNU FreeFont", "entry16", "Ff", "FreeSans and FreeMono. GNU GPL 3+ with font exception", "https://www.gnu.org/software/freefont/", "F4A261"},
    {"Comic Neue", "entry17", "Cn", "Casual texts of the story menu and songs. SIL OFL 1.1", "https://github.com/crozynski/comicneue", "EF476F"},
    {"DotGothic16", "entry18", "Dg", "The pixel dialogue's text. SIL OFL 1.1", "https://github.com/fontworks-fonts/DotGothic16", "06D6A0"},
    {""},
    {"Libraries"},
    {"SDL2", "entry19", "SDL", "Window, input and gamepads. zlib licence", "https://www.libsdl.org/", "1D8CF8"},
    {"libepoxy", "entry20", "EPX", "Loads OpenGL for the renderer. MIT licence", "https://github.com/anholt/libepoxy", "B5838D"},
    {"OpenGL", "entry21", "GL", "The renderer's graphics API. A Khronos Group standard", "https://www.opengl.org/", "5586A4"},
    {"OpenAL Soft", "entry22", "AL", "Sound output and mixing. GNU LGPL 2 or later", "https://openal-soft.org/", "9C6ADE"},
    {"libogg", "entry23", "OGG", "The Ogg container of every sound. BSD 3-clause", "https://xiph.org/ogg/", "D4A373"},
    {"libvorbis", "entry24", "VRB", "Decodes and encodes Vorbis audio. BSD 3-clause", "https://xiph.org/vorbis/", "CB997E"},
    {"FreeType", "entry25", "FT", "Draws the texts' letters. FreeType Licence", "https://freetype.org/", "43AA8B"},
    {"libpng", "entry26", "PNG", "Reads the PNG pictures. libpng licence", "http://www.libpng.org/pub/png/libpng.html", "90BE6D"},
    {"stb_image", "entry27", "STB", "Reads pictures of other formats. Public domain or MIT", "https://github.com/nothings/stb", "F9844A"},
    {"stb_image_write", "entry28", "STW", "Writes PNG frames and pictures. Public domain or MIT", "https://github.com/nothings/stb", "F8961E"},
    {"pugixml", "entry29", "XML", "Reads the sprite sheets' XML. MIT licence", "https://pugixml.org/", "577590"},
    {"nlohmann/json", "entry30", "{}", "Reads and writes JSON. MIT licence", "https://github.com/nlohmann/json", "7A9E9F"},
    {"LuaJIT", "entry31", "JIT", "Runs the mods' Lua scripts. MIT licence", "https://luajit.org/", "2E4FD6"},
    {"libVLC", "entry32", "VLC", "Plays the cutscene videos. GNU LGPL 2.1 or later", "https://www.videolan.org/vlc/libvlc.html", "F77F00"},
    {"GLib", "entry33", "GLB", "GTK's base: objects, signals, memory. GNU LGPL 2.1 or later", "https://docs.gtk.org/glib/", "9D7FA8"},
    {"GTK 3", "entry34", "GTK", "The system's file dialogs. GNU LGPL 2.1 or later", "https://www.gtk.org/", "7CB518"},
    {"GoogleTest", "entry35", "GT", "The test suites, with GoogleMock. BSD 3-clause", "https://github.com/google/googletest", "4285F4"},
    {"Google Benchmark", "entry36", "GB", "The benchmarks. Apache License 2.0", "https://github.com/google/benchmark", "34A853"},
    {"GNU C++ Library", "entry37", "C++", "The C++ standard library. GPL 3 with runtime exception", "https://gcc.gnu.org/onlinedocs/libstdc++/", "E63946"},
    {"GNU C Library", "entry38", "C", "The C library and threads. GNU LGPL 2.1 or later", "https://www.gnu.org/software/libc/", "A8DADC"},
    {""},
    {"Editors"},
    {"Chart Editor", "entry39", "CH", "The game's own editor of charts and events", "", "FFB703"},
    {"Character Editor", "entry40", "CE", "The game's own editor of characters", "", "FB8500"},
    {"Week Editor", "entry41", "WK", "The game's own editor of weeks and their freeplay", "", "8ECAE6"},
    {"Dialogue Editors", "entry42", "DLG", "The game's own editors of dialogue and portraits", "", "219EBC"},
    {"Menu Characters", "entry43", "MC", "The game's own editor of the story menu's characters", "", "FFAFCC"},
    {""},
    {"Packages"},
    {"Debian", "entry44", "DEB", "Packages every tool, library and font above", "https://www.debian.org/", "E05780"},
};

}  // namespace brisko::credits_table
