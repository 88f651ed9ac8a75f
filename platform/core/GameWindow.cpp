// The game window over SDL: presentation goes through the window surface in software, which
// on this class of machine is several times cheaper than a streaming texture.
#include "platform/core/GameWindow.h"

#include "platform/core/Headless.h"
#include "platform/core/MessageLoop.h"
#include "platform/text/Cp1251.h"

#include <SDL.h>
#include <stdexcept>
#include <string_view>

namespace korvella::platform
{

namespace
{

// Logical screen size assumed until the first frame arrives; the smallest client area below is
// half of it each way.
constexpr int kLogicalWidth = 800;
constexpr int kWindowHeight = 604;
constexpr int kFullScreenHeight = 600; // a full display showed 600 of the 604 rows
constexpr int kSmallestClientWidth = 400;
constexpr int kSmallestClientHeight = 302;

// Bit offsets of a 32-bit surface whose colours are whole bytes, or nothing for any other.
std::optional<PixelLayout> LayoutOf(const SDL_PixelFormat& format)
{
    // Only 4-byte pixels whose red, green and blue masks are each one whole byte qualify; XRGB8888
    // gives shifts 16, 8 and 0, while a 16-bit display gets nothing and PresentLast draws through
    // a staging surface.
    if (format.BytesPerPixel != 4)
        return std::nullopt;
    const auto byteShift = [](Uint32 mask) -> int {
        for (int shift = 0; shift <= 24; shift += 8) {
            if (mask == (0xFFu << shift))
                return shift;
        }
        return -1;
    };
    const int r = byteShift(format.Rmask);
    const int g = byteShift(format.Gmask);
    const int b = byteShift(format.Bmask);
    if (r < 0 || g < 0 || b < 0)
        return std::nullopt;
    return PixelLayout {r, g, b};
}

// Packs pixels as R, G, B bytes, rows top to bottom with no padding, taking each channel's byte
// from the layout's shift; `pitchPixels` lets source rows be longer than `width`.
RgbImage ToRgb(const std::uint32_t* pixels, int pitchPixels, int width, int height, const PixelLayout& layout)
{
    RgbImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(std::size_t(width) * std::size_t(height) * 3);
    std::uint8_t* out = image.Pixels.data();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + std::ptrdiff_t(y) * pitchPixels;
        for (int x = 0; x < width; ++x) {
            *out++ = static_cast<std::uint8_t>(row[x] >> layout.RedShift);
            *out++ = static_cast<std::uint8_t>(row[x] >> layout.GreenShift);
            *out++ = static_cast<std::uint8_t>(row[x] >> layout.BlueShift);
        }
    }
    return image;
}

// Drivers whose event wait sleeps on the display and can be woken by another thread.
bool WaitsNatively()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // Without a driver name the window does not wait natively.
    if (driver == nullptr)
        return false;
    const std::string_view name(driver);
    return name == "x11" || name == "wayland" || name == "windows" || name == "cocoa";
}

} // namespace

GameWindow::VideoSubsystem::VideoSubsystem()
{
    // Checked before any SDL call, so a throw leaves nothing to undo.
    if (!MessageLoop::Instance().IsMainThread())
        throw std::runtime_error("The game window must be made on the main thread");
    // A click that brings the window to the front also counts, as it does on Windows, and a
    // full-screen window stays put when another window takes the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // SDL would back the window surface with a GL texture where it can; without a GPU that
    // costs several milliseconds a frame, so the surface stays plain memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (IsHeadless())
        SetHeadless(true);
    // The hints above are set before the subsystem starts; a failure throws with SDL's own reason.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("Cannot open the display: ") + SDL_GetError());
}

GameWindow::VideoSubsystem::~VideoSubsystem()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::SdlWindowDeleter::operator()(SDL_Window* window) const
{
    SDL_DestroyWindow(window);
}

GameWindow::GameWindow(const WindowOptions& options)
    : caption_(options.Caption)
    , fullScreen_(options.FullScreen)
    , scale_(options.Scale)
{
    // Made hidden; Show() reveals it and draws the kept frame.
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    if (fullScreen_)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // SDL takes UTF-8 titles while the caption is kept in Windows-1251; sizes below 400x302 are
    // raised to it.
    window_.reset(SDL_CreateWindow(Cp1251ToUtf8(caption_).c_str(), SDL_WINDOWPOS_CENTERED,
        SDL_WINDOWPOS_CENTERED, std::max(options.ClientWidth, kSmallestClientWidth),
        std::max(options.ClientHeight, kSmallestClientHeight), flags));
    if (!window_)
        throw std::runtime_error(std::string("Cannot create the game window: ") + SDL_GetError());
    // Also keeps the user from dragging the window below the size enforced above.
    SDL_SetWindowMinimumSize(window_.get(), kSmallestClientWidth, kSmallestClientHeight);
    // The handler captures this, so the destructor must remove it before the window goes.
    eventHandler_
        = MessageLoop::Instance().AddEventHandler([this](const SDL_Event& e) { return HandleEvent(e); });
}

GameWindow::~GameWindow()
{
    MessageLoop::Instance().RemoveEventHandler(eventHandler_);
    // Native waiting is switched off only when this window switched it on.
    if (nativeWait_)
        MessageLoop::Instance().SetNativeEventWait(false);
}

void GameWindow::Show()
{
    // Cleared even when already visible, so the next present redraws the bars.
    barsDrawn_ = {};
    if (visible_)
        return;
    SDL_ShowWindow(window_.get());
    visible_ = true;
    UpdateEventWait();
    // visible_ is set first because PresentLast draws nothing while hidden.
    PresentLast();
    // Nothing gives an offscreen window the focus, yet it is the active application.
    if (IsHeadless())
        SetActive(true);
}

void GameWindow::Hide()
{
    if (!visible_)
        return;
    SDL_HideWindow(window_.get());
    visible_ = false;
    UpdateEventWait();
}

void GameWindow::UpdateEventWait()
{
    // Native waiting is wanted only while the window shows on a driver that supports it;
    // MessageLoop is told only on a change.
    const bool native = visible_ && WaitsNatively();
    if (native != nativeWait_) {
        nativeWait_ = native;
        MessageLoop::Instance().SetNativeEventWait(native);
    }
}

void GameWindow::SetCaption(const std::string& caption)
{
    caption_ = caption;
    SDL_SetWindowTitle(window_.get(), Cp1251ToUtf8(caption_).c_str());
}

void GameWindow::SetFullScreen(bool fullScreen)
{
    // Reset before the equality test, so even a request for the current mode redraws the bars.
    barsDrawn_ = {};
    if (fullScreen == fullScreen_)
        return;
    if (SDL_SetWindowFullscreen(window_.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return; // the window stays as it was; nothing else changes
    fullScreen_ = fullScreen;
    // fullScreen_ changes the logical height (600 rows instead of 604), so the frame is shown
    // again.
    PresentLast();
}

void GameWindow::SetScaleMode(ScaleMode mode)
{
    scale_ = mode;
    PresentLast();
}

void GameWindow::SetClientSize(int width, int height)
{
    barsDrawn_ = {};
    // Clamped to the same minimum as the constructor.
    SDL_SetWindowSize(
        window_.get(), std::max(width, kSmallestClientWidth), std::max(height, kSmallestClientHeight));
    PresentLast();
}

int GameWindow::Width() const
{
    int width = 0;
    SDL_GetWindowSize(window_.get(), &width, nullptr);
    return width;
}

int GameWindow::Height() const
{
    int height = 0;
    SDL_GetWindowSize(window_.get(), nullptr, &height);
    return height;
}

Rect GameWindow::LogicalSource() const
{
    // Before the first frame the logical screen is the back surface's usual size.
    const int width = lastFrame_.Width() > 0 ? lastFrame_.Width() : kLogicalWidth;
    const int height = lastFrame_.Height() > 0 ? lastFrame_.Height() : kWindowHeight;
    // An 800x604 frame is shown whole in a window but as 800x600 in full screen.
    return {0, 0, width, fullScreen_ ? std::min(height, kFullScreenHeight) : height};
}

Letterbox GameWindow::CurrentLetterbox() const
{
    const Rect source = LogicalSource();
    // The picture rectangle follows from the logical size, the window's current size and the scale
    // mode.
    return Letterbox(source.Width(), source.Height(), Width(), Height(), scale_);
}

void GameWindow::Close()
{
    // Guards against re-entry: OnClose handlers, a second SDL_QUIT or a close event may call Close
    // again.
    if (closing_)
        return;
    bool canClose = true;
    // OnCloseQuery may veto by clearing canClose; without a handler closing goes ahead.
    if (OnCloseQuery)
        OnCloseQuery(canClose);
    if (!canClose)
        return;
    // Set before OnClose, so HandleEvent drops any input arriving while the handlers run.
    closing_ = true;
    if (OnClose)
        OnClose();
    Hide();
    MessageLoop::Instance().Terminate();
}

void GameWindow::SetActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    // Input state is reset before OnDeactivate runs.
    if (!active)
        input_.Reset();
    const auto& handler = active ? OnActivate : OnDeactivate;
    if (handler)
        handler();
}

bool GameWindow::HandleEvent(const SDL_Event& event)
{
    // SDL_QUIT is taken whichever window it concerns.
    if (event.type == SDL_QUIT) {
        Close(); // the system asks the program to end: the same as closing the window
        return true;
    }
    // Events of another window or of an unhandled type return false, marking them as not taken
    // here.
    const Uint32 ours = SDL_GetWindowID(window_.get());
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.windowID != ours)
            return false;
        HandleWindowEvent(event);
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.windowID != ours)
            return false;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.windowID != ours)
            return false;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.windowID != ours)
            return false;
        break;
    case SDL_TEXTINPUT:
        if (event.text.windowID != ours)
            return false;
        break;
    default:
        return false;
    }
    if (closing_)
        return true;
    // Input arriving after the window started closing is dropped; everything else in the
    // logical screen's pixels.
    WindowEvents& events = *this;
    if (!InputObserver)
        return input_.Handle(event, CurrentLetterbox(), events);
    // The tee holds references to the observer and this window and lives only for this call.
    WindowEvents observed = Observed(*InputObserver, events);
    return input_.Handle(event, CurrentLetterbox(), observed);
}

// Input slots that show each event to `observer` first, then pass it to whatever handler
// `events` holds at that moment.
WindowEvents GameWindow::Observed(WindowEvents& observer, WindowEvents& events)
{
    WindowEvents tee;
    tee.OnMouseMove = [&observer, &events](ShiftState shift, int x, int y) {
        if (observer.OnMouseMove)
            observer.OnMouseMove(shift, x, y);
        if (events.OnMouseMove)
            events.OnMouseMove(shift, x, y);
    };
    tee.OnMouseDown = [&observer, &events](MouseButton button, ShiftState shift, int x, int y) {
        if (observer.OnMouseDown)
            observer.OnMouseDown(button, shift, x, y);
        if (events.OnMouseDown)
            events.OnMouseDown(button, shift, x, y);
    };
    tee.OnMouseUp = [&observer, &events](MouseButton button, ShiftState shift, int x, int y) {
        if (observer.OnMouseUp)
            observer.OnMouseUp(button, shift, x, y);
        if (events.OnMouseUp)
            events.OnMouseUp(button, shift, x, y);
    };
    tee.OnKeyDown = [&observer, &events](std::uint16_t& key, ShiftState shift) {
        if (observer.OnKeyDown) {
            // The observer gets a copy of the key, so it cannot change what the handler sees; only
            // the handler's change reaches the caller through `key`.
            std::uint16_t seen = key;
            observer.OnKeyDown(seen, shift);
        }
        if (events.OnKeyDown)
            events.OnKeyDown(key, shift);
    };
    tee.OnKeyUp = [&observer, &events](std::uint16_t& key, ShiftState shift) {
        if (observer.OnKeyUp) {
            std::uint16_t seen = key;
            observer.OnKeyUp(seen, shift);
        }
        if (events.OnKeyUp)
            events.OnKeyUp(key, shift);
    };
    tee.OnKeyPress = [&observer, &events](char& key) {
        if (observer.OnKeyPress) {
            char seen = key;
            observer.OnKeyPress(seen);
        }
        if (events.OnKeyPress)
            events.OnKeyPress(key);
    };
    return tee;
}

void GameWindow::HandleWindowEvent(const SDL_Event& event)
{
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        SetActive(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        SetActive(false);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // After exposure or a resize the window surface is drawn whole again, bars included.
        barsDrawn_ = {};
        PresentLast();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Close();
        break;
    default:
        break;
    }
}

void GameWindow::Present(const Surface& frame, const GammaRamp& gamma)
{
    // Kept for exposures, mode changes and captures; the ramp's lookup is rebuilt only when it
    // differs from the last.
    lastFrame_ = frame;
    hasFrame_ = true;
    presenter_.SetGammaRamp(gamma);
    PresentLast();
}

void GameWindow::ApplyGamma(const GammaRamp& gamma)
{
    presenter_.SetGammaRamp(gamma);
    PresentLast();
}

void GameWindow::PresentLast()
{
    if (!visible_ || !hasFrame_)
        return;
    SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
    if (screen == nullptr)
        return; // the display went away; the frame is kept for the next exposure
    const Letterbox letterbox = CurrentLetterbox();
    // A surface with byte-sized channels is drawn into directly in its own layout; SetLayout
    // rebuilds the lookup only on a change.
    if (const auto layout = LayoutOf(*screen->format)) {
        presenter_.SetLayout(*layout);
        // Surfaces that need locking are locked for the write; if locking fails the frame is
        // skipped and nothing is pushed.
        if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) != 0)
            return;
        // The bars stay black in the window surface until it is made anew or the picture moves.
        const BarsDrawn now {
            screen->pixels, screen->w, screen->h, screen->pitch, letterbox.Picture(), *layout};
        // The same buffer, size, pitch, picture and layout as last time mean the bars drawn then
        // are still there, so only the picture is written.
        const auto bars = now == barsDrawn_ ? FramePresenter::Bars::AlreadyBlack : FramePresenter::Bars::Draw;
        presenter_.Present(lastFrame_, LogicalSource(),
            {static_cast<std::uint32_t*>(screen->pixels), screen->pitch / 4, screen->w, screen->h},
            letterbox.Picture(), scale_, bars);
        barsDrawn_ = now;
        if (SDL_MUSTLOCK(screen))
            SDL_UnlockSurface(screen);
    } else {
        // A display of another depth: draw at 32 bits and let SDL convert.
        presenter_.SetLayout({});
        std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> staging(
            SDL_CreateRGBSurfaceWithFormat(0, screen->w, screen->h, 32, SDL_PIXELFORMAT_XRGB8888),
            SDL_FreeSurface);
        if (!staging)
            return;
        // Bars are drawn every time here, as the staging surface is new each call.
        presenter_.Present(lastFrame_, LogicalSource(),
            {static_cast<std::uint32_t*>(staging->pixels), staging->pitch / 4, staging->w, staging->h},
            letterbox.Picture(), scale_);
        SDL_BlitSurface(staging.get(), nullptr, screen, nullptr);
    }
    // Both paths end by pushing the window surface to the screen.
    SDL_UpdateWindowSurface(window_.get());
}

RgbImage GameWindow::CaptureFrame() const
{
    if (!hasFrame_)
        return {};
    const Rect source = LogicalSource();
    // A separate presenter leaves presenter_'s layout and caches set for the window; it shares the
    // ramp but keeps the default layout, which ToRgb is then given.
    FramePresenter presenter;
    presenter.SetGammaRamp(presenter_.Gamma());
    std::vector<std::uint32_t> pixels(std::size_t(source.Width()) * std::size_t(source.Height()));
    // The picture equals the source size, so Present takes its plain lookup path: one pixel per
    // logical pixel, pitch equal to the width.
    presenter.Present(lastFrame_, source, {pixels.data(), source.Width(), source.Width(), source.Height()},
        {0, 0, source.Width(), source.Height()}, ScaleMode::Sharp);
    return ToRgb(pixels.data(), source.Width(), source.Width(), source.Height(), presenter.Layout());
}

RgbImage GameWindow::CaptureWindow() const
{
    SDL_Surface* screen = SDL_GetWindowSurface(window_.get());
    if (screen == nullptr)
        return {};
    // Converting to XRGB8888 makes the default layout's shifts fit, whatever the window surface's
    // own format.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> copy(
        SDL_ConvertSurfaceFormat(screen, SDL_PIXELFORMAT_XRGB8888, 0), SDL_FreeSurface);
    if (!copy)
        return {};
    return ToRgb(
        static_cast<const std::uint32_t*>(copy->pixels), copy->pitch / 4, copy->w, copy->h, PixelLayout {});
}

bool GameWindow::SaveScreenshot(const std::string& path, std::string& error) const
{
    if (!hasFrame_) {
        error = "Cannot write " + path + ": nothing has been shown yet";
        return false;
    }
    return WritePng(path, CaptureFrame(), error);
}

} // namespace korvella::platform
