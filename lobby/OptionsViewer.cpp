// Building the options page and moving the options record in and out of its controls.
#include "lobby/OptionsViewer.h"

#include "base/Globals.h"
#include "base/Toptions.h"
#include "lobby/DXImageList.h"
#include "lobby/LobbyPictures.h"
#include "lobby/TitleTexts.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXCheckBox.h"
#include "toolkit/DXEdit.h"
#include "toolkit/DXGauge.h"
#include "toolkit/DXLabel.h"
#include "toolkit/DXScene.h"

#include <algorithm>

namespace korvella
{

namespace
{

// Where label n sits on the page.
constexpr std::array<std::array<int, 2>, TOptView::kLabelCount> kLabelPlaces {
    {{80, 12}, {96, 41}, {96, 102}, {96, 163}, {80, 234}, {96, 298}, {96, 330}, {80, 361}, {96, 390}}};
// The first three gauge rows are 61 apart at y 65, 126 and 187; the fourth sits apart at 414.
constexpr int kLastGaugeY = 414;
constexpr int kGaugeWidth = 217;
constexpr int kControlHeight = 22;
constexpr int kStepButtonSize = 22;

TDXFont WhiteBold(int size)
{
    TDXFont font;
    font.Color = platform::MakeColor32(255, 255, 255);
    font.Name = "Arial";
    font.Size = size;
    font.Style = fsBold;
    return font;
}

// The picture is not restored here; Build restores all of them once their settings are complete.
platform::PictureItem& AddPicture(
    TDXImageList& images, const char* name, std::string_view entry, int w, int h)
{
    platform::PictureItem& item = images.Add(name);
    LoadPictureOrBlank(item, entry, w, h);
    item.SetTransparent(false);
    return item;
}

// Longer texts are cut to kMaxText characters before they go into the options record.
std::string Cut(const std::string& text)
{
    return text.substr(0, TOptView::kMaxText);
}

std::uint8_t GaugeByte(std::int32_t position)
{
    // AnimationSpeed is a byte, so positions outside 0 to 255 are clamped: 300 becomes 255 and -5
    // becomes 0.
    return static_cast<std::uint8_t>(std::clamp(position, 0, 255));
}

} // namespace

void TOptView::Build(TDXScene& titleScene, TDXImageList& images)
{
    // The 136 x 44 gauge picture holds two 136 x 22 patterns stacked vertically.
    AddPicture(images, "gau", kOptionsGaugePicture, 136, 44).SetPatternSize(136, 22);
    AddPicture(images, "dec", kStepDownPicture, kStepButtonSize, kStepButtonSize);
    AddPicture(images, "inc", kStepUpPicture, kStepButtonSize, kStepButtonSize);
    platform::PictureItem& checkBox = AddPicture(images, "cb", kCheckBoxPicture, 44, 22);
    // The 44 x 22 check box picture holds two 22 x 22 patterns side by side.
    checkBox.SetPatternSize(22, 22);
    checkBox.SetTransparent(true);
    checkBox.SetTransparentColor(platform::kOpaqueBlack);
    // Restore runs after the pattern sizes and transparency are set, so every one of the four
    // pictures is drawn with its final settings.
    for (const char* name : {"gau", "dec", "inc", "cb"})
        images.Find(name)->Restore();
    LabelFont = WhiteBold(12);
    EditFont = WhiteBold(10);

    Scene = Create<TDXScene>(&titleScene);
    Scene->SetPicture(images.Find("scene_bg"));
    Scene->X = kLeft;
    Scene->Y = kTop;
    Scene->Width = kWidth;
    Scene->Height = kHeight;
    Scene->SetAlpha(255);

    for (int n = 0; n < kLabelCount; ++n) {
        auto* label = Create<TDXLabel>(Scene);
        label->X = kLabelPlaces[static_cast<std::size_t>(n)][0];
        label->Y = kLabelPlaces[static_cast<std::size_t>(n)][1];
        label->Height = kControlHeight;
        label->SetFont(LabelFont);
        Labels[static_cast<std::size_t>(n)] = label;
    }
    // Gauge rows 0 to 2 go at y 65, 126 and 187, and row 3 goes at 414.
    for (int i = 0; i < 3; ++i)
        MakeGaugeRow(i, 61 * i + 65, images);
    MakeGaugeRow(3, kLastGaugeY, images);

    AutoLoginBox = Create<TDXCheckBox>(Scene);
    AutoLoginBox->SetPicture(&checkBox);
    AutoLoginBox->X = 96;
    AutoLoginBox->Y = 266;
    AutoLoginBox->Width = 22;
    AutoLoginBox->Height = 22;
    AutoLoginBox->SetFont(LabelFont);
    AutoLoginBox->FrameCount = 0;

    const auto makeEdit = [&](int y) {
        auto* edit = Create<TDXEdit>(Scene);
        edit->SetPicture(images.Find("edit_bg"));
        edit->X = 256;
        edit->Y = y;
        edit->Width = 121;
        edit->Height = 21;
        edit->SetFont(EditFont);
        edit->SetText("");
        return edit;
    };
    NameEdit = makeEdit(298);
    PasswordEdit = makeEdit(330);
    PasswordEdit->PasswordChar = '*';
    Scene->Visible = false;
}

void TOptView::MakeGaugeRow(int index, int y, TDXImageList& images)
{
    const auto slot = static_cast<std::size_t>(index);
    auto* inc = Create<TDXButton>(Scene);
    inc->SetPicture(images.Find("inc"));
    inc->X = 352;
    inc->Y = y;
    inc->Width = kStepButtonSize;
    inc->Height = kStepButtonSize;
    // The Tag carries the row index, which MoveGauge uses to reach the matching gauge.
    inc->Tag = index;
    inc->OnClick = [this](TGameSprite* sender) { IncClick(sender); };
    IncButtons[slot] = inc;

    auto* dec = Create<TDXButton>(Scene);
    dec->SetPicture(images.Find("dec"));
    dec->X = 96;
    dec->Y = y;
    dec->Width = kStepButtonSize;
    dec->Height = kStepButtonSize;
    dec->Tag = index;
    dec->OnClick = [this](TGameSprite* sender) { DecClick(sender); };
    DecButtons[slot] = dec;

    auto* gauge = Create<TDXGauge>(Scene);
    gauge->SetPicture(images.Find("gau"));
    gauge->X = 128;
    gauge->Y = y;
    gauge->Width = kGaugeWidth;
    gauge->Height = kControlHeight;
    // Every gauge starts at 50 of 100 until Show loads the stored values.
    gauge->SetPosition(50);
    gauge->SetMaxValue(100);
    gauge->FrameCount = 0;
    // The percentage in the edit fields' bold white, readable on the bar.
    gauge->SetFont(EditFont);
    Gauges[slot] = gauge;
}

void TOptView::Show()
{
    if (!Scene)
        return;
    // The options are reloaded from the store first, so the controls show what was last saved.
    if (OptionsStore)
        OptionsStore->LoadOptions();
    AutoLoginBox->SetChecked(Options.AutoLogin == 0);
    NameEdit->SetText(Options.LoginName.Text());
    PasswordEdit->SetText(Options.Password.Text());
    Gauges[0]->SetPosition(Options.MusicVolume);
    Gauges[1]->SetPosition(Options.VoiceVolume);
    Gauges[2]->SetPosition(Options.EffectsVolume);
    Gauges[3]->SetPosition(Options.AnimationSpeed);
    Scene->Visible = true;
    Scene->Activate();
    Translate();
}

void TOptView::Hide()
{
    if (!Scene)
        return;
    // The controls are written back into the record before the save, and the texts are cut to
    // kMaxText.
    Options.AutoLogin = AutoLoginBox->Checked() ? 0 : 1;
    Options.LoginName.Assign(Cut(NameEdit->Text()));
    Options.Password.Assign(Cut(PasswordEdit->Text()));
    Options.MusicVolume = Gauges[0]->Position();
    Options.VoiceVolume = Gauges[1]->Position();
    Options.EffectsVolume = Gauges[2]->Position();
    // Only the animation speed is clamped to a byte; the volumes are taken as the gauges give
    // them.
    Options.AnimationSpeed = GaugeByte(Gauges[3]->Position());
    if (OptionsStore)
        OptionsStore->SaveOptions();
    Scene->Visible = false;
}

void TOptView::Translate()
{
    if (!Scene)
        return;
    for (int n = 0; n < kLabelCount; ++n) {
        TDXLabel* label = Labels[static_cast<std::size_t>(n)];
        // Labels use the keys ol0 to ol8. Each width is measured from its caption, so the width
        // follows the language.
        label->SetCaption(TitleText("ol" + std::to_string(n)));
        label->Width = label->Font.TextWidth(label->Caption());
    }
    AutoLoginBox->Caption = TitleText("ocb");
}

void TOptView::MoveGauge(TGameSprite* sender, std::int32_t step)
{
    const auto* button = dynamic_cast<TDXButton*>(sender);
    // A sender that is not a button, or whose Tag is outside 0 to 3, is ignored.
    if (!button || button->Tag < 0 || button->Tag >= kGaugeCount)
        return;
    // The button's Tag picks the gauge: the buttons of row 3 move Gauges[3], the animation speed.
    TDXGauge* gauge = Gauges[static_cast<std::size_t>(button->Tag)];
    gauge->SetPosition(gauge->Position() + step);
}

void TOptView::DecClick(TGameSprite* sender)
{
    MoveGauge(sender, -kStep);
}

void TOptView::IncClick(TGameSprite* sender)
{
    MoveGauge(sender, kStep);
}

} // namespace korvella
