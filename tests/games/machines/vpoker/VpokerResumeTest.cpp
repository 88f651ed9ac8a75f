// The machine through the client's own connection against the real server program: a hand cut off by
// the server going away (stopped, or killed with no chance to tidy up) leaves the machine; after logging
// in again the machine takes the hand up in the form it stood in (dealt, a win waiting, a double-up
// waiting), finishes it, and shows the balance the server stored, to the cent.
#include "VpokerTestKit.h"
#include "base/Globals.h"
#include "games/machines/vpoker/Vpoker.h"
#include "tests/games/InetGameHost.h"
#include "tests/net/ServerProgram.h"

#include <gtest/gtest.h>

namespace korvella::testing
{
namespace
{

using B = TVpokerButton;

// The quiet host over the client's own connection, counting the balances the server stated.
class TVpokerInetHost final : public TInetHost<TNullGameHost>
{
public:
    using TInetHost::TInetHost;
    Amount GetAccount() override
    {
        const Amount amount = Inet().GetAccount();
        if (!Inet().ReplyLost())
            ++Settled;
        return amount;
    }

    int Settled = 0;
};

enum class TForm { Dealt, WinWaiting, DoubleWaiting };

class VpokerResumeTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.AddAccount("ann", "pw-ann", "1000.00"));
        ASSERT_TRUE(server.Start()) << server.Output();
        inet = LoopbackInet(server.Port(), server.CaFile());
        host.Screen = &screen;
        host.BackgroundSurface = &background;
        host.Online = true;
        host.Pictures = VpokerPictures();
        machine = std::make_unique<TVpoker>(host);
    }

    void TearDown() override
    {
        machine.reset();
        inet.reset();
    }

    Amount LogIn() { return LogInAsTheLoginPage(*inet, "ann"); }

    void Enter()
    {
        host.Money = LogIn();
        machine->StartVideoPoker();
        ASSERT_TRUE(machine->Entered());
    }

    // Plays hands until the machine stands in `form`; false when no hand got there.
    bool PlayUntil(TForm form)
    {
        const int left = host.ReturnedToTitle;
        for (int hand = 0; hand < 200 && host.ReturnedToTitle == left; ++hand) {
            if (machine->WinPending())
                Click(*machine, B::Deal); // take what an earlier hand left
            Click(*machine, B::Deal);
            if (form == TForm::Dealt)
                return machine->HandState() == 1;
            Click(*machine, B::Deal);
            if (!machine->WinPending())
                continue;
            if (form == TForm::DoubleWaiting)
                Click(*machine, B::Double);
            return true;
        }
        return false;
    }

    struct TSnapshot {
        std::array<TVpokerSlot, kVpokerCards> Hand;
        int BetIndex;
        int HandState;
        bool DoubleActive;
        Amount Win;
    };
    TSnapshot Snapshot() const
    {
        return {machine->Hand(), machine->BetIndex(), machine->HandState(), machine->DoubleActive(),
            machine->Win()};
    }

    void Restart()
    {
        ASSERT_TRUE(GetParam() ? server.Kill() : server.Stop());
        ASSERT_TRUE(PumpUntil([&] { return inet->State() != InetState::Connected; }, 10s));
    }

    platform::Surface screen {800, 600};
    platform::Surface background {800, 600};
    ServerProgram server {KORVELLA_SERVER_PROGRAM};
    std::unique_ptr<TInet> inet;
    TVpokerInetHost host {inet};
    std::unique_ptr<TVpoker> machine;
};

INSTANTIATE_TEST_SUITE_P(Drops, VpokerResumeTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& drop) { return drop.param ? "Killed" : "Stopped"; });

TEST_P(VpokerResumeTest, EachFormOfAnUnfinishedHandIsResumedAndFinishedAsStored)
{
    inet->ConnectNow();
    Enter();
    for (const TForm form : {TForm::Dealt, TForm::WinWaiting, TForm::DoubleWaiting}) {
        SCOPED_TRACE(static_cast<int>(form));
        ASSERT_TRUE(PlayUntil(form)) << "no hand reached the form";
        const TSnapshot before = Snapshot();

        // The server goes away: the next press finds no one, and the machine is left for the title.
        Restart();
        const int left = host.ReturnedToTitle;
        Click(*machine, form == TForm::DoubleWaiting ? B::Card2 : B::Deal);
        EXPECT_EQ(host.ReturnedToTitle, left + 1);
        EXPECT_FALSE(machine->Entered());

        // Back on the same data folder: the hand comes back as it stood.
        ASSERT_TRUE(server.Start()) << server.Output();
        inet->SetPort(server.Port());
        Enter();
        const TSnapshot after = Snapshot();
        EXPECT_EQ(after.BetIndex, before.BetIndex);
        EXPECT_EQ(after.HandState, before.HandState);
        EXPECT_EQ(after.DoubleActive, before.DoubleActive);
        EXPECT_EQ(after.Win, before.Win);
        for (std::size_t i = 0; i < before.Hand.size(); ++i) {
            EXPECT_EQ(after.Hand[i].FaceDown, before.Hand[i].FaceDown) << i;
            if (!before.Hand[i].FaceDown) {
                EXPECT_EQ(after.Hand[i].Card, before.Hand[i].Card) << i;
            }
        }

        // Finished from here, the machine ends on the server's balance.
        if (form == TForm::DoubleWaiting)
            Click(*machine, B::Card2);
        else if (form == TForm::Dealt)
            Click(*machine, B::Deal);
        if (machine->WinPending())
            Click(*machine, B::Deal);
        ASSERT_EQ(host.ReturnedToTitle, left + 1) << "the resumed hand left the machine";
        const Amount shown = host.Money;
        EXPECT_EQ(inet->GetAccount(), shown);
    }
}

} // namespace
} // namespace korvella::testing
