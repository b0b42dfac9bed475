// "help": the host's options, then every console command and variable with its
// help text, grouped by who gives it (the host, the server library, the client
// library; variables last); "help NAME" describes one entry.
#pragma once

class CCvarService;

void RegisterHelpCommand(CCvarService &console);
