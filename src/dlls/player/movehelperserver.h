// CMoveHelperServer: the server's move helper. It knows the player being moved,
// collects the entities its hull touched during the move and dispatches those
// touches afterwards, and plays the movement's sounds, applies fall damage and
// forwards player animations for the shared movement code.
#pragma once

#include "game_shared/entitylist/ehandle.h"
#include "game_shared/movement/imovehelper.h"

#include <vector>

class CBasePlayer;

// The server's additions to the move helper.
class IMoveHelperServer : public IMoveHelper
{
public:
	// The player the next move is for; forgets the touches collected so far.
	virtual void SetHostPlayer(CBasePlayer *pPlayer) = 0;
};

// One entity touched during a move: the velocity at the moment of impact, the
// trace that hit it, and the entity's handle, which tells at dispatch whether
// it still exists.
struct TouchRecord
{
	Vector m_vecVelocity;
	traceresult_t m_Trace;
	CEntityHandleBase m_hEntity;
};

class CMoveHelperServer : public IMoveHelperServer
{
public:
	CMoveHelperServer();

	const char *GetEntityName(const CEntityHandleBase &handle) override;
	void ClearTouches() override;
	bool AddTouch(const traceresult_t &trace, const Vector &velocity) override;
	// Tells the player surface triggers.
	void GroundMaterialChanged(char material) override;
	void DispatchTouches() override;
	__attribute__((format(printf, 3, 4))) void PrintNotifyLine(int line, const char *pszFormat, ...) override;
	void PlaySoundScript(const Vector &origin, const char *pszSoundName) override;
	void PlaySoundSample(const Vector &origin, int channel, const char *pszSample, float volume, int soundLevel,
						 int flags, int pitch) override;
	void PlayEvent(int flags, int entityIndex, unsigned short eventIndex, float delay, const Vector &origin,
				   const QAngle &angles, float flParam1, float flParam2, int iParam1, int iParam2, int bParam1,
				   int bParam2) override;
	bool ApplyFallDamage() override;
	void SetPlayerAnimation(int animation) override;
	IQPhysicsSurfaceProps *GetSurfaceProperties() override;
	bool IsWorldHandle(const CEntityHandleBase &handle) override;
	~CMoveHelperServer() override;
	void SetHostPlayer(CBasePlayer *pPlayer) override;

	CBasePlayer *GetHostPlayer() const { return m_hHost.Get(); }
	const std::vector<TouchRecord> &Touches() const { return m_Touches; }

	static constexpr size_t INITIAL_TOUCH_CAPACITY = 128;

private:
	// A handle, so a player removed while it is the host is never reached.
	CHandle<CBasePlayer> m_hHost;
	std::vector<TouchRecord> m_Touches;
};

// The server's one move helper, made (and made current) on the first call.
IMoveHelperServer *GetServerMoveHelper();
