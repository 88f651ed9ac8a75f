// A single-line text field: caret, keyboard selection, a clipboard shared by all edits, password mask.
#pragma once

#include "platform/video/Rgb565.h"
#include "toolkit/DXControl.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace korvella
{

class TDXEdit : public TDXControl
{
public:
    explicit TDXEdit(TGameSprite* aParent);

    // Replaces the text and scrolls the caret into view, showing it at once.
    virtual void SetText(std::string_view value);
    const std::string& Text() const { return FText; }
    // Moves the text so the caret lies within the field and restarts the caret's blink.
    void ScrollToCaret();

    void DrawSelf() override;
    // Backspace, Delete, Home, End, Left, Right (with Shift to select) and Ctrl+A/C/X/V.
    void KeyDown(std::uint16_t& key, TShiftState shift) override;
    // Inserts printable ASCII characters; anything else is left for other handlers.
    void KeyPress(char& key) override;
    // Leaving the field with the mouse drops the selection and puts the caret at the start.
    void MouseLeave() override;

    // The text copied and cut by every edit of the program (not the system clipboard).
    static std::string& Clipboard();

    static constexpr int kBlinkPeriod = 1000;
    static constexpr int kBlinkStep = 35;
    static constexpr int kBlinkShown = 500;

    std::uint16_t BlinkCounter = 0;
    std::int32_t TextX = 0;
    std::int32_t TextY = 0;
    bool CaretOn = false;
    std::uint16_t MaxLength = 65535;
    std::string SelText;
    std::uint16_t SelAnchor = 0;
    std::uint16_t CaretPos = 0;
    std::uint16_t SelLength = 0;
    // When not '\0', every character is shown as this one.
    char PasswordChar = '\0';
    bool ReadOnly = false;
    platform::Color32 SelectionColor = platform::MakeColor32(0, 128, 0);
    platform::Color32 CaretColor = platform::kOpaqueBlack;

private:
    // The text as shown: itself, or the mask character once per character.
    std::string Shown() const;
    // Deletes `count` characters from the 0-based `index`; nothing beyond the end.
    void DeleteChars(int index, int count);
    // Inserts at the 0-based `index` (clamped to the text), never beyond the longest text the
    // caret can address.
    int InsertChars(int index, std::string_view s);
    void SelectRange();

    std::string FText = "DXEdit";
    bool FTextPlaced = false;
};

} // namespace korvella
