// RagdollTest: the physics game system over a level of the host's, with model
// texts written into a game directory of the test's own; ragdolls are built
// from a model's collision text posed in its bind pose at a chosen place.
#pragma once

#include "physicshookfixture.h"

#include "game_shared/physics/physmodelsolid.h"
#include "engine/level/hostlevel.h"
#include "game_shared/physics/ragdoll.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "support/tempgamefilesystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <deque>
#include <vector>

class RagdollTest : public PhysicsHookTest
{
protected:
	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		std::filesystem::create_directories(m_FileSystem.GameDir() / "models" / "test");
		HostLevel().SetFileSystem(m_FileSystem.Get());
		PhysicsGameSystem().LevelInitPostEntity();
		m_nDeveloperLevel = GetDeveloperLevel();
		SetDeveloperLevel(1);
	}
	void TearDown() override
	{
		for (RagdollObjectList &ragdoll : m_Ragdolls)
			RagdollFreeObjects(ragdoll);
		SetDeveloperLevel(m_nDeveloperLevel);
		PhysicsHookTest::TearDown();
		HostLevel().SetFileSystem(nullptr);
	}

	// Writes the model description as "models/test/NAME.mdl" and precaches it.
	int LoadModelText(const std::string &name, const std::string &text)
	{
		std::ofstream(m_FileSystem.GameDir() / "models" / "test" / (name + ".mdl")) << text;
		return CBaseEntity::PrecacheModel(("models/test/" + name + ".mdl").c_str());
	}
	// Copies the sample game's compiled model into the game directory and precaches it.
	int LoadSampleModel(const std::string &path)
	{
		const std::filesystem::path target = m_FileSystem.GameDir() / path;
		std::filesystem::create_directories(target.parent_path());
		std::filesystem::copy_file(std::filesystem::path(VANTIRA_GAME_DIR) / path, target,
								   std::filesystem::copy_options::overwrite_existing);
		return CBaseEntity::PrecacheModel(path.c_str());
	}

	static const StudioHeader_t *Header(int modelIndex)
	{
		return g_pModelInfo->GetStudioModelHeader(g_pModelInfo->GetModel(modelIndex));
	}
	// Every bone's bind pose moved to the place.
	static std::vector<Matrix3x4> BindPoseAt(const StudioHeader_t &header, const Vector &place)
	{
		std::vector<Matrix3x4> bones(header.m_nBones);
		for (int i = 0; i < header.m_nBones; ++i)
		{
			InvertMatrix3x4(header.Bone(i).m_matPoseToBone, bones[i]);
			Vector origin;
			GetMatrixColumn(bones[i], 3, origin);
			SetMatrixColumn(origin + place, 3, bones[i]);
		}
		return bones;
	}
	// Build parameters of the model posed (and a step before, alike) at the place.
	RagdollBuildParams ParamsFor(int modelIndex, const Vector &place)
	{
		const StudioHeader_t *pHeader = Header(modelIndex);
		m_Bones = BindPoseAt(*pHeader, place);
		RagdollBuildParams params;
		params.pCollide = PhysModelCollisionSet(modelIndex);
		params.pStudioHdr = pHeader;
		params.modelIndex = modelIndex;
		params.pPrevBones = m_Bones.data();
		params.pCurrentBones = m_Bones.data();
		params.boneDt = 0.1f;
		return params;
	}
	// A ragdoll the test keeps until its end.
	RagdollObjectList &NewRagdoll()
	{
		m_Ragdolls.emplace_back();
		return m_Ragdolls.back();
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	std::vector<Matrix3x4> m_Bones;
	std::deque<RagdollObjectList> m_Ragdolls;
	int m_nDeveloperLevel = 0;
};

// A chain of bones "b0".."bN-1", one unit apart, each with a 2-unit box solid
// of 1 kg, followed by the extra collision text.
inline std::string RagdollChainModelText(int boneCount, const std::string &extraCollision = "")
{
	std::string text = "{ \"mins\" \"-4 -4 0\" \"maxs\" \"4 4 64\" \"collision\" \"";
	for (int i = 0; i < boneCount; ++i)
		text += "solid { index " + std::to_string(i) + " bone b" + std::to_string(i) +
				" mass 1 box -1 -1 0 1 1 1 } ";
	text += extraCollision + "\"\n";
	for (int i = 0; i < boneCount; ++i)
	{
		text += "\"bone\" { \"name\" \"b" + std::to_string(i) + "\"";
		if (i > 0)
			text += " \"parent\" \"b" + std::to_string(i - 1) + "\" \"position\" \"0 0 1\"";
		text += " }\n";
	}
	return text + "}\n";
}
