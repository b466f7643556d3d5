#pragma once

#include <QString>

// The first start of the till on a PC with no shop yet: rather than stop, it offers to make an
// empty shop or the demonstration shop in the program folder (as pos-setup does, with the same
// code), or to connect this PC to the shop's server as one of its tills.
namespace FirstStart {

// No server is named (POS_DATABASE, pos.ini) and the program folder holds no pos.mdb.
bool needed();

// A new shop in the program folder; on a failure nothing is left and *error says why.
bool createShop(bool demo, QString* error);

// Connects this PC to a shop on a server: checks the address and the till number (01–99),
// connects, makes sure the database holds a shop, and only then writes both to pos.ini in the
// program folder (keeping its other settings; readable by the owner and the group only, the
// address may carry a password). On a failure pos.ini is unchanged and *error says why.
bool connectServer(const QString& uri, const QString& till, QString* error);

} // namespace FirstStart
