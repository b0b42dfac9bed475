// The host's console commands about entity networking: "dump_sendtable CLASS"
// prints a server class's flattened send table, "dump_entity INDEX" encodes an
// entity's networked values as the engine sends them and prints them read back.
#pragma once

#include <functional>

class CHostConsole;
class ClassTableRegistration;
class IServerNetworkable;

// The head of the running server's class list; null while no server runs.
using ServerClassSource = std::function<ClassTableRegistration *()>;

void RegisterNetworkCommands(CHostConsole &console, ServerClassSource serverClasses);
// The entity of an edict index with a server class, a send table and an object
// to read; null for anything else.
IServerNetworkable *NetworkedEntityOfEdict(int index);
