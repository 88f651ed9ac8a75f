// Attaching the sprite engine to the drawing component and the window, and detaching it.
#include "toolkit/CustomGameEngine.h"

#include "platform/core/DrawingComponent.h"

#include <utility>

namespace korvella
{

struct TCustomGameEngine::Link {
    TCustomGameEngine* Engine = nullptr;
    // The component's own handlers from before the attach; they still run after ours.
    std::function<void()> PreviousInitialize;
    std::function<void()> PreviousFinalize;
    std::function<void(platform::MouseButton, platform::ShiftState, int, int)> PreviousMouseUp;
};

namespace
{

using LinkPtr = std::shared_ptr<TCustomGameEngine::Link>;

// Named types, so a detach can tell whether a slot still holds the handler it installed.
struct InitializeForwarder {
    LinkPtr L;
    void operator()() const
    {
        const LinkPtr keep = L; // the slot holding this handler may be reassigned during the call
        if (keep->PreviousInitialize) {
            auto previous = keep->PreviousInitialize;
            previous();
        }
        if (keep->Engine && keep->Engine->DrawingComponent())
            keep->Engine->Notification(keep->Engine->DrawingComponent(), TDrawNotification::Initialized);
    }
};

struct FinalizeForwarder {
    LinkPtr L;
    void operator()() const
    {
        const LinkPtr keep = L;
        if (keep->Engine && keep->Engine->DrawingComponent())
            keep->Engine->Notification(keep->Engine->DrawingComponent(), TDrawNotification::Finalized);
        if (keep->PreviousFinalize) {
            auto previous = keep->PreviousFinalize;
            previous();
        }
    }
};

// A left release over the screen is a click; the release itself still goes to whoever handled
// releases before the attach (the screen controller).
struct MouseUpForwarder {
    LinkPtr L;
    void operator()(platform::MouseButton button, platform::ShiftState shift, int x, int y) const
    {
        const LinkPtr keep = L;
        // Taken before the click: a click that detaches the engine hands the slot back, and
        // this release must still reach the old handler.
        const auto previous = keep->PreviousMouseUp;
        if (keep->Engine && button == platform::MouseButton::Left)
            keep->Engine->SpriteEngine()->HandleClick();
        if (previous)
            previous(button, shift, x, y);
    }
};

template<class Forwarder, class Slot> bool Holds(const Slot& slot, const LinkPtr& link)
{
    const auto* f = slot.template target<Forwarder>();
    return f && f->L == link;
}

} // namespace

TCustomGameEngine::TCustomGameEngine()
    : FSpriteEngine(std::make_unique<TGameSpriteEngine>())
    , FLink(std::make_shared<Link>())
{
    FLink->Engine = this;
}

TCustomGameEngine::~TCustomGameEngine()
{
    AttachTo(nullptr);
    // Key handlers stay on the window after a detach; with the link emptied they reach nothing.
    FLink->Engine = nullptr;
}

void TCustomGameEngine::Draw()
{
    if (FDrawingComponent && FDrawingComponent->Initialized())
        FSpriteEngine->Draw();
}

void TCustomGameEngine::AttachTo(platform::DrawingComponent* value)
{
    if (FDrawingComponent) {
        platform::DrawingComponent& old = *FDrawingComponent;
        platform::GameWindow& window = old.Window();
        // Give back the notification and release handlers we wrapped, unless someone has
        // replaced them since, then empty the mouse handlers we set.
        if (Holds<InitializeForwarder>(old.OnInitialize, FLink))
            old.OnInitialize = std::exchange(FLink->PreviousInitialize, nullptr);
        if (Holds<FinalizeForwarder>(old.OnFinalize, FLink))
            old.OnFinalize = std::exchange(FLink->PreviousFinalize, nullptr);
        if (Holds<MouseUpForwarder>(window.OnMouseUp, FLink))
            window.OnMouseUp = std::exchange(FLink->PreviousMouseUp, nullptr);
        window.OnMouseMove = nullptr;
        window.OnMouseDown = nullptr;
        // A fresh link for the next attach: handlers left behind keep pointing at the old one.
        FLink->Engine = nullptr;
        FLink = std::make_shared<Link>();
        FLink->Engine = this;
    }

    FDrawingComponent = value;

    if (value) {
        platform::GameWindow& window = value->Window();
        FLink->PreviousInitialize = std::move(value->OnInitialize);
        FLink->PreviousFinalize = std::move(value->OnFinalize);
        FLink->PreviousMouseUp = std::move(window.OnMouseUp);
        value->OnInitialize = InitializeForwarder {FLink};
        value->OnFinalize = FinalizeForwarder {FLink};
        window.OnMouseUp = MouseUpForwarder {FLink};
        const LinkPtr link = FLink;
        window.OnMouseMove = [link](platform::ShiftState shift, int x, int y) {
            const LinkPtr keep = link;
            if (keep->Engine)
                keep->Engine->SpriteEngine()->HandleMouseMove(shift, x, y);
        };
        window.OnMouseDown = [link](platform::MouseButton button, platform::ShiftState shift, int x, int y) {
            const LinkPtr keep = link;
            if (keep->Engine)
                keep->Engine->SpriteEngine()->HandleMouseDown(button, shift, x, y);
        };
        window.OnKeyPress = [link](char& key) {
            const LinkPtr keep = link;
            if (keep->Engine)
                keep->Engine->SpriteEngine()->HandleKeyPress(key);
        };
        window.OnKeyDown = [link](std::uint16_t& key, platform::ShiftState shift) {
            const LinkPtr keep = link;
            if (keep->Engine)
                keep->Engine->SpriteEngine()->HandleKeyDown(key, shift);
        };
        // A component that is already running brings its surface at once.
        if (value->Initialized())
            FSpriteEngine->SetSurface(&value->BackSurface());
    } else {
        FSpriteEngine->SetFocus(nullptr);
        FSpriteEngine->SetHot(nullptr);
    }
}

void TCustomGameEngine::Notification(platform::DrawingComponent* component, TDrawNotification operation)
{
    if (!component || component != FDrawingComponent)
        return;
    switch (operation) {
    case TDrawNotification::Destroying:
        AttachTo(nullptr);
        break;
    case TDrawNotification::Initialized:
        FSpriteEngine->SetSurface(&component->BackSurface());
        break;
    case TDrawNotification::Finalized:
        FSpriteEngine->SetSurface(nullptr);
        break;
    }
}

} // namespace korvella
