// Plugs the login and options pages into the title's page slots.
#pragma once

namespace korvella
{

class TInet;
class TTitle;

// Page 2 becomes the login page on `inet` (with the title's version check and page switch),
// page 5 the options page. Both are made when first opened; `inet` must outlive the title.
void InstallLoginAndOptionsPages(TTitle& title, TInet& inet);

} // namespace korvella
