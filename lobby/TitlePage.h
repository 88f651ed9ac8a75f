// What every page of the title's content area offers the title: news, login, games chooser,
// cashier, options and help all plug in through this.
#pragma once

namespace korvella
{

class TDXScene;
class TDXImageList;

class TTitlePage
{
public:
    virtual ~TTitlePage() = default;
    // Creates the page's scene and controls inside the title's scene, from its pictures.
    virtual void Build(TDXScene& titleScene, TDXImageList& images) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Takes the page's texts again from the language tables.
    virtual void Translate() = 0;
};

} // namespace korvella
