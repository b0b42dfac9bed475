// PlayerTest: the entity framework with players in the client slots and the
// host's recorded user messages read back byte by byte.
#pragma once

#include "entitytestfixture.h"

#include "dlls/player/baseplayer.h"
#include "game_shared/usermessages.h"
#include "engine/services/servermessages.h"

#include <bit>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// A player whose network-client and bot answers a test can change.
class CUtilTestPlayer : public CBasePlayer
{
public:
	bool IsNetClient() const override { return m_bNetClient; }
	bool IsFakeClient() const override { return m_bFake; }
	bool m_bNetClient = true;
	bool m_bFake = false;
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

	// Connects count clients, named "player1" and on, with a player in each slot.
	void AddPlayers(int count)
	{
		m_Globals.m_nMaxClients = count;
		EngineServer().SetMaxClients(count);
		for (int index = 1; index <= count; ++index)
		{
			std::string name = "player" + std::to_string(index);
			EngineServer().Clients().Connect(name.c_str(), false);
			auto *pPlayer = static_cast<CUtilTestPlayer *>(CreateEntityByName("test_util_player", index));
			pPlayer->SetPlayerName(name.c_str());
			pPlayer->AddFlag(FL_GROUNDED);
			m_Players.push_back(pPlayer);
		}
	}

	std::deque<ServerMessage_t> TakeMessages() { return EngineServer().Messages().TakeQueue(); }

	std::vector<CUtilTestPlayer *> m_Players;
};
