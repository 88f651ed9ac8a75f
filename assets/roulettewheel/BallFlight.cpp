// A small rigid-ball simulation in millisecond steps over the wheel's profile.
#include "assets/roulettewheel/BallFlight.h"

#include "games/machines/roulette/RouletteRules.h"
#include "games/machines/roulette/RouletteWheelModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>

namespace korvella
{

namespace
{

using namespace wheel;

constexpr double kStep = 0.001; // seconds
constexpr int kStepsPerFrame = kTrackFrameMs;
constexpr double kGravity = 343.0; // scene units (about 2.9 cm) per second squared
constexpr double kTwoPi = 2 * std::numbers::pi;

struct TVec {
    double X = 0;
    double Z = 0;
};

TVec Turned(TVec p, double radians)
{
    // As the scene turns objects: anticlockwise seen from above, +x towards -z.
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {p.X * c + p.Z * s, -p.X * s + p.Z * c};
}

double Radius(TVec p)
{
    return std::hypot(p.X, p.Z);
}

// Unit vectors at a point: outwards, and along the anticlockwise turn.
TVec Outward(TVec p)
{
    const double r = std::max(Radius(p), 1e-9);
    return {p.X / r, p.Z / r};
}
TVec Anticlockwise(TVec p)
{
    const TVec out = Outward(p);
    return {out.Z, -out.X};
}

double Dot(TVec a, TVec b)
{
    return a.X * b.X + a.Z * b.Z;
}

enum class TPhase { Rim, Apron, Rotor, Resting };

class TSpin
{
public:
    explicit TSpin(std::uint32_t seed)
        : random_(seed)
    {
        const double rimRadius = kRimInner - kBallRadius;
        const double start = Uniform(0, kTwoPi);
        ball_ = {rimRadius * std::cos(start), -rimRadius * std::sin(start)};
        // The ball goes clockwise, against the rotor.
        const double speed = Uniform(1.45, 1.75) * kTwoPi * rimRadius;
        const TVec along = Anticlockwise(ball_);
        velocity_ = {-along.X * speed, -along.Z * speed};
        rotorAngle_ = Uniform(0, kTwoPi);
        rotorSpeed_ = Uniform(0.22, 0.3) * kTwoPi;
    }

    TBallFlight Run()
    {
        TBallFlight flight;
        int restFrames = 0;
        int lastDropFrame = -10;
        while (flight.Frames.size() < static_cast<std::size_t>(kMaxTrackFrames)) {
            sound_ = kNoSound;
            for (int i = 0; i < kStepsPerFrame; ++i)
                Step();
            const int frame = static_cast<int>(flight.Frames.size());
            // The rolling sounds last three seconds: they are started again while the ball runs.
            if (frame == 0)
                Hear(1);
            else if (phase_ == TPhase::Rim && frame % 100 == 0)
                Hear(RimSpeed() > 1.05 ? 1 : 2);
            if (IsDrop(sound_) && frame - lastDropFrame < 3)
                sound_ = kNoSound; // a rattle is heard, not every touch of it
            if (IsDrop(sound_))
                lastDropFrame = frame;
            flight.Frames.push_back(Record());
            if (phase_ == TPhase::Resting && ++restFrames > 60)
                break;
        }
        flight.RestingNumber = phase_ == TPhase::Resting ? RestingNumber() : -1;
        return flight;
    }

private:
    static bool IsDrop(std::uint8_t code) { return code >= 4 && code <= 6; }

    // One sound a frame: stopping the roll matters most, then rolling, then the knocks.
    void Hear(std::uint8_t code)
    {
        const auto rank = [](std::uint8_t c) { return c == kNoSound ? -1 : c == 0 ? 3 : IsDrop(c) ? 1 : 2; };
        if (rank(code) > rank(sound_))
            sound_ = code;
    }

    double Uniform(double low, double high)
    {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }

    // Revolutions per second round the wheel's centre, whichever way.
    double RimSpeed() const
    {
        return std::abs(Dot(velocity_, Anticlockwise(ball_))) / (kTwoPi * std::max(Radius(ball_), 1.0));
    }

    void Step()
    {
        rotorSpeed_ *= 1.0 - 0.012 * kStep; // the rotor coasts for a long time
        rotorAngle_ += rotorSpeed_ * kStep;
        switch (phase_) {
        case TPhase::Rim:
            RimStep();
            break;
        case TPhase::Apron:
            ApronStep();
            break;
        case TPhase::Rotor:
            RotorStep();
            break;
        case TPhase::Resting:
            break;
        }
        FallStep();
    }

    // Pressed against the wall while the turn is fast enough; the track's slope pulls inwards.
    void RimStep()
    {
        const double r = Radius(ball_);
        const double tangential = Dot(velocity_, Anticlockwise(ball_));
        const double slowed
            = tangential - std::copysign((12.0 + 0.0015 * tangential * tangential) * kStep, tangential);
        const double slope = (kTrackOuterHeight - kTrackInnerHeight) / (kRimInner - kTrackInner);
        const TVec along = Anticlockwise(ball_);
        velocity_ = {along.X * slowed, along.Z * slowed};
        ball_ = Turned(ball_, slowed / r * kStep);
        if (slowed * slowed / r < kGravity * slope) {
            phase_ = TPhase::Apron;
            Hear(3);
        }
    }

    void ApronStep()
    {
        const double r = Radius(ball_);
        const TVec out = Outward(ball_);
        const double slope = (SurfaceHeight(r + 0.05) - SurfaceHeight(r - 0.05)) / 0.1;
        const double inward = kGravity * slope / std::sqrt(1 + slope * slope);
        velocity_.X -= out.X * inward * kStep;
        velocity_.Z -= out.Z * inward * kStep;
        // Rolling loses speed; a sideways slide loses more, which settles the spiral.
        const double radial = Dot(velocity_, out);
        velocity_.X -= out.X * radial * 1.6 * kStep;
        velocity_.Z -= out.Z * radial * 1.6 * kStep;
        velocity_.X *= 1.0 - 0.18 * kStep;
        velocity_.Z *= 1.0 - 0.18 * kStep;
        Move();
        if (Radius(ball_) > kRimInner - kBallRadius)
            BounceOffWall(kRimInner - kBallRadius, 0.3);
        HitDeflectors();
        if (Radius(ball_) < kApronInner)
            EnterRotor();
    }

    void Move()
    {
        ball_.X += velocity_.X * kStep;
        ball_.Z += velocity_.Z * kStep;
    }

    // Keeps the ball inside (or outside) a circle, taking back part of its radial speed.
    void BounceOffWall(double wallRadius, double restitution)
    {
        const TVec out = Outward(ball_);
        const double radial = Dot(velocity_, out);
        ball_ = {out.X * wallRadius, out.Z * wallRadius};
        velocity_.X -= out.X * radial * (1 + restitution);
        velocity_.Z -= out.Z * radial * (1 + restitution);
    }

    void HitDeflectors()
    {
        for (const TDeflector& deflector : Deflectors()) {
            const double angle = deflector.Angle * std::numbers::pi / 180;
            const TVec centre {kDeflectorRadius * std::cos(angle), -kDeflectorRadius * std::sin(angle)};
            const double reach = kBallRadius + std::max(deflector.AlongPath, deflector.AcrossPath) * 0.8;
            const TVec apart {ball_.X - centre.X, ball_.Z - centre.Z};
            const double distance = Radius(apart);
            if (distance >= reach)
                continue;
            const TVec normal = Outward(apart);
            const double into = Dot(velocity_, normal);
            ball_ = {centre.X + normal.X * reach, centre.Z + normal.Z * reach};
            if (into >= 0)
                continue;
            const double restitution = Uniform(0.35, 0.6);
            velocity_.X -= normal.X * into * (1 + restitution);
            velocity_.Z -= normal.Z * into * (1 + restitution);
            velocity_.X *= 0.85;
            velocity_.Z *= 0.85;
            hopSpeed_ = std::max(hopSpeed_, -into * Uniform(0.15, 0.3));
            Hear(4);
        }
    }

    // From the apron's foot on, the ball is followed in the rotor's own frame, where the frets
    // stand still: its position and velocity are taken relative to the turning rotor.
    void EnterRotor()
    {
        phase_ = TPhase::Rotor;
        const TVec along = Anticlockwise(ball_);
        velocity_.X -= along.X * rotorSpeed_ * Radius(ball_);
        velocity_.Z -= along.Z * rotorSpeed_ * Radius(ball_);
        ball_ = Turned(ball_, -rotorAngle_);
        velocity_ = Turned(velocity_, -rotorAngle_);
    }

    void RotorStep()
    {
        const double r = Radius(ball_);
        const TVec out = Outward(ball_);
        const double slope = (SurfaceHeight(r + 0.05) - SurfaceHeight(r - 0.05)) / 0.1;
        double outward = rotorSpeed_ * rotorSpeed_ * r; // the turning frame throws outwards
        if (r > kNumbersInner)
            outward -= kGravity * slope / std::sqrt(1 + slope * slope);
        velocity_.X += out.X * outward * kStep;
        velocity_.Z += out.Z * outward * kStep;
        const double grip = hop_ > 0 ? 0.2 : (r < kNumbersInner ? 2.2 : 0.9);
        velocity_.X *= 1.0 - grip * kStep;
        velocity_.Z *= 1.0 - grip * kStep;
        Move();
        if (Radius(ball_) < kNumbersInner) {
            if (!inPockets_) {
                inPockets_ = true;
                pocket_ = PocketAtAngle(AngleOf(ball_.X, ball_.Z));
                Hear(0);
                hop_ += kNumbersInnerHeight - kPocketFloorHeight;
            }
            if (Radius(ball_) > kNumbersInner - kBallRadius)
                BounceOffWall(kNumbersInner - kBallRadius, 0.25);
            if (Radius(ball_) < kPocketsInner + kBallRadius)
                BounceOffWall(kPocketsInner + kBallRadius, 0.35);
            HitFrets();
        } else if (Radius(ball_) > kApronInner) {
            BounceOffWall(kApronInner, 0.3); // the apron's foot is a step up
        }
        if (inPockets_ && hop_ <= 0 && Radius(velocity_) < 0.6)
            phase_ = TPhase::Resting;
    }

    // Frets stop the ball along the circle; a fast or flying ball goes over into the next pocket.
    void HitFrets()
    {
        const double r = Radius(ball_);
        const double centre = PocketCentreAngle(pocket_);
        const double offset
            = std::remainder(AngleOf(ball_.X, ball_.Z) - centre, 360.0) * std::numbers::pi / 180 * r;
        const double room = r * kPocketDegrees / 2 * std::numbers::pi / 180 - kFretHalfWidth - kBallRadius;
        if (std::abs(offset) <= room)
            return;
        const TVec along = Anticlockwise(ball_);
        const double speed = Dot(velocity_, along);
        if ((offset > 0) != (speed > 0))
            return; // already on its way back from the fret
        if (hop_ > 0.25 || std::abs(speed) > Uniform(9, 17)) {
            // Over the fret, anticlockwise to the position before, clockwise to the one after.
            pocket_ = (pocket_ + (offset > 0 ? kPocketCount - 1 : 1)) % kPocketCount;
            velocity_.X -= along.X * speed * 0.4;
            velocity_.Z -= along.Z * speed * 0.4;
            hopSpeed_ = std::max(hopSpeed_, std::abs(speed) * 0.2);
            Hear(std::abs(speed) > 18 ? 5 : 6);
            return;
        }
        const double restitution = Uniform(0.25, 0.5);
        velocity_.X -= along.X * speed * (1 + restitution);
        velocity_.Z -= along.Z * speed * (1 + restitution);
        const double kick = Uniform(-0.3, 0.3) * std::abs(speed);
        const TVec out = Outward(ball_);
        velocity_.X += out.X * kick;
        velocity_.Z += out.Z * kick;
        const double back
            = (centre + std::copysign(room, offset) / r * 180 / std::numbers::pi) * std::numbers::pi / 180;
        ball_ = {r * std::cos(back), -r * std::sin(back)};
        if (std::abs(speed) > 2) {
            hopSpeed_ = std::max(hopSpeed_, std::abs(speed) * 0.06);
            Hear(std::abs(speed) > 9 ? 5 : 6);
        }
    }

    // Hops: the ball leaves the surface after a knock and falls back under gravity.
    void FallStep()
    {
        if (hopSpeed_ <= 0 && hop_ <= 0)
            return;
        hop_ += hopSpeed_ * kStep;
        hopSpeed_ -= kGravity * kStep;
        if (hop_ <= 0) {
            hop_ = 0;
            hopSpeed_ = hopSpeed_ < -6 ? -hopSpeed_ * 0.3 : 0;
        }
    }

    TTrackFrame Record() const
    {
        const bool onRotor = phase_ == TPhase::Rotor || phase_ == TPhase::Resting;
        const TVec at = onRotor ? Turned(ball_, rotorAngle_) : ball_;
        const double r = Radius(at);
        const double height = SurfaceHeight(r) + kBallRadius + hop_;
        return {static_cast<float>(at.X), static_cast<float>(height), static_cast<float>(at.Z),
            static_cast<float>(rotorAngle_), sound_};
    }

    int RestingNumber() const { return kWheelOrder[static_cast<std::size_t>(pocket_)]; }

    std::mt19937 random_;
    TPhase phase_ = TPhase::Rim;
    TVec ball_;
    TVec velocity_;
    double rotorAngle_ = 0;
    double rotorSpeed_ = 0;
    double hop_ = 0;
    double hopSpeed_ = 0;
    bool inPockets_ = false;
    int pocket_ = 0; // the wheel-order position of the pocket the ball is in, once in one
    std::uint8_t sound_ = kNoSound;
};

} // namespace

TBallFlight SimulateBallFlight(std::uint32_t seed)
{
    return TSpin(seed).Run();
}

TBallFlight FlightEndingIn(int number, std::uint32_t firstSeed)
{
    for (std::uint32_t seed = firstSeed; seed < firstSeed + 5000; ++seed) {
        TBallFlight flight = SimulateBallFlight(seed);
        if (flight.RestingNumber == number)
            return flight;
    }
    throw std::runtime_error("no simulated spin rests in pocket " + std::to_string(number));
}

} // namespace korvella
