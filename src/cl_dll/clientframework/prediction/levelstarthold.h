// The hold at the start of a new game as prediction runs it: the server keeps
// the player still for the level's first 3 seconds unless "developer" is on,
// running its commands without movement, buttons or impulse (view angles
// stay). Prediction runs each command as the server will: held when the
// server time it runs at falls in the hold.
#pragma once

class CUserCmd;

// The seconds of a new game the server holds the player still.
constexpr float LEVEL_START_HOLD_SECONDS = 3.0f;

// Whether the server holds a command it runs at that server time: the engine's
// "developer" is 0 and the level was started as a new game. Without the
// engine's console nothing is held.
bool IsHeldAtLevelStart(float flServerTime);
// The server time a command runs at: the server ran the acknowledged one in
// the tick of the newest packet and runs one command a tick after it.
float ServerTimeOfCommand(int commandNumber, int acknowledgedCommand, int packetTick);
// Takes the movement, buttons and impulse out of a held command.
void HoldCommand(CUserCmd &command);
