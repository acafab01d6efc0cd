#include "frontends/window/window_display.h"

#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "frontends/display_core.h"
#include "frontends/picture_layout.h"
#include "frontends/screen_picture.h"
#include "frontends/text_cursor.h"
#include "frontends/window/key_mapping.h"
#include "frontends/window/screen_file.h"
#include "frontends/window/square_wave.h"
#include "platform/machine.h"
#include "platform/run_time_stop.h"

namespace frontends {

namespace {

using Clock = DisplayClock;

constexpr auto kNoticeTime = std::chrono::seconds(5);
constexpr auto kPumpInterval = std::chrono::milliseconds(4);
// How long the window manager may take to put its frame round a new window.
constexpr int kFrameWaits = 20;
constexpr int kFrameWaitMs = 5;
constexpr int kSampleRate = 48000;
constexpr std::int16_t kToneAmplitude = 4000;

bool isModifierKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
    case SDLK_LCTRL:
    case SDLK_RCTRL:
    case SDLK_LALT:
    case SDLK_RALT:
    case SDLK_LGUI:
    case SDLK_RGUI:
    case SDLK_MODE:
    case SDLK_CAPSLOCK:
    case SDLK_NUMLOCKCLEAR:
      return true;
    default:
      return false;
  }
}

int msUntil(Clock::time_point t) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, 1 << 30));
}

// Standard error sent nowhere for the scope, unless wanted: the sound libraries (ALSA above
// all) write lines of their own there when there is no device.
class QuietStderr {
 public:
  explicit QuietStderr(bool quiet) {
    if (!quiet) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

// The graphical display the window was meant for, as the environment names it.
std::string displayTried() {
  std::string named;
  for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    if (!named.empty()) named += " or ";
    named += std::string(variable) + "=" + value;
  }
  return named.empty() ? "none named by DISPLAY or WAYLAND_DISPLAY" : named;
}

}  // namespace

struct WindowDisplay::Impl {
  explicit Impl(WindowSettings s)
      : settings(std::move(s)), core(settings.programName, settings.demonstration) {}
  ~Impl();

  bool open(std::string& reason);
  // The window at the largest size that fits the desktop, centred.
  void fitToDesktop();
  // The sound device, opened at the first tone; false when there is none (said once).
  bool soundReady();
  // An error, or empty.
  std::string openSound();
  void handle(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void pump();
  // pump, unless it was done very recently: the machine's delays and waits come thousands of
  // times a second on the virtual clock.
  void pumpNowAndThen();
  void takeKeyboard();
  // F9 while the script plays: the program is asked to end its script now.
  bool takeOverKey(const window::KeyAction& action);
  // Real time, keeping the events going; with untilTakeOver, it ends early at a take-over.
  void sleep(int ms, bool untilTakeOver);
  void checkClosed() const;
  std::string title() const;
  void updateTitle();
  void toggleFullScreen();
  void toggleScaling();
  void saveScreen();
  void say(std::string text);
  // The title's message is about the screen it was given on: it goes once another screen
  // stands (at the next wait after a change), or after its seconds.
  void dropStaleNotice();
  // The source picture into the texture, at this whole scale.
  void updateTexture(bool graphics, int height);
  // Shows the machine if it changed (or the window needs repainting); with paced, only when a
  // frame interval has passed since the last present.
  void present(bool paced);
  // The text cursor as it should stand now (lit or not), and whether the window shows it so.
  std::optional<TextCursor> cursorNow(bool& lit) const;
  bool cursorStale() const;
  // Milliseconds until the cursor next turns on or off; a second when there is none.
  int msUntilBlink() const;
  void drawCursor(const PictureLayout& layout);
  // The machine shown, once attached.
  dos::Machine* machine() const { return core.machine(); }

  WindowSettings settings;
  DisplayCore core;
  bool sdlStarted = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int textureHeight = 0;
  // The sharp method: the frame drawn with nearest pixels at a whole scale, smoothed down
  // from there.
  SDL_Texture* sharp = nullptr;
  int sharpScale = 0;
  Scaling scaling = Scaling::Auto;
  bool soundTried = false;
  bool audioStarted = false;
  SDL_AudioDeviceID audio = 0;
  std::unique_ptr<window::SquareWave> wave;
  bool toneOpen = false;

  bool closed = false;
  std::string stoppedWhy;  // set once the program has stopped with a non-zero status
  std::string notice;
  Clock::time_point noticeUntil;
  bool noticeGraphics = false;
  std::uint64_t noticeVersion = 0;
  std::string shownTitle;
  bool titleChanged = true;
  Clock::time_point lastPump;

  int shownTextureHeight = 0;
  bool repaint = true;
  Picture source, stretched;
  // The text cursor blinks from the attach on; the one drawn last, and whether it was lit.
  Clock::time_point cursorEpoch;
  std::optional<TextCursor> drawnCursor;
  bool drawnLit = false;
};

WindowDisplay::Impl::~Impl() {
  const QuietStderr quiet(!settings.verbose);
  if (audio) SDL_CloseAudioDevice(audio);
  if (sharp) SDL_DestroyTexture(sharp);
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (sdlStarted) SDL_Quit();
}

bool WindowDisplay::Impl::open(std::string& reason) {
  // The launcher and the terminal keep Ctrl+C; SDL would turn it into a quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  scaling = settings.scaling;
  {
    // The video drivers tried on the way (X11, Wayland) print their own complaints; the one
    // line the launcher prints says what failed.
    const QuietStderr quiet(!settings.verbose);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      reason = "no window display on " + displayTried() + ": " + SDL_GetError();
      return false;
    }
    sdlStarted = true;
    // Without a screen SDL falls back to drivers that draw nowhere; unless asked for, that is
    // no window for a person.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    if ((driverName == "offscreen" || driverName == "dummy") && !std::getenv("SDL_VIDEODRIVER")) {
      reason = "no graphical display answers to open a window on (tried " + displayTried() + ")";
      return false;
    }
    window = SDL_CreateWindow(settings.programName.c_str(), SDL_WINDOWPOS_CENTERED,
                              SDL_WINDOWPOS_CENTERED, kFrameWidth, kFrameHeight,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!window) {
      reason = "cannot open a window on " + displayTried() + ": " + SDL_GetError();
      return false;
    }
  }
  SDL_SetWindowMinimumSize(window, kFrameWidth / 4, kFrameHeight / 4);
  fitToDesktop();
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    reason = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  SDL_StartTextInput();
  updateTitle();
  return true;
}

void WindowDisplay::Impl::fitToDesktop() {
  // The window manager tells the size of its frame once the window is shown: the window then
  // takes the largest whole multiple of the monitor that fits the desktop with its frame.
  SDL_ShowWindow(window);
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return;
  // The frame comes a moment after the window is shown; without a window manager, never.
  int top = 0, left = 0, bottom = 0, right = 0;
  for (int i = 0; i < kFrameWaits; ++i) {
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) {
      top = left = bottom = right = 0;
      break;  // this desktop does not tell
    }
    if (top + left + bottom + right > 0) break;
    SDL_Delay(kFrameWaitMs);
  }
  const WindowSize size = firstWindowSize(usable.w, usable.h, left + right, top + bottom, scaling);
  SDL_SetWindowSize(window, size.width, size.height);
  const int x = usable.x + left + (usable.w - left - right - size.width) / 2;
  const int y = usable.y + top + (usable.h - top - bottom - size.height) / 2;
  // The window manager places the frame where it is asked to place the window (openbox does),
  // so the frame's corner is asked for.
  SDL_SetWindowPosition(window, std::max(x - left, usable.x), std::max(y - top, usable.y));
  SDL_PumpEvents();
}

bool WindowDisplay::Impl::soundReady() {
  // With the virtual clock tones take no real time, and so make no sound.
  if (settings.mute || !machine() || machine()->clock.virtualTime()) return false;
  if (!soundTried) {
    soundTried = true;
    const std::string error = openSound();
    if (!error.empty())
      std::fprintf(stderr, "%s: no sound (%s)\n", settings.programName.c_str(), error.c_str());
  }
  return wave != nullptr;
}

std::string WindowDisplay::Impl::openSound() {
  const QuietStderr quiet(!settings.verbose);
  audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!audioStarted) return SDL_GetError();
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.userdata = this;
  want.callback = [](void* self, Uint8* stream, int bytes) {
    auto* impl = static_cast<Impl*>(self);
    impl->wave->fill(reinterpret_cast<std::int16_t*>(stream),
                     bytes / static_cast<int>(sizeof(std::int16_t)));
  };
  SDL_AudioSpec have{};
  audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!audio) return SDL_GetError();  // a silent window
  wave = std::make_unique<window::SquareWave>(have.freq, kToneAmplitude);
  SDL_PauseAudioDevice(audio, 0);
  return {};
}

std::string WindowDisplay::Impl::title() const {
  if (!stoppedWhy.empty())
    return settings.programName + " - stopped: " + stoppedWhy + " - press a key or close";
  std::string t = core.title();
  if (!notice.empty()) t += " - " + notice;
  return t;
}

void WindowDisplay::Impl::updateTitle() {
  if (!notice.empty() && Clock::now() >= noticeUntil) {
    notice.clear();
    titleChanged = true;
  }
  if (!titleChanged) return;
  titleChanged = false;
  const std::string t = title();
  if (t != shownTitle) {
    SDL_SetWindowTitle(window, t.c_str());
    shownTitle = t;
  }
}

void WindowDisplay::Impl::takeKeyboard() {
  if (!core.takeKeyboard()) return;
  titleChanged = true;
  updateTitle();
}

bool WindowDisplay::Impl::takeOverKey(const window::KeyAction& action) {
  if (!core.takeOverKey(action.keys)) return false;
  titleChanged = true;
  updateTitle();
  return true;
}

void WindowDisplay::Impl::checkClosed() const {
  if (closed) throw dos::RunTimeStop(kWindowClosedStatus, "window closed");
}

void WindowDisplay::Impl::handleKeyDown(const SDL_KeyboardEvent& key) {
  const window::KeyAction action = window::keyDownAction(key.keysym.sym, key.keysym.mod);
  switch (action.kind) {
    case window::KeyAction::Keys:
      if (!takeOverKey(action)) core.addKeys(action.keys);
      break;
    case window::KeyAction::ToggleFullScreen:
      if (!key.repeat) toggleFullScreen();
      break;
    case window::KeyAction::SaveScreen:
      if (!key.repeat) saveScreen();
      break;
    case window::KeyAction::ToggleScaling:
      if (!key.repeat) toggleScaling();
      break;
    case window::KeyAction::None:
      break;
  }
}

void WindowDisplay::Impl::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE)
        closed = true;
      else
        repaint = true;  // exposed, resized, restored, ...: paint the picture again
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      core.addKeys(window::keysFromText(event.text.text));
      break;
    default:
      break;
  }
}

void WindowDisplay::Impl::pumpNowAndThen() {
  if (Clock::now() - lastPump >= kPumpInterval) pump();
}

void WindowDisplay::Impl::pump() {
  lastPump = Clock::now();
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  updateTitle();
  if (repaint || cursorStale()) present(false);
}

void WindowDisplay::Impl::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  repaint = true;
}

void WindowDisplay::Impl::toggleScaling() {
  scaling = nextScaling(scaling);
  say(std::string("scaling: ") + scalingName(scaling));
  repaint = true;
}

void WindowDisplay::Impl::saveScreen() {
  if (!machine()) return;
  Picture picture;
  core.drawScreen(picture);
  const bool ownFolder = settings.pictureFolder.empty();
  const std::string folder =
      ownFolder ? machine()->files.currentDirectory() : settings.pictureFolder;
  const window::SavedScreen saved = window::saveScreen(folder, settings.programName, picture.width,
                                                       picture.height, toRgb(picture));
  const std::string where = ownFolder ? saved.name : folder + "/" + saved.name;
  say(saved.name.empty() ? "screen not saved: " + saved.error : "screen saved to " + where);
}

void WindowDisplay::Impl::say(std::string text) {
  notice = std::move(text);
  noticeUntil = Clock::now() + kNoticeTime;
  noticeGraphics = machine() && machine()->graphics.active();
  noticeVersion = !machine()       ? 0
                  : noticeGraphics ? machine()->graphics.version()
                                   : machine()->console.version();
  titleChanged = true;
  updateTitle();
}

void WindowDisplay::Impl::dropStaleNotice() {
  if (notice.empty() || !machine()) return;
  const bool graphics = machine()->graphics.active();
  const std::uint64_t version =
      graphics ? machine()->graphics.version() : machine()->console.version();
  if (graphics == noticeGraphics && version == noticeVersion) return;
  notice.clear();
  titleChanged = true;
  updateTitle();
}

void WindowDisplay::Impl::updateTexture(bool graphics, int height) {
  const int width = kFrameWidth;
  if (!texture || textureHeight != height) {
    if (texture) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    textureHeight = height;
    if (!texture) return;
  }
  if (graphics && machine()->graphics.width() == width && machine()->graphics.height() == height) {
    // Straight from the framebuffer into the texture's memory.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
    drawGraphicsScreen(machine()->graphics, static_cast<std::uint32_t*>(pixels),
                       pitch / static_cast<int>(sizeof(std::uint32_t)));
    SDL_UnlockTexture(texture);
    return;
  }
  // The text screen's rows are stretched to the frame here, so the renderer only scales by a
  // whole number; both pictures are kept from frame to frame.
  core.drawScreen(source);
  const Picture* shown = &source;
  if (source.height != height || source.width != width) {
    stretchRows(source, height, stretched);
    shown = &stretched;
  }
  SDL_UpdateTexture(texture, nullptr, shown->pixels.data(),
                    shown->width * static_cast<int>(sizeof(std::uint32_t)));
}

void WindowDisplay::Impl::present(bool paced) {
  if (!machine()) return;
  if (paced && !core.pacer().due()) return;
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
  const PictureLayout layout = layoutPicture(outputWidth, outputHeight, 1, scaling);
  const bool graphics = machine()->graphics.active();
  const int scale = std::max(layout.scale, 1);
  const int height = graphics ? machine()->graphics.height() : kFrameHeight * scale;
  const bool changed = core.contentChanged() || height != shownTextureHeight;
  if (!changed && !repaint && !cursorStale()) return;

  if (changed) {
    updateTexture(graphics, height);
    shownTextureHeight = height;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect rect{layout.x, layout.y, layout.width, layout.height};
  if (texture && layout.method == ScaleMethod::Sharp) {
    if (!sharp || sharpScale != scale) {
      if (sharp) SDL_DestroyTexture(sharp);
      sharp = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                kFrameWidth * scale, kFrameHeight * scale);
      sharpScale = scale;
    }
    if (sharp && SDL_SetRenderTarget(renderer, sharp) == 0) {
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_SetRenderTarget(renderer, nullptr);
      SDL_SetTextureScaleMode(sharp, SDL_ScaleModeLinear);
      SDL_RenderCopy(renderer, sharp, nullptr, &rect);
    } else {
      SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
      SDL_RenderCopy(renderer, texture, nullptr, &rect);
    }
  } else if (texture) {
    SDL_SetTextureScaleMode(texture, layout.method == ScaleMethod::Nearest ? SDL_ScaleModeNearest
                                                                           : SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer, texture, nullptr, &rect);
  }
  drawCursor(layout);
  SDL_RenderPresent(renderer);
  if (changed) {
    core.shown();
  } else {
    core.pacer().shown();
  }
  repaint = false;
}

std::optional<TextCursor> WindowDisplay::Impl::cursorNow(bool& lit) const {
  lit = cursorLit(Clock::now() - cursorEpoch);
  // As on the web page, the cursor goes with the program: the last screen stands without it.
  return machine() && !core.ended() ? textCursor(*machine()) : std::nullopt;
}

bool WindowDisplay::Impl::cursorStale() const {
  bool lit = false;
  const std::optional<TextCursor> cursor = cursorNow(lit);
  return cursor != drawnCursor || (cursor && lit != drawnLit);
}

int WindowDisplay::Impl::msUntilBlink() const {
  if (!machine() || machine()->graphics.active()) return 1000;
  const auto since = Clock::now() - cursorEpoch;
  const auto flip = (since / kCursorBlinkHalf + 1) * kCursorBlinkHalf;
  return static_cast<int>(
      std::max<long long>(std::chrono::ceil<std::chrono::milliseconds>(flip - since).count(), 1));
}

void WindowDisplay::Impl::drawCursor(const PictureLayout& layout) {
  bool lit = false;
  drawnCursor = cursorNow(lit);
  drawnLit = lit;
  if (!drawnCursor || !lit) return;
  // Its scan lines of the 640 x 400 text screen, as the picture shows them.
  const int top =
      ((drawnCursor->row - 1) * 16 + kCursorFirstLine) * layout.height / kTextPictureHeight;
  const int bottom = (((drawnCursor->row - 1) * 16 + kCursorLastLine + 1) * layout.height +
                      kTextPictureHeight - 1) /
                     kTextPictureHeight;
  const int left = (drawnCursor->column - 1) * 8 * layout.width / kTextPictureWidth;
  const int right = drawnCursor->column * 8 * layout.width / kTextPictureWidth;
  const SDL_Rect rect{layout.x + left, layout.y + top, right - left, std::max(bottom - top, 1)};
  SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(drawnCursor->rgb >> 16),
                         static_cast<Uint8>(drawnCursor->rgb >> 8),
                         static_cast<Uint8>(drawnCursor->rgb), 255);
  SDL_RenderFillRect(renderer, &rect);
}

WindowDisplay::WindowDisplay(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WindowDisplay::~WindowDisplay() = default;

void WindowDisplay::waitBegins(dos::WaitKind kind) {
  if (kind == dos::WaitKind::Keyboard) impl_->takeKeyboard();
  impl_->dropStaleNotice();
  impl_->pumpNowAndThen();
  // The last screen is always shown; other waits keep to the frame rate (with the virtual
  // clock a script passes hundreds of them a second). A wait that blocks shows what is
  // pending once its frame comes.
  impl_->present(kind != dos::WaitKind::Exit);
}

void WindowDisplay::delayBegins(int ms) {
  // The delay runs from now: the time spent presenting below is part of it.
  impl_->core.delayBegins(ms);
  impl_->pumpNowAndThen();
  impl_->checkClosed();
  impl_->present(true);
}

void WindowDisplay::progress() {
  impl_->pump();
  impl_->checkClosed();
  impl_->present(true);
}

void WindowDisplay::toneOn(int hz) {
  if (!impl_->soundReady()) return;
  SDL_LockAudioDevice(impl_->audio);
  impl_->wave->start(hz);
  impl_->toneOpen = true;
  SDL_UnlockAudioDevice(impl_->audio);
}

void WindowDisplay::toneOff() {}

void WindowDisplay::toneSounded(int hz, std::int64_t, std::int64_t lengthMs) {
  if (!impl_->soundReady()) return;
  SDL_LockAudioDevice(impl_->audio);
  if (impl_->toneOpen) {
    impl_->wave->stop(lengthMs);
  } else {
    impl_->wave->sound(hz, lengthMs);  // the bell
  }
  impl_->toneOpen = false;
  SDL_UnlockAudioDevice(impl_->audio);
}

void WindowDisplay::programEnds(int) {
  if (impl_->audio) SDL_PauseAudioDevice(impl_->audio, 1);
  impl_->core.end();
  impl_->present(false);
}

std::optional<std::uint8_t> WindowDisplay::nextKey() {
  impl_->takeKeyboard();
  impl_->pump();
  while (!impl_->core.hasKey()) {
    impl_->checkClosed();
    impl_->present(true);
    // Wake for a change not yet shown and for the end of a title notice; otherwise only
    // events wake us.
    int timeout = 1000;
    if (impl_->core.contentChanged()) timeout = impl_->core.pacer().msUntilNext();
    if (!impl_->notice.empty()) timeout = std::min(timeout, msUntil(impl_->noticeUntil));
    timeout = std::min(timeout, impl_->msUntilBlink());
    timeout = std::max(timeout, 1);
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout)) impl_->handle(event);
    impl_->pump();
  }
  impl_->checkClosed();
  return impl_->core.takeKey();
}

bool WindowDisplay::keyReady() {
  impl_->takeKeyboard();
  impl_->pump();
  impl_->checkClosed();
  return impl_->core.hasKey();
}

void WindowDisplay::sleepFor(int ms) {
  impl_->sleep(ms, false);
}

bool WindowDisplay::takeOverRequested() {
  impl_->pumpNowAndThen();
  return impl_->core.takeOverRequested();
}

void WindowDisplay::sleepUntilTakeOver(int ms) {
  impl_->sleep(ms, true);
}

void WindowDisplay::Impl::sleep(int ms, bool untilTakeOver) {
  const Clock::time_point end = core.sleepEnd(ms);
  for (;;) {
    pump();
    checkClosed();
    if (untilTakeOver && core.takeOverRequested()) return;
    if (core.contentChanged()) present(true);
    const auto now = Clock::now();
    if (now >= end) return;
    Clock::time_point wake = end;
    // A change not yet shown is shown when its frame comes, the cursor when it blinks.
    if (core.contentChanged()) wake = std::min(wake, core.pacer().next());
    wake = std::min(wake, now + std::chrono::milliseconds(msUntilBlink()));
    const int timeout =
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count());
    if (timeout >= 1) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, timeout)) handle(event);
    } else {
      // Under a millisecond left: too short for an event wait.
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now);
      timespec ts{0, static_cast<long>(left.count())};
      nanosleep(&ts, nullptr);
    }
  }
}

std::string WindowDisplay::title() const {
  return impl_->title();
}

void WindowDisplay::holdAfterStop(const std::string& why) {
  Impl& w = *impl_;
  if (w.closed) return;
  // Keys pressed before the stop do not dismiss what the person has not seen yet; dropped
  // before the title says to press one, so a key pressed after it is never lost.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  w.stoppedWhy = why.empty() ? "error" : why;
  w.titleChanged = true;
  w.updateTitle();
  w.repaint = true;
  w.present(false);
  for (SDL_Event event; SDL_WaitEvent(&event);) {
    // A modifier alone (the Alt of Alt+Tab, going to read the terminal) is no key press.
    if (event.type == SDL_KEYDOWN && !isModifierKey(event.key.keysym.sym)) return;
    w.handle(event);
    if (w.closed) return;
    if (w.repaint) w.present(false);
  }
}
bool WindowDisplay::fullScreen() const {
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowDisplay::attach(dos::Machine& machine) {
  impl_->core.attach(machine);
  impl_->cursorEpoch = Clock::now();
  machine.addObserver(this);
  impl_->present(false);
}

Started<WindowDisplay> openWindowDisplay(const WindowSettings& settings) {
  auto impl = std::make_unique<WindowDisplay::Impl>(settings);
  std::string reason;
  if (!impl->open(reason)) return Started<WindowDisplay>::failed(std::move(reason));
  return Started<WindowDisplay>::done(std::make_unique<WindowDisplay>(std::move(impl)));
}

}  // namespace frontends
