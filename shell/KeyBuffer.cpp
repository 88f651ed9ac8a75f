// The main window's key buffer.
#include "shell/KeyBuffer.h"

namespace korvella
{

bool TKeyBuffer::Type(char key)
{
    if (key >= 'a' && key <= 'z')
        key = static_cast<char>(key - 'a' + 'A');
    if (text_.size() < kCapacity)
        text_.push_back(key);
    return text_.ends_with(kAccessWord);
}

} // namespace korvella
