// The text a message box shows: our texts break lines the Windows way (a lone CR, or CR LF), while
// SDL's boxes and the terminal break them at LF only and draw or act on a stray CR.
#pragma once

#include <string>
#include <string_view>

namespace korvella::platform
{

std::string MessageBoxLines(std::string_view text);

} // namespace korvella::platform
