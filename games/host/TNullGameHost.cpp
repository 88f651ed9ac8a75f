// The quiet host's answers and records.
#include "games/host/TNullGameHost.h"

namespace korvella
{

TNullGameHost::TNullGameHost(platform::Surface& screen, platform::Surface& background)
    : Screen(&screen)
    , BackgroundSurface(&background)
{
}

void TNullGameHost::FadeOut(std::uint32_t ms)
{
    // Recorded in WindowSteps next to the tick switches, so a test sees entering and leaving in
    // order, e.g. "tick off" and then "fade 500".
    WindowSteps.push_back("fade " + std::to_string(ms));
}

platform::DecodeResult TNullGameHost::ReadPicture(std::string_view entry)
{
    const auto found = Pictures.find(entry);
    // Pictures uses std::less<>, so the string_view finds its entry without building a string. A
    // missing entry fails with the entry's name, and TRoulette::Picture turns that failure into an
    // exception.
    if (found == Pictures.end())
        return platform::DecodeResult::Failure(std::string(entry) + ": not in the archive");
    return found->second;
}

void TNullGameHost::SetGameTick(bool enabled)
{
    TickOn = enabled;
    WindowSteps.push_back(enabled ? "tick on" : "tick off");
}

void TNullGameHost::PlaySound(std::string_view name, TSoundMode mode)
{
    // The mode is recorded as its underlying integer after the colon.
    Sounds.push_back(std::string(name) + ":" + std::to_string(static_cast<int>(mode)));
}

void TNullGameHost::StopSound(std::string_view name)
{
    Sounds.push_back("stop " + std::string(name));
}

bool TNullGameHost::SendCommand(const std::string& command)
{
    Sent.push_back(command);
    // The command is recorded even when SendWorks is false, so a test can see which send was
    // refused.
    return SendWorks;
}

std::string TNullGameHost::ReadReply()
{
    if (Replies.empty()) {
        // Lost stays set, so every later read also returns an empty string and ReplyLost stays
        // true.
        Lost = true;
        return {};
    }
    // Replies are taken from the front, in the order the test queued them.
    std::string reply = std::move(Replies.front());
    Replies.pop_front();
    return reply;
}

void TNullGameHost::DrawMessage(std::string_view text)
{
    Messages.emplace_back(text);
}

} // namespace korvella
