// The host's console commands about entity networking: "dump_sendtable CLASS"
// prints a server class's flattened send table, "dump_entity INDEX" encodes an
// entity's networked values as the engine sends them and prints them read back.
#pragma once

#include <functional>

class CHostConsole;
class ClassTableRegistration;

// The head of the running server's class list; null while no server runs.
using ServerClassSource = std::function<ClassTableRegistration *()>;

void RegisterNetworkCommands(CHostConsole &console, ServerClassSource serverClasses);
