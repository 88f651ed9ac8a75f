// Modal message boxes through SDL, answered by a handler, or by the box's escape answer when no box
// can be shown.
#include "platform/core/Headless.h"
#include "platform/core/MessageBoxText.h"
#include "platform/core/MessageLoop.h"
#include "platform/text/Cp1251.h"

#include <SDL.h>
#include <cstdio>
#include <mutex>
#include <vector>

namespace korvella::platform
{

namespace
{

std::mutex gHandlerMutex;
MessageBoxHandler gHandler;

struct ButtonChoice {
    MessageBoxAnswer answer;
    const char* text;
};

std::vector<ButtonChoice> ButtonsOf(MessageBoxButtons buttons)
{
    switch (buttons) {
    case MessageBoxButtons::Ok:
        return {{MessageBoxAnswer::Ok, "OK"}};
    case MessageBoxButtons::OkCancel:
        return {{MessageBoxAnswer::Ok, "OK"}, {MessageBoxAnswer::Cancel, "Cancel"}};
    case MessageBoxButtons::YesNo:
        return {{MessageBoxAnswer::Yes, "Yes"}, {MessageBoxAnswer::No, "No"}};
    case MessageBoxButtons::YesNoCancel:
        return {{MessageBoxAnswer::Yes, "Yes"}, {MessageBoxAnswer::No, "No"},
            {MessageBoxAnswer::Cancel, "Cancel"}};
    case MessageBoxButtons::RetryCancel:
        return {{MessageBoxAnswer::Retry, "Retry"}, {MessageBoxAnswer::Cancel, "Cancel"}};
    }
    return {{MessageBoxAnswer::Ok, "OK"}};
}

// The button Escape and closing the box take: Cancel where there is one, otherwise the last.
std::size_t EscapeButton(const std::vector<ButtonChoice>& choices)
{
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].answer == MessageBoxAnswer::Cancel)
            return i;
    }
    return choices.size() - 1;
}

Uint32 FlagsOf(MessageBoxIcon icon)
{
    switch (icon) {
    case MessageBoxIcon::Error:
        return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning:
        return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Information:
    case MessageBoxIcon::Question:
        return SDL_MESSAGEBOX_INFORMATION;
    case MessageBoxIcon::None:
        break;
    }
    return 0;
}

} // namespace

std::string MessageBoxLines(std::string_view text)
{
    std::string lines;
    lines.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            lines += text[i];
        else if (i + 1 == text.size() || text[i + 1] != '\n')
            lines += '\n';
    }
    return lines;
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(gHandlerMutex);
    gHandler = std::move(handler);
}

MessageBoxAnswer ShowMessageBox(
    const std::string& text, const std::string& caption, MessageBoxIcon icon, MessageBoxButtons buttons)
{
    MessageBoxHandler handler;
    {
        std::lock_guard lock(gHandlerMutex);
        handler = gHandler;
    }
    if (handler)
        return handler(text, caption, icon, buttons);

    const auto choices = ButtonsOf(buttons);
    const std::size_t escape = EscapeButton(choices);
    if (!IsHeadless()) {
        // Enter takes the first button; Escape and closing the box take the escape one.
        std::vector<SDL_MessageBoxButtonData> data;
        for (std::size_t i = 0; i < choices.size(); ++i) {
            Uint32 flags = 0;
            if (i == 0)
                flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
            if (i == escape)
                flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
            data.push_back({flags, static_cast<int>(i), choices[i].text});
        }
        const std::string utf8Caption = Cp1251ToUtf8(caption);
        const std::string utf8Text = Cp1251ToUtf8(MessageBoxLines(text));
        const SDL_MessageBoxData box {FlagsOf(icon), nullptr, utf8Caption.c_str(), utf8Text.c_str(),
            static_cast<int>(data.size()), data.data(), nullptr};
        int chosen = -1;
        if (SDL_ShowMessageBox(&box, &chosen) == 0) {
            if (chosen >= 0 && chosen < static_cast<int>(choices.size()))
                return choices[static_cast<std::size_t>(chosen)].answer;
            return choices[escape].answer;
        }
    }
    // Nobody can see a box: say it on the error stream so the message is not lost, and answer as
    // Escape would. A question nobody saw is never a yes (the update's consent, a retry that would
    // ask again without end); a box with OK alone is still OK.
    const ButtonChoice& answer = choices[escape];
    std::fprintf(stderr, "%s: %s [answered %s: no box could be shown]\n", Cp1251ToUtf8(caption).c_str(),
        Cp1251ToUtf8(MessageBoxLines(text)).c_str(), answer.text);
    return answer.answer;
}

} // namespace korvella::platform
