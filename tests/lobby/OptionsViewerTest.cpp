// The options page: gauges stepping and clamping, the name and password cut to what the record
// holds, the auto-login box's inversion, and the round trip through the options file.
#include "lobby/OptionsViewer.h"

#include "base/Globals.h"
#include "base/Toptions.h"
#include "lobby/DXImageList.h"
#include "platform/video/Bitmap32.h"
#include "tests/base/FakeSecretStore.h"
#include "tests/base/TempFolder.h"
#include "toolkit/DXButton.h"
#include "toolkit/DXCheckBox.h"
#include "toolkit/DXEdit.h"
#include "toolkit/DXGauge.h"
#include "toolkit/DXLabel.h"
#include "toolkit/DXScene.h"
#include "toolkit/GameSpriteEngine.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace korvella
{
namespace
{

class OptionsViewerTest : public ::testing::Test
{
protected:
    // store_ is built from folder_ and secrets_, which are declared before it and so exist by
    // then. It refers to the global Options, which the body resets to defaults before Build.
    OptionsViewerTest()
        : store_(secrets_, folder_.Path(), Options)
    {
        Options = OptionsRecord {};
        SetOptionDefaults(Options);
        OptionsStore = &store_;
        // Build needs "scene_bg" and "edit_bg" to be present. It adds "gau", "dec", "inc" and "cb"
        // itself, as the first test checks.
        titleScene_ = Create<TDXScene>(&engine_);
        platform::PictureItem& scene = images_.Add("scene_bg");
        scene.SetPicture(platform::Bitmap32(1, 1));
        images_.Add("edit_bg").SetPicture(platform::Bitmap32(150, 20));
        view_.Build(*titleScene_, images_);
    }
    // Clears the global pointer, so nothing reaches store_ once the fixture is gone.
    ~OptionsViewerTest() override { OptionsStore = nullptr; }

    void Click(TDXButton* button) { button->OnClick(button); }

    // The options file as its bytes, to look for what must not be in it.
    std::string FileBytes() const
    {
        // Read in binary, so every byte of the file is searched.
        std::ifstream file(store_.FilePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    TempFolder folder_;
    FakeSecretStore secrets_;
    Toptions store_;
    TGameSpriteEngine engine_;
    TDXScene* titleScene_ = nullptr;
    TDXImageList images_;
    TOptView view_;
};

TEST_F(OptionsViewerTest, BuildPlacesTheControlsAndTheirPictures)
{
    EXPECT_FALSE(view_.Scene->Visible);
    EXPECT_EQ(view_.Scene->X, 312);
    EXPECT_EQ(view_.Scene->Y, 67);
    // The fourth gauge sits far below the 61-pixel spacing of the first three.
    const int rows[] = {65, 126, 187, 414};
    for (int i = 0; i < TOptView::kGaugeCount; ++i) {
        SCOPED_TRACE(i);
        const auto slot = static_cast<std::size_t>(i);
        EXPECT_EQ(view_.Gauges[slot]->Y, rows[i]);
        EXPECT_EQ(view_.Gauges[slot]->X, 128);
        EXPECT_EQ(view_.Gauges[slot]->Width, 217);
        EXPECT_EQ(view_.Gauges[slot]->Position(), 50);
        EXPECT_EQ(view_.Gauges[slot]->MaxValue(), 100);
        EXPECT_EQ(view_.DecButtons[slot]->X, 96);
        EXPECT_EQ(view_.IncButtons[slot]->X, 352);
        // Each step button's Tag equals the index of the gauge it belongs to.
        EXPECT_EQ(view_.DecButtons[slot]->Tag, i);
        EXPECT_EQ(view_.IncButtons[slot]->Tag, i);
    }
    EXPECT_EQ(view_.Labels[8]->Y, 390);
    EXPECT_EQ(view_.PasswordEdit->PasswordChar, '*');
    EXPECT_EQ(view_.NameEdit->Text(), "");
    for (const char* name : {"gau", "dec", "inc", "cb"})
        EXPECT_NE(images_.Find(name), nullptr) << name;
}

TEST_F(OptionsViewerTest, StepButtonsMoveTheirOwnGaugeAndClampToTheRange)
{
    struct Case {
        std::int32_t Start;
        bool Up;
        std::vector<std::int32_t> After; // position after each press
    };
    // Each press moves 10 and clamps to 0..100. From 95, up gives 100 and then stays; from 5, down
    // gives 0 and then stays; 50 goes 60, 70 up or 40, 30 down.
    const std::vector<Case> cases {
        {95, true, {100, 100}},
        {5, false, {0, 0}},
        {50, true, {60, 70}},
        {50, false, {40, 30}},
    };
    for (int gauge = 0; gauge < TOptView::kGaugeCount; ++gauge)
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "gauge " << gauge << " from " << c.Start);
            // All gauges start equal, so the check below sees whether a press touched any gauge
            // but its own.
            for (TDXGauge* g : view_.Gauges)
                g->SetPosition(c.Start);
            const auto slot = static_cast<std::size_t>(gauge);
            for (const std::int32_t expected : c.After) {
                Click(c.Up ? view_.IncButtons[slot] : view_.DecButtons[slot]);
                EXPECT_EQ(view_.Gauges[slot]->Position(), expected);
            }
            for (int other = 0; other < TOptView::kGaugeCount; ++other) {
                if (other != gauge) {
                    EXPECT_EQ(view_.Gauges[static_cast<std::size_t>(other)]->Position(), c.Start);
                }
            }
        }
}

TEST_F(OptionsViewerTest, LeavingUnchangedWritesBackTheSameRecord)
{
    for (const std::uint8_t autoLogin : {std::uint8_t {0}, std::uint8_t {1}}) {
        SCOPED_TRACE(int(autoLogin));
        Options.AutoLogin = autoLogin;
        Options.LoginName.Assign("ann");
        Options.Password.Assign("pw");
        Options.MusicVolume = 30;
        Options.VoiceVolume = 40;
        Options.EffectsVolume = 70;
        Options.AnimationSpeed = 90;
        ASSERT_TRUE(store_.SaveOptions());
        // A copy of what was saved, to compare once Hide writes the page back.
        const OptionsRecord saved = Options;

        // What is shown comes from the file, not from memory.
        Options.MusicVolume = 5;
        // Memory is changed after saving, so the values shown can only come from the file.
        Options.AutoLogin = autoLogin ? 0 : 1;
        view_.Show();
        EXPECT_TRUE(view_.Scene->Visible);
        // The box is checked exactly when auto-login is off.
        EXPECT_EQ(view_.AutoLoginBox->Checked(), autoLogin == 0);
        EXPECT_EQ(view_.NameEdit->Text(), "ann");
        EXPECT_EQ(view_.PasswordEdit->Text(), "pw");
        EXPECT_EQ(view_.Gauges[0]->Position(), 30);
        EXPECT_EQ(view_.Gauges[1]->Position(), 40);
        EXPECT_EQ(view_.Gauges[2]->Position(), 70);
        EXPECT_EQ(view_.Gauges[3]->Position(), 90);

        view_.Hide();
        EXPECT_FALSE(view_.Scene->Visible);
        EXPECT_EQ(Options, saved);
        Options = OptionsRecord {};
        // Reloading into a blank record shows that the file holds the unchanged values too.
        store_.LoadOptions();
        EXPECT_EQ(Options, saved);
    }
}

TEST_F(OptionsViewerTest, ChangesAreStoredWhenLeavingAndLongTextsAreCut)
{
    Options.AutoLogin = 0;
    ASSERT_TRUE(store_.SaveOptions());
    view_.Show();
    view_.AutoLoginBox->Click(); // checked meant "off": unchecking turns auto-login on
    // Both texts are longer than the record holds; each keeps its first 21 characters.
    view_.NameEdit->SetText("abcdefghijklmnopqrstuvwxy");
    view_.PasswordEdit->SetText("PASSWORD-1234567890-xyz");
    // One press each: music one step of 10 down, animation one step up.
    Click(view_.DecButtons[0]);
    Click(view_.IncButtons[3]);
    view_.Hide();

    EXPECT_EQ(Options.AutoLogin, 1);
    EXPECT_EQ(Options.LoginName.Text(), "abcdefghijklmnopqrstu");
    EXPECT_EQ(Options.Password.Text(), "PASSWORD-1234567890-x");
    EXPECT_EQ(Options.MusicVolume, 90);
    EXPECT_EQ(Options.AnimationSpeed, 90);
    // The password goes to the protected store, never into the file.
    EXPECT_EQ(FileBytes().find("PASSWORD"), std::string::npos);
    // The store's password entry holds the cut password, while the file holds none of it.
    EXPECT_EQ(secrets_.Entries[Toptions::kPasswordEntry], "PASSWORD-1234567890-x");

    // Memory is cleared before showing again, so the name, password and box come back from the
    // file and the protected store.
    Options = OptionsRecord {};
    view_.Show();
    EXPECT_EQ(view_.NameEdit->Text(), "abcdefghijklmnopqrstu");
    EXPECT_EQ(view_.PasswordEdit->Text(), "PASSWORD-1234567890-x");
    EXPECT_FALSE(view_.AutoLoginBox->Checked());
}

TEST_F(OptionsViewerTest, WithoutAFileThePageShowsWhatIsInMemory)
{
    // No SaveOptions ran, so Show finds no file and takes its values from Options.
    Options.MusicVolume = 20;
    Options.AutoLogin = 1;
    view_.Show();
    EXPECT_EQ(view_.Gauges[0]->Position(), 20);
    EXPECT_FALSE(view_.AutoLoginBox->Checked());
    // Labels take their texts' widths (empty without a language table).
    for (TDXLabel* label : view_.Labels)
        EXPECT_EQ(label->Width, label->Font.TextWidth(label->Caption()));
}

} // namespace
} // namespace korvella
