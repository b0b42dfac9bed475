// BaseEntityTest: client entities over the client's own entity list, with the
// engine's global-variables block, a model table of three models (the world's
// brush model, a studio model and a sprite) and the host's spatial partition.
#pragma once

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/interface/interface.h"
#include "support/qmodelinfoclientstub.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace baseentitytest
{
// Model indices of the fake model table.
constexpr int kWorldModel = 1;
constexpr int kStudioModel = 2;
constexpr int kSpriteModel = 3;

class CFakeModelInfo : public testsupport::CQModelInfoClientStub
{
public:
	const modeldata_t *GetModel(int modelIndex) override
	{
		return modelIndex >= kWorldModel && modelIndex <= kSpriteModel ? Model(modelIndex) : nullptr;
	}
	int GetModelIndex(const char *pszName) const override
	{
		for (int i = kWorldModel; i <= kSpriteModel; ++i)
		{
			if (pszName && std::strcmp(pszName, kNames[i]) == 0)
				return i;
		}
		return -1;
	}
	const char *GetModelName(const modeldata_t *pModel) const override { return pModel ? kNames[IndexOf(pModel)] : "?"; }
	int GetModelType(const modeldata_t *pModel) const override
	{
		switch (pModel ? IndexOf(pModel) : 0)
		{
		case kWorldModel:
			return MODELKIND_BRUSH;
		case kStudioModel:
			return MODELKIND_STUDIO;
		case kSpriteModel:
			return MODELKIND_SPRITE;
		default:
			return MODELKIND_NONE;
		}
	}
	void GetModelBounds(const modeldata_t *, Vector &mins, Vector &maxs) const override
	{
		mins = m_vecMins;
		maxs = m_vecMaxs;
	}
	StudioHeader_t *GetStudioModelHeader(const modeldata_t *) override { return nullptr; }
	const char *GetCollisionText(const modeldata_t *pModel) const override
	{
		return pModel && IndexOf(pModel) == kStudioModel ? m_pszStudioCollision : nullptr;
	}
	const void *GetStudioModelImage(const modeldata_t *, size_t *pnBytes) override
	{
		*pnBytes = 0;
		return nullptr;
	}
	float GetModelRadius(const modeldata_t *) const override { return m_flRadius; }
	void GetModelRenderBounds(const modeldata_t *, Vector &mins, Vector &maxs) const override
	{
		mins = m_vecRenderMins;
		maxs = m_vecRenderMaxs;
	}
	bool IsTranslucent(const modeldata_t *) const override { return m_bTranslucent; }
	bool IsTranslucentTwoPass(const modeldata_t *) const override { return m_bTwoPass; }
	bool ModelHasMaterialProxy(const modeldata_t *) const override { return m_bProxy; }
	void RecomputeTranslucency(const modeldata_t *) override { ++m_nRecomputes; }
	void SetLevelScreenFadeRange(float flMinSize, float flMaxSize) override
	{
		m_flMinScreenFadeSize = flMinSize;
		m_flMaxScreenFadeSize = flMaxSize;
		++m_nScreenFadeRangesSet;
	}

	// The studio model's collision text; none by default.
	const char *m_pszStudioCollision = nullptr;
	// What every model answers for its bounds, radius and materials.
	Vector m_vecMins{0, 0, 0};
	Vector m_vecMaxs{0, 0, 0};
	float m_flRadius = 0.0f;
	Vector m_vecRenderMins{0, 0, 0};
	Vector m_vecRenderMaxs{0, 0, 0};
	bool m_bTranslucent = false;
	bool m_bTwoPass = false;
	bool m_bProxy = false;
	int m_nRecomputes = 0;
	// The level's prop fade range given last, and how often one was given.
	float m_flMinScreenFadeSize = 0.0f;
	float m_flMaxScreenFadeSize = 0.0f;
	int m_nScreenFadeRangesSet = 0;

private:
	static constexpr const char *kNames[] = {"", "*0", "models/box.mdl", "sprites/glow.spr"};
	const modeldata_t *Model(int index) const { return reinterpret_cast<const modeldata_t *>(&m_Storage[index]); }
	int IndexOf(const modeldata_t *pModel) const
	{
		return static_cast<int>(reinterpret_cast<const char *>(pModel) - m_Storage);
	}
	char m_Storage[4] = {};
};

// The client's services as its entity fixtures set them: the frame state at
// tick 1000 and 15 s, the model table and the host's spatial partition.
inline void BeginClientEntities(CSharedFrameState &globals, IQModelInfoClient &modelInfo)
{
	globals.m_nTickCount = 1000;
	globals.m_flCurTime = 15.0f;
	g_pFrameState = &globals;
	g_pModelInfo = &modelInfo;
	g_pSpatialPartition =
		static_cast<ISpatialPartition *>(CreateInterface(SPATIALPARTITION_INTERFACE_VERSION, nullptr));
	ASSERT_NE(g_pSpatialPartition, nullptr);
	C_BaseEntity::SetAbsQueriesValid(true);
}

// The client's entities, leaves, shadows and listed effects released and its
// services forgotten.
inline void EndClientEntities()
{
	g_pEffectsList->ClearEffects();
	ClientEntityList().Release();
	ClientLeafSystem().Reset();
	ClientShadowMgr().Reset();
	C_BaseEntity::SetAbsQueriesValid(true);
	g_pSpatialPartition = nullptr;
	g_pModelInfo = nullptr;
	g_pFrameState = nullptr;
}

class BaseEntityTest : public ::testing::Test
{
protected:
	void SetUp() override { BeginClientEntities(m_Globals, m_ModelInfo); }
	void TearDown() override { EndClientEntities(); }

	// A networked entity at that index, made as the engine makes it.
	template <class T = C_BaseEntity> T *Networked(int index, int serial = 1)
	{
		auto *pEntity = new T;
		pEntity->Init(index, serial);
		return pEntity;
	}

	CSharedFrameState m_Globals;
	CFakeModelInfo m_ModelInfo;
};
} // namespace baseentitytest
