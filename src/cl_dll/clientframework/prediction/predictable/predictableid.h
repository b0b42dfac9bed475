// CPredictableId: the identity of an entity the client creates while it predicts
// a command (a thrown grenade), so the server's copy of the same creation can
// be matched to it: player, command, a hash of the creating code and an
// instance number. The server computes the same word (its PredictionKey).
#pragma once

#include "game_shared/predictionkey.h"

class CPredictableId : public PredictionKey
{
public:
	// Player and command keep their low 5 and 10 bits; the hash is taken from the
	// class name, module name and line; the instance is the next one of that hash
	// in the command. The acknowledged bit is kept.
	void Init(int player, int command, const char *pszClassName, const char *pszModuleName, int line);
	// Run at the start of every predicted command.
	static void ResetInstanceCounters();

	int GetPlayer() const { return PlayerNumber(); }
	void SetPlayer(int player) { SetPlayerNumber(player); }
	int GetCommandNumber() const { return CommandNumber(); }
	void SetCommandNumber(int command) { PredictionKey::SetCommandNumber(command); }
	int GetHash() const { return HashBits(); }
	int GetInstanceNumber() const { return InstanceNumber(); }
	void SetInstanceNumber(int instance) { PredictionKey::SetInstanceNumber(instance); }
	bool GetAcknowledged() const { return IsAcknowledged(); }
	void SetAcknowledged(bool acknowledged) { MarkAcknowledged(acknowledged); }
	int GetRaw() const { return static_cast<int>(Packed()); }
	void SetRaw(int raw) { SetPacked(static_cast<uint32_t>(raw)); }
	bool IsActive() const { return IsSet(); }

	// Player, command, hash and instance equal; the acknowledged bit is ignored.
	bool operator==(const CPredictableId &other) const { return SameAs(other); }
	bool operator!=(const CPredictableId &other) const { return !SameAs(other); }

	// "pl(%i) cmd(%i) hash(%i) inst(%i) ack(%s)", in one buffer the next call reuses.
	const char *Describe() const { return Text(); }
};
