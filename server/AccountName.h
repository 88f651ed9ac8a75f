// Account names: one encoding on the wire, one form in the store, so a name is always the same name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvella
{

// On the wire (the login line, the "uname" reply) texts are Windows-1251, the code page the client types
// in. In the store and the log, names are UTF-8 in Unicode's composed form (NFC): "й" typed as one character
// and as "и" with a combining breve are one name, and no two accounts can be told apart only by how their
// names were typed.

// The stored form of a UTF-8 name or password (an operator's command line); nothing when the text is not
// UTF-8 or holds a character the client cannot type.
std::optional<std::string> StoredTextFromUtf8(std::string_view utf8);

// The stored form of a Windows-1251 text from the wire; nothing when it holds the code page's unassigned
// byte. Also used for passwords, so a password set on the command line matches the one the client types.
std::optional<std::string> StoredTextFromWire(std::string_view cp1251);

// A stored name as the client reads it.
std::string WireText(std::string_view stored);

} // namespace korvella
