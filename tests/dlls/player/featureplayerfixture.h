// FeaturePlayerTest: a player in client slot 1 standing at the origin of a level
// with a floor and a wall 100 units ahead along +x, whose item, flashlight and
// strip calls are recorded; with readers for the user and entity messages and
// the temporary entities sent since the test began.
#pragma once

#include "../entities/leveltracefixture.h"
#include "commandplayerfixture.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "game_shared/usermessages.h"

#include <string>
#include <vector>

class CFeatureTestPlayer : public CBasePlayer
{
public:
	CLASS_ALIASES(CFeatureTestPlayer, CBasePlayer);
	bool FlashlightIsOn() override { return m_bFlashlight; }
	void FlashlightTurnOn() override { m_bFlashlight = true; }
	void FlashlightTurnOff() override { m_bFlashlight = false; }
	CBaseEntity *GiveNamedItem(const char *pszName, int) override
	{
		m_Given.push_back(pszName);
		return nullptr;
	}
	void RemoveAllItems(bool bRemoveSuit) override { m_Strips.push_back(bRemoveSuit); }
	bool m_bFlashlight = false;
	std::vector<std::string> m_Given;
	std::vector<bool> m_Strips;
};

class FeaturePlayerTest : public LevelTraceTest
{
protected:
	static constexpr float EYE_HEIGHT = 64.0f;

	void SetUp() override
	{
		LevelTraceTest::SetUp();
		LoadLevel("features", "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -16 ) ( 1024 1024 0 ) }\n"
							  "  { box ( 100 -1024 0 ) ( 132 1024 512 ) } }\n");
		m_Globals.m_flCurTime = 20.0f;
		m_Globals.m_flFrameTime = 0.015f;
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().SetGlobals(&m_Globals);
		EngineServer().Messages().TakeQueue();
		m_nTempEntsBefore = EngineServer().TempEntityLog().Entries().size();
		EngineServer().Clients().Connect("player1", false);
		m_pPlayer = static_cast<CFeatureTestPlayer *>(CreateEntityByName("test_feature_player", 1));
		m_pPlayer->SetAbsOrigin(Vector(0.0f, 0.0f, 0.0f));
		m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, EYE_HEIGHT));
		m_pPlayer->AddFlag(FL_GROUNDED);
		m_pPlayer->pl.v_angle = QAngle(0.0f, 0.0f, 0.0f);
	}
	void TearDown() override
	{
		EngineServer().Messages().TakeQueue();
		EngineServer().SetGlobals(nullptr);
		EngineServer().SetMaxClients(1);
		LevelTraceTest::TearDown();
	}

	// Looks along the yaw, level.
	void Face(float yaw) { m_pPlayer->pl.v_angle = QAngle(0.0f, yaw, 0.0f); }

	// The user messages of that name sent since the last call, their bodies.
	std::vector<std::vector<uint8_t>> Messages(const char *pszName)
	{
		const int number = UserMessages().LookupUserMessage(pszName);
		std::vector<std::vector<uint8_t>> bodies;
		for (const ServerMessage_t &message : EngineServer().Messages().TakeQueue())
		{
			if (!message.m_bEntityMessage && message.m_nTarget == number)
				bodies.push_back(message.m_Data);
		}
		return bodies;
	}
	// The entity messages to the entity of that index sent since the last call.
	std::vector<std::vector<uint8_t>> EntityMessages(int entityIndex)
	{
		std::vector<std::vector<uint8_t>> bodies;
		for (const ServerMessage_t &message : EngineServer().Messages().TakeQueue())
		{
			if (message.m_bEntityMessage && message.m_nTarget == entityIndex)
				bodies.push_back(message.m_Data);
		}
		return bodies;
	}
	// The temporary entities of the table sent since the test began, as decoded values.
	std::vector<std::vector<std::string>> TempEntities(const char *pszTable) const
	{
		std::vector<std::vector<std::string>> found;
		const auto &log = EngineServer().TempEntityLog().Entries();
		for (size_t i = m_nTempEntsBefore; i < log.size(); ++i)
		{
			if (log[i].m_Table == pszTable)
				found.push_back(log[i].m_Values);
		}
		return found;
	}
	// How many live entities of the class there are.
	static int CountOf(const char *pszClassName)
	{
		int count = 0;
		for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, pszClassName); pEntity;
			 pEntity = gEntList.FindEntityByClassname(pEntity, pszClassName))
		{
			if (!pEntity->IsMarkedForDeletion())
				++count;
		}
		return count;
	}

	CFeatureTestPlayer *m_pPlayer = nullptr;
	size_t m_nTempEntsBefore = 0;
};
