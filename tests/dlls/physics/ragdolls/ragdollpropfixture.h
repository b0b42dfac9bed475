// RagdollPropTest: ragdoll props over the physics game system and a level of
// the host's, with the sample four-bone ragdoll "models/test/ragdoll4.mdl"
// copied into a game directory of the test's own.
#pragma once

#include "../physicshookfixture.h"

#include "dlls/physics/ragdolls/ragdollprop.h"
#include "engine/level/hostlevel.h"
#include "ostrum0/dbg.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

class RagdollPropTest : public PhysicsHookTest
{
protected:
	static constexpr const char *SAMPLE_MODEL = "models/test/ragdoll4.mdl";
	static constexpr int SAMPLE_ELEMENTS = 4;

	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		HostLevel().SetFileSystem(m_FileSystem.Get());
		PhysicsGameSystem().LevelInitPostEntity();
		m_nDeveloperLevel = GetDeveloperLevel();
		const std::filesystem::path target = m_FileSystem.GameDir() / SAMPLE_MODEL;
		std::filesystem::create_directories(target.parent_path());
		std::filesystem::copy_file(std::filesystem::path(VANTIRA_GAME_DIR) / SAMPLE_MODEL, target,
								   std::filesystem::copy_options::overwrite_existing);
	}
	void TearDown() override
	{
		SetDeveloperLevel(m_nDeveloperLevel);
		PhysicsHookTest::TearDown();
		HostLevel().SetFileSystem(nullptr);
	}

	// A "prop_ragdoll" of the sample model at the place, with further keys.
	CRagdollProp *SpawnSample(const char *pszOrigin, EntityKeys extraKeys = {})
	{
		CBaseEntity *pEntity = CreateEntityByName("prop_ragdoll");
		if (!pEntity)
			return nullptr;
		pEntity->KeyValue("model", SAMPLE_MODEL);
		pEntity->KeyValue("origin", pszOrigin);
		for (const auto &[pszKey, pszValue] : extraKeys)
			pEntity->KeyValue(pszKey, pszValue);
		DispatchSpawn(pEntity);
		return dynamic_cast<CRagdollProp *>(pEntity);
	}
	static Vector ElementOrigin(const CRagdollProp &ragdoll, int element)
	{
		return Origin(ragdoll.GetRagdoll().list[element].pObject);
	}
	static QAngle ElementAngles(const CRagdollProp &ragdoll, int element)
	{
		QAngle angles;
		ragdoll.GetRagdoll().list[element].pObject->GetPosition(nullptr, &angles);
		return angles;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	int m_nDeveloperLevel = 0;
};
