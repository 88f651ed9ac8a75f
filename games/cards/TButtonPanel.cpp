// Drawing and hit testing of a button panel.
#include "games/cards/TButtonPanel.h"

#include "archive/names/TableEntries.h"

#include <utility>

namespace korvella
{

using platform::Bitmap32;
using platform::Surface;

namespace
{

Surface Keyed(const Bitmap32& picture)
{
    // Colour key 0 makes black pixels transparent when the surface is drawn keyed.
    Surface surface = picture.ToSurface();
    surface.SetColorKey(0);
    return surface;
}

} // namespace

TButtonPanel::TButtonPanel(const TButtonPanelLayout& layout)
    : layout_(layout)
    , states_(layout.Buttons)
{
}

std::string TButtonPanel::Load(const std::function<platform::DecodeResult(std::string_view)>& readPicture)
{
    std::string errors;
    // Every picture is attempted even after a failure, so the returned text lists all failures,
    // one per line.
    auto read = [&](const std::string& entry) {
        platform::DecodeResult result = readPicture(entry);
        if (!result) {
            errors += result.ErrorMessage().empty() ? entry + ": cannot be read" : result.ErrorMessage();
            errors += '\n';
            return Bitmap32();
        }
        return std::move(result).Value();
    };
    Bitmap32 hitMap = read(std::string(layout_.HitMap));
    std::vector<Bitmap32> hover;
    std::vector<Bitmap32> enabled;
    for (int n = 1; n <= layout_.Buttons; ++n) {
        hover.push_back(read(TableButtonPicture(layout_.PicturePrefix, n, true)));
        enabled.push_back(read(TableButtonPicture(layout_.PicturePrefix, n, false)));
    }
    // On any failure the current pictures are freed and none are installed; pictures are installed
    // only when all of them were read.
    if (!errors.empty()) {
        Free();
        return errors;
    }
    SetPictures(std::move(hitMap), hover, enabled);
    return {};
}

// Replaces any earlier pictures; the vector sizes are taken as given and are not checked against
// the layout.
void TButtonPanel::SetPictures(
    Bitmap32 hitMap, const std::vector<Bitmap32>& hover, const std::vector<Bitmap32>& enabled)
{
    hitMap_ = std::move(hitMap);
    hover_.clear();
    enabled_.clear();
    for (const Bitmap32& picture : hover)
        hover_.push_back(Keyed(picture));
    for (const Bitmap32& picture : enabled)
        enabled_.push_back(Keyed(picture));
}

void TButtonPanel::Free()
{
    hitMap_ = Bitmap32();
    hover_.clear();
    enabled_.clear();
}

int TButtonPanel::ButtonAt(int x, int y) const
{
    return ButtonAtPoint(PixelsOf(hitMap_), layout_.HitOrigin, layout_.ProbePoints, x, y);
}

bool TButtonPanel::HoverButtons(int x, int y, Surface& screen, const Surface& background)
{
    // The panel is redrawn only when Hover reports that the hot button changed.
    if (!states_.Hover(ButtonAt(x, y)))
        return false;
    DrawButtons(screen, background);
    return true;
}

platform::Rect TButtonPanel::PanelRect() const
{
    // With no pictures loaded the panel rectangle has zero size.
    const int width = hover_.empty() ? 0 : hover_.front().Width();
    const int height = hover_.empty() ? 0 : hover_.front().Height();
    return platform::Bounds(layout_.DrawOrigin.X, layout_.DrawOrigin.Y, width, height);
}

void TButtonPanel::DrawButtons(Surface& screen, const Surface& background) const
{
    // The background goes in first so the keyed pictures land on a clean area; the hover picture
    // is drawn last, over its enabled one.
    screen.CopyRect(PanelRect(), background);
    const TPoint at = layout_.DrawOrigin;
    for (int n = 1; n <= static_cast<int>(enabled_.size()); ++n) {
        if (states_.Enabled(n))
            screen.Draw(at.X, at.Y, enabled_[static_cast<std::size_t>(n - 1)], true);
    }
    const int hot = states_.HotButton();
    // The size check keeps a hot index beyond the loaded hover pictures from reading past hover_.
    if (states_.Enabled(hot) && hot <= static_cast<int>(hover_.size()))
        screen.Draw(at.X, at.Y, hover_[static_cast<std::size_t>(hot - 1)], true);
}

} // namespace korvella
