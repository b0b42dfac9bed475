// BoneSetupTest: client animated entities over the client's own entity
// list, with the engine's global-variables block and a model table whose
// studio models are small images built in memory: each test builds the
// models it needs and the fake model information hands out their headers.
#pragma once

#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "game_shared/studio/studioimagebuilder.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"
#include "cl_dll/baseentity/baseentityfixture.h"

#include <gtest/gtest.h>

#include <map>

namespace bonesetuptest
{
// Model indices of the fake table: the base fixture's studio model and two more.
constexpr int kModelA = baseentitytest::kStudioModel;
constexpr int kModelB = 4;
constexpr int kModelC = 5;

class CStudioModelInfo final : public baseentitytest::CFakeModelInfo
{
public:
	const modeldata_t *GetModel(int modelIndex) override
	{
		if (m_Images.count(modelIndex))
			return reinterpret_cast<const modeldata_t *>(&m_Storage[modelIndex]);
		return CFakeModelInfo::GetModel(modelIndex);
	}
	int GetModelType(const modeldata_t *pModel) const override
	{
		const int index = IndexOf(pModel);
		return m_Images.count(index) ? MODELKIND_STUDIO : CFakeModelInfo::GetModelType(pModel);
	}
	const char *GetModelName(const modeldata_t *pModel) const override
	{
		const auto found = m_Images.find(IndexOf(pModel));
		return found != m_Images.end() ? found->second.Header().ModelName() : CFakeModelInfo::GetModelName(pModel);
	}
	StudioHeader_t *GetStudioModelHeader(const modeldata_t *pModel) override
	{
		const auto found = m_Images.find(IndexOf(pModel));
		return found != m_Images.end() ? &found->second.Header() : nullptr;
	}

	// The base fixture's studio model keeps the base's collision text when it is a built image.
	const char *GetCollisionText(const modeldata_t *pModel) const override
	{
		return IndexOf(pModel) == kModelA ? m_pszStudioCollision : CFakeModelInfo::GetCollisionText(pModel);
	}

	// The model of that index becomes the built image.
	void SetImage(int modelIndex, CStudioImage image) { m_Images[modelIndex] = std::move(image); }
	StudioHeader_t &Header(int modelIndex) { return m_Images.at(modelIndex).Header(); }

private:
	int IndexOf(const modeldata_t *pModel) const
	{
		const auto *pByte = reinterpret_cast<const char *>(pModel);
		return pByte >= m_Storage && pByte < m_Storage + sizeof(m_Storage) ? static_cast<int>(pByte - m_Storage) : -1;
	}
	mutable std::map<int, CStudioImage> m_Images;
	char m_Storage[8] = {};
};

class BoneSetupTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Globals.m_flRealTime = 100.0f;
		m_Globals.m_flFrameTime = 0.015f;
		baseentitytest::BeginClientEntities(m_Globals, m_ModelInfo);
		CBoneAccess::SetBoneAccessAllowed(true, true);
		CBoneAccess::InvalidateBoneCaches();
	}
	void TearDown() override
	{
		baseentitytest::EndClientEntities();
		CBoneAccess::SetBoneAccessAllowed(false, false);
	}

	// A networked animated entity at that index with the model, playing sequence 0.
	template <class T = C_BaseAnimating> T *Animated(int index, int modelIndex)
	{
		auto *pEntity = new T;
		pEntity->Init(index, 1);
		pEntity->SetModelIndex(modelIndex);
		pEntity->m_nSequence = 0;
		return pEntity;
	}

	// A model of root bones with the flags (each placed one unit further along
	// x in its bind pose), one still sequence and the attachments on bone 0.
	static CStudioImage BonesModel(const char *pszName, const std::vector<int> &boneFlags,
								   const std::vector<std::string> &boneNames = {}, int attachments = 0)
	{
		CStudioImageBuilder builder(pszName);
		for (size_t i = 0; i < boneFlags.size(); ++i)
			builder.AddBone(i < boneNames.size() ? boneNames[i] : "bone" + std::to_string(i), -1, boneFlags[i]);
		const int animation = builder.AddAnimation("still", 1);
		builder.AddSequence("idle", {animation});
		for (int i = 0; i < attachments; ++i)
			builder.AddAttachment("attachment" + std::to_string(i), 0);
		CStudioImage image = builder.Build();
		for (int i = 0; i < image.Header().m_nBones; ++i)
			const_cast<StudioBone_t &>(image.Header().Bone(i)).m_vecPosition = Vector(static_cast<float>(i + 1), 0, 0);
		return image;
	}

	CSharedFrameState m_Globals;
	CStudioModelInfo m_ModelInfo;
};
} // namespace bonesetuptest
