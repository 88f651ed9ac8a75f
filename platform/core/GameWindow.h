// The program's one game window: caption, windowed or full screen, the logical screen scaled
// into it in software, input in logical pixels, activation and closing.
#pragma once

#include "platform/core/FramePresenter.h"
#include "platform/core/GammaRamp.h"
#include "platform/core/Letterbox.h"
#include "platform/core/PngFile.h"
#include "platform/core/WindowEvents.h"
#include "platform/core/WindowInput.h"
#include "platform/video/Surface.h"

#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace korvella::platform
{

struct WindowOptions {
    std::string Caption = "Korvella"; // Windows-1251
    bool FullScreen = false;
    ScaleMode Scale = ScaleMode::Smooth;
    int ClientWidth = 800;
    int ClientHeight = 604;
};

class GameWindow : public WindowEvents
{
public:
    // Starts SDL's video (the offscreen driver when headless) and makes the window, hidden.
    // Throws std::runtime_error with a readable reason when there is no usable display.
    explicit GameWindow(const WindowOptions& options = {});
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    void Show();
    void Hide();
    bool Visible() const { return visible_; }

    void SetCaption(const std::string& caption);
    const std::string& Caption() const { return caption_; }

    // Full screen covers the display without changing its mode; the picture is scaled.
    void SetFullScreen(bool fullScreen);
    bool FullScreen() const { return fullScreen_; }
    void SetScaleMode(ScaleMode mode);
    ScaleMode Scale() const { return scale_; }
    // The client area's size in a window (not full screen).
    void SetClientSize(int width, int height);
    int Width() const;
    int Height() const;

    // A disabled window takes no mouse or key input.
    void SetEnabled(bool enabled) { input_.SetEnabled(enabled); }
    bool Enabled() const { return input_.Enabled(); }
    bool Active() const { return active_; }

    // Asks OnCloseQuery; when allowed, runs OnClose, hides the window and ends the loop.
    void Close();
    bool Closing() const { return closing_; }

    // Shows `frame` (its top 800x600 in full screen, all of it in a window, as the logical
    // screen) through `gamma`; the frame is kept so it can be shown again on exposure.
    void Present(const Surface& frame, const GammaRamp& gamma);
    // Shows the last frame again through a new ramp (fades change only the ramp).
    void ApplyGamma(const GammaRamp& gamma);

    // The logical screen now shown, at its own size, with the gamma ramp applied.
    RgbImage CaptureFrame() const;
    // What the window shows, at the window's size, bars included.
    RgbImage CaptureWindow() const;
    bool SaveScreenshot(const std::string& path, std::string& error) const;

    // Where the logical screen lies in the window now.
    Letterbox CurrentLetterbox() const;
    // The window's X11 id, for child windows of other libraries (web pages); 0 when it is no X11 window
    // (SDL's offscreen driver, Wayland).
    unsigned long X11WindowId() const;

    // Sees every mouse and key event just before the handlers do, with the same arguments
    // (the replay recorder); its empty slots are skipped. Not owned.
    WindowEvents* InputObserver = nullptr;

private:
    bool HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    static WindowEvents Observed(WindowEvents& observer, WindowEvents& events);
    void PresentLast();
    Rect LogicalSource() const;
    void SetActive(bool active);
    void UpdateEventWait();

    // SDL's video stays up for as long as the window (declared first, so it goes last).
    struct VideoSubsystem {
        VideoSubsystem();
        ~VideoSubsystem();
        VideoSubsystem(const VideoSubsystem&) = delete;
        VideoSubsystem& operator=(const VideoSubsystem&) = delete;
    };
    struct SdlWindowDeleter {
        void operator()(SDL_Window* window) const;
    };
    VideoSubsystem video_;
    std::unique_ptr<SDL_Window, SdlWindowDeleter> window_;
    std::string caption_;
    bool fullScreen_ = false;
    ScaleMode scale_ = ScaleMode::Smooth;
    bool visible_ = false;
    bool active_ = false;
    bool closing_ = false;
    bool nativeWait_ = false;
    int eventHandler_ = 0;
    WindowInput input_;
    FramePresenter presenter_;
    // Where black bars were last drawn, so unchanged bars are not drawn again every frame.
    struct BarsDrawn {
        const void* Pixels = nullptr;
        int Width = 0;
        int Height = 0;
        int Pitch = 0;
        Rect Picture;
        PixelLayout Layout;
        friend bool operator==(const BarsDrawn&, const BarsDrawn&) = default;
    };
    BarsDrawn barsDrawn_;
    Surface lastFrame_;
    bool hasFrame_ = false;
};

} // namespace korvella::platform
