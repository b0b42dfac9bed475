// PredictionKey: the 32-bit key that pairs an entity the server creates during
// a player's user command with the copy that player's client predicted: player,
// command, creating code (a hash of class, source module and line) and how many
// such entities that code made in the command.
#pragma once

#include <cstdint>

// CRC-32 of the lower-cased class name, the lower-cased module name and the
// line's four bytes in little-endian order.
uint32_t PredictionKeyHash(const char *pszClassName, const char *pszModuleName, int line);

class PredictionKey
{
public:
	bool IsSet() const { return m_uValue != 0; }

	int PlayerNumber() const { return Field(PLAYER_SHIFT, PLAYER_BITS); }
	void SetPlayerNumber(int player) { SetField(PLAYER_SHIFT, PLAYER_BITS, player); }
	int CommandNumber() const { return Field(COMMAND_SHIFT, COMMAND_BITS); }
	// Keeps the low 10 bits.
	void SetCommandNumber(int command) { SetField(COMMAND_SHIFT, COMMAND_BITS, command); }
	int HashBits() const { return Field(HASH_SHIFT, HASH_BITS); }
	int InstanceNumber() const { return Field(INSTANCE_SHIFT, INSTANCE_BITS); }
	// Keeps the low 4 bits.
	void SetInstanceNumber(int instance) { SetField(INSTANCE_SHIFT, INSTANCE_BITS, instance); }
	bool IsAcknowledged() const { return Field(ACK_SHIFT, ACK_BITS) != 0; }
	void MarkAcknowledged(bool acknowledged) { SetField(ACK_SHIFT, ACK_BITS, acknowledged ? 1 : 0); }

	uint32_t Packed() const { return m_uValue; }
	void SetPacked(uint32_t value) { m_uValue = value; }

	// Equal in every bit but the acknowledged one.
	bool SameAs(const PredictionKey &other) const { return (m_uValue >> 1) == (other.m_uValue >> 1); }
	bool operator==(const PredictionKey &other) const { return SameAs(other); }

	// Player, command and hash of the creating code, and the next instance of that
	// hash within the command.
	void Assign(int player, int command, const char *pszClassName, const char *pszModuleName, int line);

	// "pl(%i) cmd(%i) hash(%i) inst(%i) ack(%s)" in one static buffer the next call overwrites.
	const char *Text() const;

	// Starts the per-command instance counters afresh.
	static void ResetCommandCounters();

private:
	static constexpr int ACK_SHIFT = 0, ACK_BITS = 1;
	static constexpr int PLAYER_SHIFT = 1, PLAYER_BITS = 5;
	static constexpr int COMMAND_SHIFT = 6, COMMAND_BITS = 10;
	static constexpr int HASH_SHIFT = 16, HASH_BITS = 12;
	static constexpr int INSTANCE_SHIFT = 28, INSTANCE_BITS = 4;

	int Field(int shift, int bits) const { return static_cast<int>((m_uValue >> shift) & ((1u << bits) - 1u)); }
	void SetField(int shift, int bits, int value)
	{
		uint32_t mask = ((1u << bits) - 1u) << shift;
		m_uValue = (m_uValue & ~mask) | ((static_cast<uint32_t>(value) << shift) & mask);
	}

	uint32_t m_uValue = 0;
};
