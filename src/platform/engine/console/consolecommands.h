// The console's own commands: "echo", "exec", "find", "cvarlist", "cmdlist",
// "help", "quit" and "exit".
#pragma once

class CCvarService;

void RegisterConsoleCommands(CCvarService &console);
