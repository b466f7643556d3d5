#pragma once

#include <QString>

// Users' passwords as pos.mdb keeps them: a salted, slow hash (PBKDF2 with SHA-256), never the
// password itself, so a copy of the file (a backup on a USB stick) gives no one's password away.
// The stored text is "pbkdf2-sha256$<rounds>$<salt>$<key>", salt and key in Base64.
namespace Passwords {

// A new stored text for `password`, with a salt of its own.
QString hash(const QString& password);

// Whether `password` is the one `stored` was made from. An empty or unreadable stored text
// matches nothing.
bool matches(const QString& password, const QString& stored);

} // namespace Passwords
