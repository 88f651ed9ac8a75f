// TOptView: the title's options page: sound volumes, animation speed, auto-login and the
// remembered name and password, loaded from the options file when shown and saved when left.
#pragma once

#include "lobby/TitlePage.h"
#include "toolkit/DXFont.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace korvella
{

class TDXButton;
class TDXCheckBox;
class TDXEdit;
class TDXGauge;
class TDXLabel;
class TDXScene;
class TGameSprite;

class TOptView : public TTitlePage
{
public:
    static constexpr int kLeft = 312;
    static constexpr int kTop = 67;
    static constexpr int kWidth = 470;
    static constexpr int kHeight = 445;
    static constexpr int kLabelCount = 9;
    static constexpr int kGaugeCount = 4;
    // One press of a dec or inc button moves its gauge this far.
    static constexpr std::int32_t kStep = 10;
    // The options record keeps at most this many characters of the name and password.
    static constexpr std::size_t kMaxText = 21;

    void Build(TDXScene& titleScene, TDXImageList& images) override;
    void Show() override;
    void Hide() override;
    void Translate() override;

    // The dec and inc buttons' clicks: the gauge numbered by the button's Tag moves by kStep.
    void DecClick(TGameSprite* sender);
    void IncClick(TGameSprite* sender);

    TDXFont LabelFont;
    TDXFont EditFont;
    std::array<TDXLabel*, kLabelCount> Labels {};
    std::array<TDXButton*, kGaugeCount> IncButtons {};
    std::array<TDXButton*, kGaugeCount> DecButtons {};
    TDXScene* Scene = nullptr;
    std::array<TDXGauge*, kGaugeCount> Gauges {};
    TDXCheckBox* AutoLoginBox = nullptr;
    TDXEdit* NameEdit = nullptr;
    TDXEdit* PasswordEdit = nullptr;

private:
    void MakeGaugeRow(int index, int y, TDXImageList& images);
    void MoveGauge(TGameSprite* sender, std::int32_t step);
};

} // namespace korvella
