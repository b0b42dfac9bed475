// CLagCompensationManager: keeps a short history of every player's place,
// angles and size, and while one player's command runs moves the players it
// could aim at back to where that player's client showed them, putting them
// back afterwards. Only a game with more than one client slot is compensated.
#pragma once

#include "dlls/gameinterface/lagcompensation/ilagcompensationmanager.h"
#include "dlls/gameinterface/lagcompensation/lagrecord.h"
#include "game_shared/gamesystem.h"
#include "ostrum1/containers/utlfixedlinkedlist.h"

#include <cstdint>
#include <vector>

class CLagCompensationManager : public CAutoGameSystem, public ILagCompensationManager
{
public:
	static constexpr int MAX_PLAYERS = 32;
	using History = CUtlFixedLinkedList<LagRecord>;

	void Shutdown() override { ClearHistory(); }
	void LevelShutdownPostEntity() override { ClearHistory(); }
	// Records the players' history after the entities thought.
	void FrameUpdatePostEntityThink() override;

	void StartLagCompensation(CBasePlayer *pPlayer, CUserCmd *pCommand) override;
	void FinishLagCompensation(CBasePlayer *pPlayer) override;

	// Empties every history and releases its storage.
	void ClearHistory();
	// The history of the player of an entity index (1 .. MAX_PLAYERS), newest first.
	const History &PlayerHistory(int index) const { return m_History[index - 1]; }

private:
	// The target tick of the player's command: its client's view of the world.
	static int TargetTick(CBasePlayer *pPlayer, const CUserCmd *pCommand);
	// Whether another player of that entity index reached the client: the
	// players' part of the entities last sent to the player's client, or null
	// when the engine keeps none.
	const std::vector<bool> *AcknowledgedPlayers(CBasePlayer *pPlayer);
	void RecordPlayer(History &history, CBasePlayer *pPlayer);
	void RewindPlayer(CBasePlayer *pPlayer, float targetTime);
	void RestorePlayer(CBasePlayer *pPlayer, const LagRecord &restore, const LagRecord &change);

	History m_History[MAX_PLAYERS];
	// Whether a recording has filled a history since the last clear: until one
	// does, every history is empty and holds no storage, and clearing skips them.
	bool m_bHistoryKept = false;
	uint32_t m_RestoreMask = 0;
	bool m_bRestorePending = false;
	LagRecord m_RestoreRecords[MAX_PLAYERS];
	LagRecord m_ChangeRecords[MAX_PLAYERS];
	std::vector<bool> m_Acknowledged;
};

CLagCompensationManager &LagCompensationManager();
