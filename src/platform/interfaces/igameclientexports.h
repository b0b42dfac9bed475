// IGameClientExports, "GameClientExports001": what the client library exports
// to the engine beside its main interface: muting players' game voice.
#pragma once

#define GAMECLIENTEXPORTS_INTERFACE_VERSION "GameClientExports001"

class IGameClientExports
{
public:
	virtual ~IGameClientExports() = default;
	virtual bool IsPlayerGameVoiceMuted(int playerIndex) = 0;
	virtual void MutePlayerGameVoice(int playerIndex) = 0;
	virtual void UnmutePlayerGameVoice(int playerIndex) = 0;
};
