// PlayerTest: the entity framework with players in the client slots and the
// host's recorded user messages read back byte by byte.
#pragma once

#include "entitytestfixture.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/gameinterface/usermessages.h"
#include "engine/services/servermessages.h"

#include <bit>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A player as the helpers see one: a network client with a position and flags.
class CUtilTestPlayer : public CPointEntity
{
public:
	bool IsPlayer() const override { return true; }
	bool IsNetClient() const override { return m_bNetClient; }
	bool m_bNetClient = true;
};

// The bytes a message body should hold, built field by field.
class CMessageBytes
{
public:
	CMessageBytes &Byte(int value)
	{
		m_Bytes.push_back(static_cast<uint8_t>(value));
		return *this;
	}
	CMessageBytes &Short(int value) { return Byte(value & 0xFF).Byte((value >> 8) & 0xFF); }
	CMessageBytes &Float(float value)
	{
		uint32_t bits = std::bit_cast<uint32_t>(value);
		for (int i = 0; i < 4; ++i)
			Byte((bits >> (8 * i)) & 0xFF);
		return *this;
	}
	CMessageBytes &String(const std::string &text)
	{
		for (char c : text)
			Byte(static_cast<uint8_t>(c));
		return Byte(0);
	}
	const std::vector<uint8_t> &Bytes() const { return m_Bytes; }

private:
	std::vector<uint8_t> m_Bytes;
};

class PlayerTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		EngineServer().Messages().TakeQueue();
	}
	void TearDown() override
	{
		EngineServer().Messages().TakeQueue();
		EngineServer().SetMaxClients(1);
		EntityTest::TearDown();
	}

	// Fills client slots 1 .. count with players.
	void AddPlayers(int count)
	{
		m_Globals.m_nMaxClients = count;
		EngineServer().SetMaxClients(count);
		for (int index = 1; index <= count; ++index)
		{
			auto *pPlayer = static_cast<CUtilTestPlayer *>(CreateEntityByName("test_util_player", index));
			pPlayer->AddFlag(FL_ONGROUND);
			m_Players.push_back(pPlayer);
		}
	}

	std::deque<ServerMessage_t> TakeMessages() { return EngineServer().Messages().TakeQueue(); }

	std::vector<CUtilTestPlayer *> m_Players;
};
