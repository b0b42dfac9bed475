// A burning client ragdoll saved and loaded through the client's save slots
// burns again, once, with the sizes its fires had, and its bodies come back.
#include "cl_dll/clienteffects/entities/ragdolleffectsfixture.h"

#include "cl_dll/clienteffects/entities/flameclientragdoll.h"
#include "cl_dll/clientframework/qdclient.h"
#include "cl_dll/clientframework/saverestore/clientblockhandlers.h"
#include "cl_dll/clientframework/saverestore/restoredentities.h"
#include "cl_dll/clientworld/ragdoll.h"
#include "engine/services/engineclient.h"
#include "game_shared/saverestore/savegamedata.h"

#include <string>
#include <vector>

namespace burningragdollsavetest
{
using clientragdolleffectstest::ClientRagdollEffectsTest;

// Fire k's size change as the burning entity had it.
float BurningSaveScale(int k)
{
	// Grows with k, 0.04 for fire 0 and 0.08 for fire 1, so sizes restored to the wrong fire would
	// be noticed.
	return 0.04f * static_cast<float>(k + 1);
}
float BurningSaveStart(int k)
{
	// With the end size below, fire 2 goes from 22 to 25. Each fire has its own pair.
	return 20.0f + static_cast<float>(k);
}
float BurningSaveEnd(int k)
{
	return 23.0f + static_cast<float>(k);
}

// Adds a save and load round trip to the ragdoll effects fixture. A test sets up a burning
// ragdoll, calls SaveReleaseAndLoad, and then searches the client entity list with EntitiesOf.
// Pointers to client entities taken before that call must not be used after it, because the
// entities are released in between.
class BurningRagdollSaveTest : public ClientRagdollEffectsTest
{
protected:
	void SetUp() override
	{
		ClientRagdollEffectsTest::SetUp();
		AddClientSaveBlockHandlers();
	}
	void TearDown() override
	{
		// Undoes the set-up in reverse: the save handlers and the restored entity records go
		// before the base fixture is torn down.
		RemoveClientSaveBlockHandlers();
		ClearRestoredEntities();
		ClientRagdollEffectsTest::TearDown();
	}

	// The client's save slots write a save with the host's save memory; every
	// client entity is released; the restore slots read the save back.
	void SaveReleaseAndLoad()
	{
		// The save slots run against the host's engine client. The fixture's own pointer is kept
		// and put back at the end.
		IQEngineClient *pEngine = g_pEngineClient;
		g_pEngineClient = &EngineClient();
		SaveGameBuffer_t *pData = m_Client.SaveInit(0);
		ASSERT_NE(pData, nullptr);
		m_Client.PreSave(pData);
		m_Client.Save(pData);
		// The headers are written after the body, yet restoring needs them first, so the place
		// where they begin is remembered.
		const int headerStart = pData->m_nUsedBytes;
		m_Client.WriteSaveHeaders(pData);
		EXPECT_FALSE(pData->m_bWriteFailed);
		const std::vector<char> bytes(pData->m_pBaseData, pData->m_pBaseData + pData->m_nUsedBytes);
		// The token table goes away with the save data, so the texts are copied. A null token is
		// kept as an empty string and turned back into null for loading.
		std::vector<std::string> tokens(static_cast<size_t>(pData->m_nTokenCount));
		for (int i = 0; i < pData->m_nTokenCount; ++i)
			tokens[static_cast<size_t>(i)] = pData->m_pTokens[i] ? pData->m_pTokens[i] : "";
		Free(pData);

		// With the entities and ragdoll lists emptied, whatever the test finds afterwards must
		// have come from the save.
		ClientEntityList().Release();
		ClearRagdollLists();

		pData = m_Client.SaveInit(0);
		ASSERT_NE(pData, nullptr);
		ASSERT_LE(bytes.size(), static_cast<size_t>(pData->m_nBufferSize));
		std::copy(bytes.begin(), bytes.end(), pData->m_pBaseData);
		// The table borrows the strings' memory, so the tokens must outlive the restore. Free
		// gives back the table itself, not the texts.
		for (size_t i = 0; i < tokens.size(); ++i)
			pData->m_pTokens[i] = tokens[i].empty() ? nullptr : tokens[i].c_str();
		// The size shrinks to the saved length, so the buffer ends where the save does.
		pData->m_nBufferSize = static_cast<int>(bytes.size());
		pData->m_nUsedBytes = headerStart;
		pData->m_pCurrentData = pData->m_pBaseData + headerStart;
		m_Client.ReadRestoreHeaders(pData);
		// The headers have been read from the end of the data; the body starts at offset 0, so the
		// position is rewound before Restore.
		pData->m_nUsedBytes = 0;
		pData->m_pCurrentData = pData->m_pBaseData;
		m_Client.Restore(pData, false);
		Free(pData);
		g_pEngineClient = pEngine;
	}

	void Free(SaveGameBuffer_t *pData)
	{
		// The globals may still point at this save data, and that pointer must not outlast the
		// memory.
		if (m_Globals.m_pSaveData == static_cast<void *>(pData))
			m_Globals.m_pSaveData = nullptr;
		// The token table goes first because its address is read from pData.
		EngineClient().SaveFreeMemory(pData->m_pTokens);
		EngineClient().SaveFreeMemory(pData);
	}

	template <class T> static std::vector<T *> EntitiesOf()
	{
		std::vector<T *> found;
		const CClientEntityList::BaseEntityList_t &entities = ClientEntityList().BaseEntities();
		for (unsigned short i = entities.Head(); i != entities.InvalidIndex(); i = entities.Next(i))
		{
			if (auto *pEntity = dynamic_cast<T *>(entities[i]))
				found.push_back(pEntity);
		}
		return found;
	}

	CQDClient m_Client;
};

TEST_F(BurningRagdollSaveTest, ABurningRagdollLoadedBurnsAgainOnceWithTheSizesOfItsFires)
{
	C_BaseAnimating *pVictim = Victim();
	C_EntityFlame *pOld = Burn(pVictim);
	for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
		pOld->SetHitboxFireScale(k, BurningSaveScale(k), BurningSaveStart(k), BurningSaveEnd(k));
	C_ClientRagdoll *pRagdoll = RagdollOf(pVictim);
	ASSERT_NE(pRagdoll, nullptr);
	ASSERT_NE(pRagdoll->m_pRagdoll, nullptr);
	// Confirms that the ragdoll burns before the save, so a flame found later is a restored state
	// and not a new one.
	ASSERT_NE(dynamic_cast<C_EntityFlame *>(pRagdoll->GetEffectEntity()), nullptr);

	SaveReleaseAndLoad();
	const std::vector<C_ClientRagdoll *> ragdolls = EntitiesOf<C_ClientRagdoll>();
	ASSERT_EQ(ragdolls.size(), 1u);
	C_ClientRagdoll *pLoaded = ragdolls[0];
	ASSERT_NE(pLoaded->m_pRagdoll, nullptr) << "its bodies came back";
	EXPECT_NE(pLoaded->GetFlags() & FL_BURNING, 0);
	auto *pFlame = dynamic_cast<C_EntityFlame *>(pLoaded->GetEffectEntity());
	ASSERT_NE(pFlame, nullptr) << "it burns again";
	EXPECT_EQ(pFlame->m_hEntAttached.Get(), pLoaded);
	EXPECT_EQ(EntitiesOf<C_EntityFlame>().size(), 1u) << "one flame, not the saved one beside a new one";
	for (int k = 0; k < C_EntityFlame::NUM_HITBOX_FIRES; ++k)
	{
		float flScale = 0.0f, flStart = 0.0f, flEnd = 0.0f;
		ASSERT_TRUE(pFlame->GetHitboxFireScale(k, flScale, flStart, flEnd)) << k;
		// Exact comparison is meant: the same function gives the same float, so the save must keep
		// its bits.
		EXPECT_EQ(flScale, BurningSaveScale(k)) << k;
		EXPECT_EQ(flStart, BurningSaveStart(k)) << k;
		EXPECT_EQ(flEnd, BurningSaveEnd(k)) << k;
		ASSERT_NE(pFlame->m_hHitboxFires[k].Get(), nullptr) << k;
		// The fires must belong to the loaded ragdoll, not just exist.
		EXPECT_EQ(pFlame->m_hHitboxFires[k].Get()->GetOwnerEntity(), pLoaded) << k;
	}
}
} // namespace burningragdollsavetest
