// PredictionTest: the library's prediction object over a predicted local
// player (entity 1) and the client's real input ring, on a fake engine that
// keeps the console lines prediction prints.
#pragma once

#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/prediction/fieldcopier/predictedfieldcopier.h"
#include "cl_dll/clientframework/prediction/prediction.h"
#include "ostrum1/convar/convar.h"
#include "support/fakeengineclient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace predictiontest
{
class PredictionTest : public baseentitytest::BaseEntityTest
{
protected:
	// The networked tick base of the player before any command runs.
	static constexpr int NETWORKED_TICK_BASE = 200;

	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_pSavedEngine = g_pEngineClient;
		m_pSavedInput = g_pInput;
		g_pEngineClient = &m_Engine;
		m_Input.Init();
		g_pInput = &m_Input;

		m_pPlayer = Networked<C_BasePlayer>(1);
		m_pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
		ASSERT_EQ(C_BasePlayer::GetLocalPlayer(), m_pPlayer);
		if (!m_pPlayer->IsPredicted())
		{
			m_pPlayer->SetPredictionEligible(true);
			m_pPlayer->InitPredictable();
		}
		ASSERT_TRUE(m_pPlayer->IsPredicted());
		Receive(NETWORKED_TICK_BASE);
		prediction->OnReceivedUncompressedPacket();
		prediction->Init();
		s_Ran.clear();
		s_ForwardMoves.clear();
		C_BasePlayer::SetQueuedCommandRunner(RunAndNote);
	}

	void TearDown() override
	{
		C_BasePlayer::SetQueuedCommandRunner(CPrediction::RunQueuedCommand);
		ConCommandBase::RevertAll();
		prediction->OnReceivedUncompressedPacket();
		g_pInput = m_pSavedInput;
		m_Input.Shutdown();
		g_pEngineClient = m_pSavedEngine;
		BaseEntityTest::TearDown();
	}

	static void Set(const char *pszName, const char *pszValue)
	{
		ConCommandBase *pEntry = ConCommandBase::FindCommand(pszName);
		ASSERT_TRUE(pEntry && !pEntry->IsCommand()) << pszName;
		static_cast<ConVar *>(pEntry)->SetValue(pszValue);
	}

	// The player as a packet leaves it: that tick base, the rest as it is.
	void Receive(int tickBase)
	{
		m_pPlayer->m_nTickBase = tickBase;
		m_pPlayer->SaveData("test", -1, 0);
	}

	// The input makes commands up to that number.
	void MakeCommands(int last)
	{
		for (int command = m_nLastMade + 1; command <= last; ++command)
			m_Input.CreateMove(command, 0.015f, true);
		m_nLastMade = last;
	}

	bool Predicted(int command) { return m_Input.GetUserCmd(command)->m_bHasBeenPredicted; }

	// The player's tick base as a prediction slot holds it.
	int SlotTickBase(int slot)
	{
		const fielddesc_t *pField =
			CPredictedFieldCopier::FindPredictedField("m_nTickBase", m_pPlayer->GetPredictionDescMap());
		const unsigned char *pSlot = m_pPlayer->GetCommandState(slot);
		if (!pField || !pSlot)
			return -1;
		int tickBase = 0;
		std::memcpy(&tickBase, pSlot + pField->m_nPackedOffset, sizeof(tickBase));
		return tickBase;
	}

	// Runs the player's queued command as prediction does, noting its number.
	static void RunAndNote(C_BasePlayer *pPlayer, CUserCmd *pCommand)
	{
		s_Ran.push_back(pCommand->m_iCommandNumber);
		s_ForwardMoves.push_back(pCommand->m_flForwardMove);
		CPrediction::RunQueuedCommand(pPlayer, pCommand);
	}
	// The commands run since the test began, in order, and their forward moves as run.
	static inline std::vector<int> s_Ran;
	static inline std::vector<float> s_ForwardMoves;

	testsupport::CFakeEngineClient m_Engine;
	CInput m_Input;
	C_BasePlayer *m_pPlayer = nullptr;
	int m_nLastMade = 0;

private:
	IQEngineClient *m_pSavedEngine = nullptr;
	IInput *m_pSavedInput = nullptr;
};
} // namespace predictiontest
