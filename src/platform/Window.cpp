/*
 * Opens an SDL window with an OpenGL 3.3 core context and turns SDL's events into the program's
 * own. The constructor starts the video system, sets the context attributes, then creates the
 * window and its context, throwing if any of these fails. After that, pollEvents() drains the
 * input queue and swap() shows what was drawn. The remaining methods pass straight to SDL, and the
 * state queries ask SDL rather than the stored attributes, since the user or desktop can change a
 * window too.
 */
#include "platform/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <stdexcept>

#include "platform/Keys.h"
#include "platform/System.h"

namespace platform {

namespace {

void ensureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    // Has to be set before SDL starts, or SDL would catch the interrupt and terminate signals and
    // turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      throw std::runtime_error(std::string("Could not start the video system: ") + SDL_GetError());
    }
  }
  // Tested separately, because hasDisplay() may already have started video without controllers.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // optional: no pads is fine
  }
}

// SDL ticks → platform clock. SDL event time stamps are milliseconds since SDL started, the
// platform clock is milliseconds since the platform layer started; both start close enough that
// the event is given the current time when the stamp looks older than the poll (it always is).
double eventTime(uint32_t sdlStamp, double pollTime, uint32_t pollTicks) {
  // An event stamped 4990 at tick 5000 is 10 ms old and gets pollTime - 10. One that arrives
  // during the loop, stamped 5003, wraps in unsigned arithmetic to about 4.29 billion, which the
  // limit of 1000 below turns into age 0.
  double age = static_cast<double>(pollTicks - sdlStamp);
  if (age < 0 || age > 1000) age = 0;
  return pollTime - age;
}

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

Window::Window(const WindowAttributes& a) : impl_(std::make_unique<Impl>()), attributes_(a) {
  ensureVideo();
  // SDL reads these attributes when it creates the window and context, so they must all be set
  // before that.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depth ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencil ? 8 : 0);
  // The antialiasing value is the number of samples per pixel; 0 turns multisampling off.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.antialiasing > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.antialiasing);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (a.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (a.borderless) flags |= SDL_WINDOW_BORDERLESS;
  if (a.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (a.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (a.maximized) flags |= SDL_WINDOW_MAXIMIZED;
  if (a.minimized) flags |= SDL_WINDOW_MINIMIZED;
  if (a.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  if (a.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  // Any negative coordinate means centred on that axis.
  int x = a.x < 0 ? SDL_WINDOWPOS_CENTERED : a.x;
  int y = a.y < 0 ? SDL_WINDOWPOS_CENTERED : a.y;
  impl_->window = SDL_CreateWindow(a.title.c_str(), x, y, a.width, a.height, flags);
  if (!impl_->window) throw std::runtime_error(std::string("Could not open the window: ") + SDL_GetError());
  impl_->context = SDL_GL_CreateContext(impl_->window);
  if (!impl_->context) {
    // The message is copied first because destroying the window could replace it. The destructor
    // does not run when a constructor throws, so the window has to be destroyed by hand.
    std::string err = SDL_GetError();
    SDL_DestroyWindow(impl_->window);
    throw std::runtime_error("Could not create an OpenGL 3.3 context: " + err);
  }
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(a.vsync ? 1 : 0);
  // The colour is packed as 0xRRGGBB: 0xFF8000 becomes 1.0, 0.502 and 0.
  float r = ((a.background >> 16) & 0xFF) / 255.f, g = ((a.background >> 8) & 0xFF) / 255.f,
        b = (a.background & 0xFF) / 255.f;
  glClearColor(r, g, b, 1.f);
  // Fills the back buffer only; it reaches the screen with the first swap().
  glClear(GL_COLOR_BUFFER_BIT);
  // Text input (and an input method's window) only while a text field has the focus.
  SDL_StopTextInput();
}

Window::~Window() {
  // The context goes before the window it was made for.
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
}

// Appends to `out` without clearing it, so the caller empties the list between polls if it wants
// only new events.
void Window::pollEvents(std::vector<Event>& out) {
  SDL_Event e;
  // Both clocks are read together once, so every event of this batch is converted from the same
  // pair.
  double pollTime = nowMs();
  uint32_t pollTicks = SDL_GetTicks();
  while (SDL_PollEvent(&e)) {
    Event ev;
    ev.timeMs = eventTime(e.common.timestamp, pollTime, pollTicks);
    switch (e.type) {
      case SDL_QUIT: ev.type = EventType::Quit; break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        ev.type = e.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
        // May be -1 for a key without a code; the event is still sent, with its scancode.
        ev.keyCode = mapSdlKey(e.key.keysym.sym, e.key.keysym.scancode);
        ev.scancode = e.key.keysym.scancode;
        ev.repeat = e.key.repeat != 0;
        // SDL's masks cover the left and right key of each pair; KMOD_MODE is the AltGr key.
        ev.mods = ((e.key.keysym.mod & KMOD_SHIFT) ? ModShift : 0) | ((e.key.keysym.mod & KMOD_CTRL) ? ModControl : 0) |
                  ((e.key.keysym.mod & KMOD_ALT) ? ModAlt : 0) | ((e.key.keysym.mod & KMOD_GUI) ? ModCommand : 0) |
                  ((e.key.keysym.mod & KMOD_MODE) ? ModAltGr : 0);
        break;
      // UTF-8 text, which can hold more than one character.
      case SDL_TEXTINPUT: ev.type = EventType::TextInput; ev.text = e.text.text; break;
      case SDL_MOUSEMOTION: ev.type = EventType::MouseMove; ev.x = e.motion.x; ev.y = e.motion.y; break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        ev.type = e.type == SDL_MOUSEBUTTONDOWN ? EventType::MouseDown : EventType::MouseUp;
        ev.x = e.button.x; ev.y = e.button.y;
        // Whatever is neither left nor right, side buttons included, counts as the middle button.
        ev.button = e.button.button == SDL_BUTTON_LEFT ? MouseLeft
                  : e.button.button == SDL_BUTTON_RIGHT ? MouseRight : MouseMiddle;
        break;
      case SDL_MOUSEWHEEL:
        ev.type = EventType::MouseWheel;
        // With flipped ("natural") scrolling SDL reports the opposite sign, so it is turned back.
        // Only vertical movement is passed on.
        ev.value = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
        break;
      // Here SDL's `which` is a device index; in the removal, button and axis events it is an
      // instance id, so the two must not be compared.
      case SDL_CONTROLLERDEVICEADDED: ev.type = EventType::GamepadAdded; ev.device = e.cdevice.which; break;
      case SDL_CONTROLLERDEVICEREMOVED: ev.type = EventType::GamepadRemoved; ev.device = e.cdevice.which; break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        ev.type = e.type == SDL_CONTROLLERBUTTONDOWN ? EventType::GamepadButtonDown : EventType::GamepadButtonUp;
        ev.device = e.cbutton.which; ev.button = e.cbutton.button;
        break;
      case SDL_CONTROLLERAXISMOTION:
        ev.type = EventType::GamepadAxis; ev.device = e.caxis.which; ev.axis = e.caxis.axis;
        // The range is lopsided, -32768 to 32767, so each side has its own divisor and both ends
        // reach exactly -1 and 1.
        ev.value = e.caxis.value < 0 ? e.caxis.value / 32768.f : e.caxis.value / 32767.f;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          // Sent for size changes made by the program as well as by the user, unlike SDL's plain
          // resized event.
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            ev.type = EventType::WindowResized; ev.x = e.window.data1; ev.y = e.window.data2; break;
          case SDL_WINDOWEVENT_FOCUS_LOST: ev.type = EventType::FocusLost; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: ev.type = EventType::FocusGained; break;
          case SDL_WINDOWEVENT_LEAVE: ev.type = EventType::MouseLeave; break;
          default: break;
        }
        break;
      default: break;
    }
    // Events not handled above keep the type None and are dropped.
    if (ev.type != EventType::None) out.push_back(std::move(ev));
  }
}

void Window::swap() { SDL_GL_SwapWindow(impl_->window); }

// Drawable pixels, the unit for OpenGL viewports. With high DPI this can exceed the window units
// used by setSize() and mouse events: a window 800 wide may give 1600.
int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}
int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}
void Window::setSize(int w, int h) { SDL_SetWindowSize(impl_->window, w, h); }
void Window::setTitle(const std::string& title) {
  attributes_.title = title;
  SDL_SetWindowTitle(impl_->window, title.c_str());
}
void Window::setBorderless(bool on) {
  attributes_.borderless = on;
  // SDL asks whether there is a border, so the flag is inverted.
  SDL_SetWindowBordered(impl_->window, on ? SDL_FALSE : SDL_TRUE);
}
bool Window::borderless() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_BORDERLESS) != 0; }
void Window::setFullscreen(bool on) {
  attributes_.fullscreen = on;
  // The desktop kind covers the screen without changing its display mode; 0 goes back to a window.
  SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}
bool Window::fullscreen() const {
  return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}
void Window::maximize() { SDL_MaximizeWindow(impl_->window); }
void Window::minimize() { SDL_MinimizeWindow(impl_->window); }
void Window::restore() { SDL_RestoreWindow(impl_->window); }
bool Window::maximized() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MAXIMIZED) != 0; }
bool Window::minimized() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0; }
void Window::minimumSize(int& w, int& h) const {
  w = 0;
  h = 0;
  SDL_GetWindowMinimumSize(impl_->window, &w, &h);
}
void Window::setCursorVisible(bool on) { SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE); }
// SDL_QUERY only reads the state, leaving the cursor as it is.
bool Window::cursorVisible() const { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
void Window::setVsync(bool on) { SDL_GL_SetSwapInterval(on ? 1 : 0); }
bool Window::hasFocus() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0; }
// This is the SDL_Window pointer, not the operating system's handle, and it is valid only while
// this object lives.
void* Window::nativeHandle() const { return impl_->window; }

}  // namespace platform
