// CPrediction: the client's prediction object, "QClientPrediction001". Each
// frame it runs the local player's user commands the server has not answered
// yet again on the client, from the last state the server sent, so the player
// (and every predictable entity) shows where it will be once the server
// catches up; around entity packets it restores, saves and checks the
// predicted state.
#pragma once

#include "cl_dll/clientframework/clienttickinterval.h"
#include "interfaces/basehandle.h"
#include "interfaces/iprediction.h"
#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;
class C_BasePlayer;
class CUserCmd;
class IMoveHelper;
struct PlayerMoveData;

class CPrediction : public IPrediction
{
public:
	// The tick every predicted command runs for.
	static constexpr float TICK_INTERVAL = CLIENT_TICK_INTERVAL;
	// Commands and prediction slots kept; one frame fills slots 1 to 89.
	static constexpr int HISTORY = 90;
	// Origin differences up to this are no error; beyond the second, a teleport.
	static constexpr float MIN_REPORTED_ERROR = 0.5f;
	static constexpr float MAX_REPORTED_ERROR = 64.0f;

	CPrediction();
	~CPrediction() override;

	void Init() override;
	void Shutdown() override;
	void Update(int startFrame, bool bValidFrame, int incomingAcknowledged, int outgoingCommand) override;
	void PreEntityPacketReceived(int commandsAcknowledged, int currentWorldUpdatePacket) override;
	void PostEntityPacketReceived() override;
	void PostNetworkDataReceived(int commandsAcknowledged) override;
	void OnReceivedUncompressedPacket() override;
	int GetWaterLevel() override;
	void GetViewOrigin(Vector &origin) override;
	void SetViewOrigin(const Vector &origin) override;
	void GetViewAngles(QAngle &angles) override;
	void SetViewAngles(const QAngle &angles) override;
	void GetLocalViewAngles(QAngle &angles) override;
	void SetLocalViewAngles(const QAngle &angles) override;

	virtual bool InPrediction() const { return m_bPredicting; }
	virtual bool IsFirstTimePredicted() const { return m_bFirstPredictionOfCommand; }
	virtual int GetIncomingPacketNumber() const { return m_nIncomingPacket; }
	// One command on the player, as its own simulation asks with its queued command.
	virtual void RunCommand(C_BasePlayer *pPlayer, CUserCmd *pCommand, IMoveHelper *pMoveHelper);
	virtual void SetupMove(C_BasePlayer *pPlayer, CUserCmd *pCommand, IMoveHelper *pMoveHelper,
						   PlayerMoveData *pMove);
	virtual void FinishMove(C_BasePlayer *pPlayer, CUserCmd *pCommand, PlayerMoveData *pMove);
	// The pitch the view drifts to on an even slope ahead of a player on the ground.
	virtual void ComputeIdealPitch(C_BasePlayer *pPlayer, const Vector &origin, const QAngle &angles,
								   const Vector &viewOffset);
	virtual void UpdateBody(bool bReceivedNewWorldUpdate, bool bValidFrame, int incomingAcknowledged,
							int outgoingCommand);

	float GetIdealPitch() const { return m_flIdealViewPitch; }
	int GetPredictedCommandCount() const { return m_nPredictedCommandCount; }
	int GetAckedCommandCount() const { return m_nAckedCommandCount; }
	bool LastAckHadErrors() const { return m_bLastAckHadErrors; }
	// True when the entity is the one "cl_pdump" or "cl_pclass" selects.
	bool IsDumpTarget(C_BaseEntity *pEntity) const;

	// The local player's simulation runs its queued command through this.
	static void RunQueuedCommand(C_BasePlayer *pPlayer, CUserCmd *pCommand);

private:
	bool PerformPrediction(bool bReceivedNewWorldUpdate, C_BasePlayer *pPlayer, int incomingAcknowledged,
						   int outgoingCommand);
	int ChooseFirstCommandSlot(bool bReceivedNewWorldUpdate, int incomingAcknowledged, int outgoingCommand);
	// Runs a command for every predictable; a held command runs without movement, buttons or impulse.
	void RunSimulation(int commandNumber, float flTime, CUserCmd *pCommand, C_BasePlayer *pPlayer, bool bHeld);
	void StartCommand(C_BasePlayer *pPlayer, CUserCmd *pCommand);
	void FinishCommand(C_BasePlayer *pPlayer);
	void RunPreThink(C_BasePlayer *pPlayer);
	void RunThink(C_BasePlayer *pPlayer, float flFrameTime);
	void RunPostThink(C_BasePlayer *pPlayer);

	void RestoreOriginalEntityState();
	void RestoreEntityToPredictedFrame(int slot);
	void ShiftIntermediateDataForward(int slotsToRemove, int commandsRun);
	void StorePredictionResults(int slot);
	void RemoveStalePredictedEntities(int incomingAcknowledged);
	void ResetInterpolationHistories(C_BasePlayer *pPlayer);
	void RunUntouchChecks();
	void CheckPredictionError(int commandsAcknowledged);
	void ReleasePredictables();
	void ReinitPredictables();

	// Lines of the prediction list for "cl_predictionlist"; the totals and
	// blank lines after the last entity.
	void PrintPredictionListLine(int line, C_BaseEntity *pEntity, int &classBytes, int &slotBytes) const;
	void FinishPredictionList(int nextLine, int classBytes, int slotBytes) const;

	CEntityHandleBase m_hLastGroundEntity;
	bool m_bPredicting = false;
	bool m_bFirstPredictionOfCommand = false;
	int m_nIncomingPacket = 0;
	bool m_bPredictWasEnabled = false;
	float m_flIdealViewPitch = 0.0f;
	Vector m_vecLastNetworkOrigin{0.0f, 0.0f, 0.0f};
	int m_nLastStartFrame = -1;
	int m_nPredictedCommandCount = 0;
	int m_nAckedCommandCount = 0;
	bool m_bLastAckHadErrors = false;
	// Lines of the error report cycle through the console's positions 20..39.
	int m_nErrorLines = 0;
};

// The library's one prediction object.
extern CPrediction *prediction;

// The class name prediction shows and selects an entity by: its prediction
// description's class; "" without one.
const char *PredictedClassName(C_BaseEntity *pEntity);
