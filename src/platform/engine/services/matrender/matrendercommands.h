// The host's commands of the render context: "mat_restore" runs the
// callbacks registered for a restore of the material system's device.
#pragma once

class CHostConsole;

void RegisterMatRenderCommands(CHostConsole &console);
